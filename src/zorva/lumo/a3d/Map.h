// A texture map of an a3d material: the frame textures of an animated texture, the one drawn
// now, and the matrix its texture coordinates go through. Texture controllers in its controller
// list choose the frame and set the matrix. Its object record is the controller list.
#pragma once

#include "zorva/factory/StreamName.h"
#include "zorva/lumo/a3d/g/ControlledObj.h"
#include "zorva/math/Matrix4.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Lumo {
class DDImage;
}

namespace zorva::lumo::a3d {

class Map : public g::ControlledObj {
public:
    Map() = default;
    Map(const Map&) = default;

    // Stores the frame number, clamped into the frame textures when there are any, and makes
    // that frame the current texture.
    void set_frame(std::int32_t number);
    void set_texture_matrix(const math::Matrix4& matrix) { m_texture_matrix = matrix; }

    std::int32_t frame() const { return m_frame; }
    const math::Matrix4& texture_matrix() const { return m_texture_matrix; }
    const std::shared_ptr<Lumo::DDImage>& current_texture() const { return m_current_texture; }
    const std::vector<std::shared_ptr<Lumo::DDImage>>& frame_textures() const {
        return m_frame_textures;
    }
    void set_frame_textures(std::vector<std::shared_ptr<Lumo::DDImage>> textures) {
        m_frame_textures = std::move(textures);
    }

private:
    std::vector<std::shared_ptr<Lumo::DDImage>> m_frame_textures; // one per frame name
    std::shared_ptr<Lumo::DDImage> m_current_texture;             // drawn now
    std::int32_t m_frame = 0;                                     // chosen by set_frame
    math::Matrix4 m_texture_matrix; // transforms the texture coordinates (u, v, 1, 1)
};

} // namespace zorva::lumo::a3d

ZORVA_STREAM_NAME(zorva::lumo::a3d::Map, "class zorva::lumo::a3d::Map");

// A texture map of an a3d material: one texture or the frames of an animated texture, the one
// drawn now, and the matrix its texture coordinates go through. Texture controllers in its
// controller list choose the frame and set the matrix. Its object record is the controller
// list; the map record inside the material's is read_map / write_map. The textures come from
// the texture cache, and the map gives back exactly the counts it took there.
#pragma once

#include "lumo/a3d/g/ControlledObj.h"
#include "zorva/factory/StreamName.h"
#include "zorva/math/Matrix4.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class DDImage;
}

namespace zorva::lumo {
class Skin;
}

namespace zorva::lumo::a3d {

class Map : public g::ControlledObj {
public:
    using Image = std::shared_ptr<Lumo::DDImage>;

    Map() = default;
    // Every member and the controllers; the copy keeps the image references but takes no
    // cache counts, so it releases nothing.
    Map(const Map& other);
    // Releases the cache counts it holds.
    ~Map() override;

    // The version (0, ignored when read), the texture name, the frame names, the controllers.
    void write_map(io::OStream& stream) const;
    void read_map(io::IStream& stream);

    // Resolves the texture, or every frame, in the folder through the texture cache; what an
    // earlier call took is given back first.
    void load_textures(Skin* skin, const std::string& folder, std::int32_t error_mode);
    // Without frames: the name matches the texture name, or the texture name without its
    // extension, in any ASCII letter case. With frames: every frame named exactly so takes the
    // image, and the current texture waits for the next set_frame. True when anything matched.
    bool set_texture(const std::string& name, const Image& image);

    // Stores the frame number, clamped into the frame textures when there are any, and makes
    // that frame the current texture.
    void set_frame(std::int32_t number);
    void set_texture_matrix(const math::Matrix4& matrix) { m_texture_matrix = matrix; }
    void add_frame(const std::string& name) { m_frame_names.push_back(name); }
    void clear_frames() { m_frame_names.clear(); }
    void set_texture_name(const std::string& name) { m_texture_name = name; }

    const std::string& texture_name() const { return m_texture_name; }
    const std::vector<std::string>& frame_names() const { return m_frame_names; }
    const std::string& folder() const { return m_folder; }
    std::int32_t frame() const { return m_frame; }
    const math::Matrix4& texture_matrix() const { return m_texture_matrix; }
    const Image& current_texture() const { return m_current_texture; }
    const std::vector<Image>& frame_textures() const { return m_frame_textures; }
    void set_frame_textures(std::vector<Image> textures) { m_frame_textures = std::move(textures); }

private:
    void release_held_();

    std::string m_texture_name;             // file name of the single texture
    std::vector<std::string> m_frame_names; // an animated texture's frames replace it
    std::vector<Image> m_frame_textures;    // one per frame name
    Image m_current_texture;                // drawn now
    std::string m_folder;                   // where the textures were resolved
    std::int32_t m_frame = 0;               // chosen by set_frame
    math::Matrix4 m_texture_matrix;         // transforms the texture coordinates (u, v, 1, 1)
    std::vector<std::string> m_held;        // names whose cache counts this map took, in m_folder
};

} // namespace zorva::lumo::a3d

ZORVA_STREAM_NAME(zorva::lumo::a3d::Map, "class zorva::lumo::a3d::Map");

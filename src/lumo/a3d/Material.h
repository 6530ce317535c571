// The surface of an a3d mesh: alpha and diffuse colour (driven by method-linear controllers),
// the draw mode and two-sided flag the drawing hands on, and the diffuse and second texture
// maps. Its object record is the controller list; the material record embedded in a mesh's is
// read_material / write_material.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "lumo/a3d/Map.h"
#include "lumo/a3d/g/ControlledObj.h"
#include "lumo/a3d/g/RgbaF.h"
#include "zorva/factory/StreamName.h"

#include <cstdint>
#include <string>

namespace zorva::lumo::a3d {

class Material : public g::ControlledObj {
public:
    Material() = default;
    Material(const Material&) = default;

    // Versions 0 to 6; the writer writes 6. Before version 3 a draw mode other than 0, 1 and 2
    // reads as 0; before version 6 the texture controllers of the material's own list move to
    // the diffuse map.
    void write_material(io::OStream& stream) const;
    void read_material(io::IStream& stream);

    // The own controllers, then the diffuse map's, then the second map's.
    void update(float time) override;
    // The diffuse map's set_texture; the second map is not considered.
    bool set_texture(const std::string& name, const Map::Image& image);
    void load_textures(Skin* skin, const std::string& folder, std::int32_t error_mode);

    void set_alpha(float alpha) { m_alpha = alpha; }
    // Red, green and blue x 255 + 0.5, cut toward zero; alpha 255 (the colour's a is unused).
    void set_diffuse_color(g::RgbaF color);

    float alpha() const { return m_alpha; }
    const Lumo::Color& diffuse_color() const { return m_diffuse_color; }
    bool two_sided() const { return m_two_sided; }
    void set_two_sided(bool two_sided) { m_two_sided = two_sided; }
    std::int32_t draw_mode() const { return m_draw_mode; }
    void set_draw_mode(std::int32_t mode) { m_draw_mode = mode; }
    Map& diffuse_map() { return m_diffuse_map; }
    const Map& diffuse_map() const { return m_diffuse_map; }
    Map& second_map() { return m_second_map; }
    const Map& second_map() const { return m_second_map; }

private:
    float m_alpha = 1;           // opacity 0 to 1
    Lumo::Color m_diffuse_color; // modulates the texture
    bool m_two_sided = false;
    std::int32_t m_draw_mode = 0; // 0 normal, 1 additive; the renderer filters on it
    Map m_diffuse_map;            // first texture and coordinates
    Map m_second_map;             // second texture and coordinates
};

} // namespace zorva::lumo::a3d

ZORVA_STREAM_NAME(zorva::lumo::a3d::Material, "class zorva::lumo::a3d::Material");

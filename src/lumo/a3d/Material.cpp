/*
 * Reads and writes the material record in its several versions and passes updates and texture
 * loading on to the two maps. Older records keep the diffuse map's name, frames and texture
 * controllers in the material itself, and read_material moves them into the map. The order of
 * reads follows the stream layout, so no step can be moved without misreading what follows.
 */
#include "lumo/a3d/Material.h"

#include "lumo/a3d/textures/TextureAnimationController.h"
#include "lumo/a3d/textures/TextureTransformationController.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/string_vector.h"

#include <vector>

namespace zorva::lumo::a3d {

namespace {

// A null controller fails all three casts, so it counts as no texture controller and stays in the
// material's list.
bool texture_controller_(const g::Controller* controller) {
    return dynamic_cast<const TextureTransformationController*>(controller) ||
           dynamic_cast<const TextureAnimationController*>(controller) ||
           dynamic_cast<const DiscreteTextureTransformationController*>(controller);
}

} // namespace

void Material::set_diffuse_color(g::RgbaF color) {
    // Adding 0.5 before the cut rounds to nearest: 0.5 becomes 128 and 1.0 becomes 255.
    m_diffuse_color =
        Lumo::Color(static_cast<int>(color.r * 255 + 0.5f), static_cast<int>(color.g * 255 + 0.5f),
                    static_cast<int>(color.b * 255 + 0.5f), 255);
}

void Material::write_material(io::OStream& stream) const {
    stream << std::int32_t{6} << m_alpha << m_draw_mode;
    ControlledObj::write(stream);
    // The 0 is the colour's own version, read back as colour_version. Alpha is not written, and
    // reading such a record leaves the colour's alpha as it was.
    stream << std::int32_t{0} << static_cast<std::int32_t>(m_diffuse_color.m_red)
           << static_cast<std::int32_t>(m_diffuse_color.m_green)
           << static_cast<std::int32_t>(m_diffuse_color.m_blue);
    stream << static_cast<std::uint8_t>(m_two_sided);
    m_diffuse_map.write_map(stream);
    m_second_map.write_map(stream);
}

void Material::read_material(io::IStream& stream) {
    std::int32_t version = 0;
    stream >> version;
    if (version < 6) {
        std::string name;
        stream.read_string(name);
        m_diffuse_map.set_texture_name(name);
    }
    stream >> m_alpha;
    m_draw_mode = 0;
    if (version >= 1)
        stream >> m_draw_mode;
    // In a version 2 record, for example, a draw mode of 5 becomes 0, while from version 3 on it
    // is kept.
    if (version < 3 && m_draw_mode != 0 && m_draw_mode != 1 && m_draw_mode != 2)
        m_draw_mode = 0;
    if (version >= 2 && version <= 5) {
        std::vector<std::string> frames;
        io::read_string_vector(stream, frames);
        m_diffuse_map.clear_frames();
        for (const std::string& frame : frames)
            m_diffuse_map.add_frame(frame);
    }
    ControlledObj::read(stream);
    if (version >= 4) {
        std::int32_t colour_version = 0;
        std::int32_t red = 0;
        std::int32_t green = 0;
        std::int32_t blue = 0;
        stream >> colour_version >> red >> green >> blue;
        m_diffuse_color.m_red = red;
        m_diffuse_color.m_green = green;
        m_diffuse_color.m_blue = blue;
    } else {
        m_diffuse_color = Lumo::Color(255, 255, 255, 255);
    }
    // Records before version 5 carry no flag and come out two-sided, although a newly constructed
    // material is not.
    m_two_sided = true;
    if (version >= 5) {
        std::uint8_t two_sided = 1;
        stream >> two_sided;
        m_two_sided = two_sided != 0;
    }
    if (version < 6) {
        for (auto entry = m_controllers.begin(); entry != m_controllers.end();) {
            if (!texture_controller_(entry->get())) {
                ++entry;
                continue;
            }
            // The controller is handed to the map before erase, which invalidates the iterator and
            // returns the next position.
            m_diffuse_map.add_controller(*entry);
            entry = m_controllers.erase(entry);
        }
        // Records before version 6 hold no map records, so reading on would consume data belonging
        // to whatever follows; the second map is left untouched.
        return;
    }
    m_diffuse_map.read_map(stream);
    m_second_map.read_map(stream);
}

void Material::update(float time) {
    ControlledObj::update(time);
    m_diffuse_map.update(time);
    m_second_map.update(time);
}

bool Material::set_texture(const std::string& name, const Map::Image& image) {
    return m_diffuse_map.set_texture(name, image);
}

void Material::load_textures(Skin* skin, const std::string& folder, std::int32_t error_mode) {
    m_diffuse_map.load_textures(skin, folder, error_mode);
    m_second_map.load_textures(skin, folder, error_mode);
}

} // namespace zorva::lumo::a3d

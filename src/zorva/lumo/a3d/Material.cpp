/*
 * Turns a float diffuse colour into opaque integer channels, rounding halves up: 0.5 becomes 128.
 */
#include "zorva/lumo/a3d/Material.h"

namespace zorva::lumo::a3d {

void Material::set_diffuse_color(g::RgbaF color) {
    m_diffuse_color =
        Lumo::Color(static_cast<int>(color.r * 255 + 0.5f), static_cast<int>(color.g * 255 + 0.5f),
                    static_cast<int>(color.b * 255 + 0.5f), 255);
}

} // namespace zorva::lumo::a3d

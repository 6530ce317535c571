// The surface of an a3d mesh: its alpha and diffuse colour, driven by method-linear
// controllers. Its object record is the controller list.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "zorva/factory/StreamName.h"
#include "zorva/lumo/a3d/g/ControlledObj.h"
#include "zorva/lumo/a3d/g/RgbaF.h"

namespace zorva::lumo::a3d {

class Material : public g::ControlledObj {
public:
    Material() = default;
    Material(const Material&) = default;

    void set_alpha(float alpha) { m_alpha = alpha; }
    // Red, green and blue x 255 + 0.5, cut toward zero; alpha 255 (the colour's a is unused).
    void set_diffuse_color(g::RgbaF color);

    float alpha() const { return m_alpha; }
    const Lumo::Color& diffuse_color() const { return m_diffuse_color; }

private:
    float m_alpha = 1;           // opacity 0 to 1
    Lumo::Color m_diffuse_color; // modulates the texture
};

} // namespace zorva::lumo::a3d

ZORVA_STREAM_NAME(zorva::lumo::a3d::Material, "class zorva::lumo::a3d::Material");

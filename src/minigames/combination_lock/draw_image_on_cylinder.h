// A flat picture wrapped around a drum seen from the front: the picture is cut into horizontal
// slices, each slice covers the arc of the drum that its height spans, and the drum's front
// squeezes the slices near its top and bottom. The combination lock draws its symbols so.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "zorva/math/Box2.h"

namespace Lumo {
class Graphics;
class Image;
} // namespace Lumo

namespace zorva::combination_lock {

// More slices than this show nothing finer on a drum of the game's size.
inline constexpr unsigned k_max_cylinder_slices = 128;

// One slice: where it lands and the part of the picture (0 to 1 on both axes) it shows.
struct CylinderSlice {
    math::Box2<float> box;
    math::Box2<float> texture;
};

// Slice i of n of a picture of the cel size w × h whose top edge lies at the angle a (radians
// from the drum's top, growing downwards over its front) on a drum of radius r centred in rect.
// A slice partly outside rect is cut to it, the picture's part in the same proportion.
CylinderSlice cylinder_slice(float w, float h, float a, float r, const math::Box2<int>& rect,
                             unsigned n, unsigned i);

// Every slice (at most k_max_cylinder_slices) as two clockwise textured triangles, (top-left,
// top-right, bottom-left) and (top-right, bottom-right, bottom-left), clipped to rect and
// coloured by the colour; the slices on the drum's back face away and are not drawn. With the
// configuration's debug/@debug_out the slices and rect are outlined. Nothing for no slices or a
// radius that is not positive.
void draw_image_on_cylinder(Lumo::Graphics& g, Lumo::Image* image, const Lumo::Color& color,
                            float a, float r, const math::Box2<int>& rect, unsigned n);

} // namespace zorva::combination_lock

/*
 * Projects a flat picture onto the front of a drum by cutting it into slices of equal angle and
 * drawing each as a flat textured box. cylinder_slice does the geometry for one slice and fits it
 * to the drum's rectangle; draw_image_on_cylinder gathers all slices into one triangle list and
 * draws it in a single call. A slice on the drum's back comes out with its top below its bottom,
 * and this reversal is what hides it, so the vertex order and the one-sided drawing belong
 * together.
 */
#include "minigames/combination_lock/draw_image_on_cylinder.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/geometry/TexVertex.h"
#include "framework/graphics/images/Image.h"
#include "lumo/config/ConfigValue.h"
#include "zorva/math/small_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zorva::combination_lock {

namespace {

lumo::ConfigValueReadOnly<bool> g_cylinder_debug_out("debug/@debug_out", false);

// False for a slice of the drum's back, whose top and bottom are swapped, and for one without
// area.
bool positive_(const math::Box2<float>& box) {
    return box.right > box.left && box.bottom > box.top;
}

bool inside_(const math::Box2<float>& box, const math::Box2<int>& rect) {
    return box.left >= static_cast<float>(rect.left) && box.top >= static_cast<float>(rect.top) &&
           box.right < static_cast<float>(rect.right) &&
           box.bottom < static_cast<float>(rect.bottom);
}

// The coordinate's place between from and to carried over to the texture's range.
float in_proportion_(float value, float from, float to, float t_from, float t_to) {
    // Needs from and to to differ; cylinder_slice makes sure of it by testing positive_ first.
    // With a box from 90 to 110 cut at 100 and a texture range of 0.5 to 0.75, the result is 0.5 +
    // 10/20 · 0.25 = 0.625.
    return t_from + (value - from) / (to - from) * (t_to - t_from);
}

Lumo::TexVertex vertex_(float x, float y, float u, float v) {
    Lumo::TexVertex vertex;
    vertex.x = x;
    vertex.y = y;
    vertex.u = u;
    vertex.v = v;
    return vertex;
}

void outline_(Lumo::Graphics& g, const math::Box2<float>& box) {
    g.draw_rect(static_cast<std::int32_t>(box.left), static_cast<std::int32_t>(box.top),
                static_cast<std::int32_t>(box.right - box.left),
                static_cast<std::int32_t>(box.bottom - box.top));
}

} // namespace

CylinderSlice cylinder_slice(float w, float h, float a, float r, const math::Box2<int>& rect,
                             unsigned n, unsigned i) {
    // The height h is laid along the surface, so it spans h / r radians, shared equally by the n
    // slices.
    const float slice_angle = (h / r) / static_cast<float>(n);
    const float slice_v = 1.0f / static_cast<float>(n);
    const float cx = static_cast<float>(rect.left + rect.right) * 0.5f;
    const float cy = static_cast<float>(rect.top + rect.bottom) * 0.5f;
    const float a0 = a + static_cast<float>(i) * slice_angle;
    const float a1 = a0 + slice_angle;
    CylinderSlice slice;
    slice.texture = {0.0f, static_cast<float>(i) * slice_v, 1.0f,
                     static_cast<float>(i + 1) * slice_v};
    // The height on the screen follows the cosine: angle 0 is the drum's top at cy - r, a quarter
    // turn its middle at cy, a half turn its bottom at cy + r. With r = 50 and slices of 0.2
    // radians, the one ending at the middle is about 9.9 pixels high and the one above it about
    // 9.5.
    slice.box = {cx - w * 0.5f, cy - r * std::cos(a0), cx + w * 0.5f, cy - r * std::cos(a1)};
    // A reversed box must stay reversed to be dropped when drawn, so it is returned uncut.
    if (!positive_(slice.box) || inside_(slice.box, rect))
        return slice;
    const math::Box2<float> whole = slice.box;
    // A slice wholly above or below rect comes out of this with top and bottom swapped, so it is
    // dropped in the same way as the back of the drum.
    const math::Box2<float> cut = {
        std::max(whole.left, static_cast<float>(rect.left)),
        std::max(whole.top, static_cast<float>(rect.top)),
        std::min(whole.right, static_cast<float>(rect.right)),
        std::min(whole.bottom, static_cast<float>(rect.bottom)),
    };
    const math::Box2<float> texture = slice.texture;
    slice.texture = {
        in_proportion_(cut.left, whole.left, whole.right, texture.left, texture.right),
        in_proportion_(cut.top, whole.top, whole.bottom, texture.top, texture.bottom),
        in_proportion_(cut.right, whole.left, whole.right, texture.left, texture.right),
        in_proportion_(cut.bottom, whole.top, whole.bottom, texture.top, texture.bottom),
    };
    slice.box = cut;
    return slice;
}

void draw_image_on_cylinder(Lumo::Graphics& g, Lumo::Image* image, const Lumo::Color& color,
                            float a, float r, const math::Box2<int>& rect, unsigned n) {
    // Clamped before anything is reserved or divided, so 500 slices become 128. The test below,
    // written as !(r > 0), also turns away a NaN radius.
    n = std::min(n, k_max_cylinder_slices);
    if (!image || n == 0 || !(r > 0))
        return;
    const float w = static_cast<float>(image->get_cel_width());
    const float h = static_cast<float>(image->get_cel_height());
    std::vector<Lumo::TexVertex> vertices;
    vertices.reserve(static_cast<std::size_t>(n) * 6);
    std::vector<CylinderSlice> slices;
    slices.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        const CylinderSlice slice = cylinder_slice(w, h, a, r, rect, n, i);
        const math::Box2<float>& b = slice.box;
        const math::Box2<float>& t = slice.texture;
        const Lumo::TexVertex top_left = vertex_(b.left, b.top, t.left, t.top);
        const Lumo::TexVertex top_right = vertex_(b.right, b.top, t.right, t.top);
        const Lumo::TexVertex bottom_left = vertex_(b.left, b.bottom, t.left, t.bottom);
        const Lumo::TexVertex bottom_right = vertex_(b.right, b.bottom, t.right, t.bottom);
        // Both clockwise on the screen: a one-sided context draws the drum's front and drops the
        // slices of its back, whose boxes turn upside down.
        vertices.insert(vertices.end(),
                        {top_left, top_right, bottom_left, top_right, bottom_right, bottom_left});
        slices.push_back(slice);
    }
    // The clip, the one-sided mode and the colour are set on a second context made from g, not on
    // g itself.
    Lumo::Graphics clipped(&g);
    clipped.clip_rect(math::to_rect<Lumo::Rect>(rect));
    clipped.set_two_sided(false);
    clipped.set_colorize_images(true);
    clipped.set_color(color);
    // Two triangles for each slice, matching the six vertices inserted per pass above.
    clipped.draw_triangles_tex(image, vertices.data(), static_cast<std::int32_t>(n) * 2);
    if (!g_cylinder_debug_out.value())
        return;
    Lumo::Graphics outlines(&g);
    outlines.set_colorize_images(false);
    for (const CylinderSlice& slice : slices) {
        // Reversed or empty slices get a different colour from those facing the front.
        outlines.set_color(Lumo::Color(255, positive_(slice.box) ? 0 : 100, 0, 100));
        outline_(outlines, slice.box);
    }
    outlines.set_color(Lumo::Color(255, 255, 255, 255));
    outline_(outlines, {static_cast<float>(rect.left), static_cast<float>(rect.top),
                        static_cast<float>(rect.right), static_cast<float>(rect.bottom)});
}

} // namespace zorva::combination_lock

/*
 * Rejects points outside the picture's box first, with half-open edges, then draws the picture
 * shifted so that the point lands on a known pixel of a tiny image and reads that pixel back. A
 * spot says itself whether it is additive, so one draw answers. A render is drawn under both blend
 * values into the same image, while a guard object holds the value it came with.
 */
#include "lib/drawing/pixel_visibility.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/spots/AnimationSpot.h"
#include "zorva/profile/ProfileScope.h"

namespace zorva::game::lib {

namespace {

// The top byte is left out and the division drops the fraction: 0x00FF8000 gives (255 + 128 + 0) /
// 3 = 127.
unsigned colour_mean(std::uint32_t pixel) {
    return (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF)) / 3;
}

// Puts the render's blend value back however the draws end.
class BlendModeRestore {
public:
    explicit BlendModeRestore(lumo::a3d::AnimationRender& render)
        : m_render(render), m_saved(render.blend_mode()) {}
    ~BlendModeRestore() { m_render.set_blend_mode(m_saved); }
    BlendModeRestore(const BlendModeRestore&) = delete;
    BlendModeRestore& operator=(const BlendModeRestore&) = delete;

private:
    lumo::a3d::AnimationRender& m_render;
    std::int32_t m_saved; // the value before the pixel test
};

} // namespace

unsigned pixel_visibility(lumo::AnimationSpot& spot, const math::Point2<float>& point) {
    ProfileScope scope("pixel_visibility(const AnimationSpot&)");
    const math::Box2<float> frame = spot.frame_rect();
    // Written as a negated "inside" test so that a NaN coordinate, which fails every comparison,
    // also gives 0.
    if (!(frame.left <= point.x && point.x < frame.right && frame.top <= point.y &&
          point.y < frame.bottom))
        return 0;
    Lumo::MemoryImage target;
    target.Create(2, 2);
    target.clear();
    Lumo::Graphics graphics(&target);
    graphics.translate_f(-point.x, -point.y);
    spot.draw(graphics);
    const std::uint32_t pixel = target.GetBits()[0];
    return spot.additive() ? colour_mean(pixel) : pixel >> 24;
}

unsigned pixel_visibility(lumo::a3d::AnimationRender& render, const math::Point2<float>& point) {
    ProfileScope scope("pixel_visibility(const a3d::AnimationRender&)");
    if (!render.has_animation())
        return 0;
    const math::Box2<float> box = render.out_box();
    if (!(box.left <= point.x && point.x < box.right && box.top <= point.y && point.y < box.bottom))
        return 0;
    Lumo::MemoryImage target;
    target.Create(3, 3);
    Lumo::Graphics graphics(&target);
    // The point falls on the centre pixel.
    graphics.translate_f(1 - point.x, 1 - point.y);
    // Row 1, column 1 of the 3 by 3 image: 1 + 1 * 3 = 4.
    constexpr int k_centre = 4;
    // Must be made before the first set_blend_mode, since its constructor reads the value to keep;
    // its destructor then runs on return and on an exception alike.
    const BlendModeRestore restore(render);

    unsigned normal = 0;
    {
        ProfileScope pass("visibility_for_blt_normal");
        target.clear();
        render.set_blend_mode(Lumo::Graphics::k_normal);
        render.draw(graphics);
        normal = target.GetBits()[k_centre] >> 24;
    }
    unsigned additive = 0;
    {
        ProfileScope pass("visibility_for_blt_additive");
        // Both passes share the target, so without this the additive draw would add to the pixels
        // of the normal one.
        target.clear();
        render.set_blend_mode(Lumo::Graphics::k_additive);
        render.draw(graphics);
        additive = colour_mean(target.GetBits()[k_centre]);
    }
    return normal > additive ? normal : additive;
}

} // namespace zorva::game::lib

// Pixel visibility of a spot (alpha, or the colour mean when additive) and of an a3d render
// (the larger of its normal and additive draws, its blend value restored).
#include "lumo/a3d/animation_scenes.h"
#include "lumo/controls/control_fixture.h"

#include "framework/graphics/images/MemoryImage.h"
#include "framework/rasterizer/triangle_drawers.h"
#include "lib/drawing/pixel_visibility.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/spots/AnimationSpot.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using zorva::game::lib::pixel_visibility;

class PixelVisibilityTest : public lumo_test::ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        language_skin();
    }
};

TEST_F(PixelVisibilityTest, ASpotAnswersItsAlphaOrWhenAdditiveItsColourMean) {
    Lumo::MemoryImage image;
    image.Create(4, 4);
    std::fill(image.GetBits(), image.GetBits() + 16, 0xC81E3C5Au); // (30, 60, 90) at alpha 200
    zorva::lumo::AnimationSpot spot;
    spot.set_animation(&image);
    spot.set_position({10, 20});
    spot.reset();
    // The 4 x 4 image at (10, 20) covers x from 10 up to 14 and y from 20 up to 24 with the far
    // edges left out, so (10, 20) is a hit while x 14 and y 24 are misses. Additive, the mean (30
    // + 60 + 90) / 3 = 60 is scaled by the alpha to 60 * 200 / 255 = 47. The tolerance of 1 below
    // leaves room for rounding.
    struct Case {
        zorva::math::Point2<float> point;
        bool additive;
        unsigned expected;
    } const cases[] = {
        {{11.5f, 21.5f}, false, 200}, {{11.5f, 21.5f}, true, 60 * 200 / 255},
        {{10, 20}, false, 200},       {{9.9f, 21}, false, 0},
        {{14, 21}, false, 0},         {{12, 24}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << " " << c.additive);
        spot.set_additive(c.additive);
        EXPECT_NEAR(pixel_visibility(spot, c.point), c.expected, 1);
    }
    // An opaque additive pixel gives its plain mean.
    std::fill(image.GetBits(), image.GetBits() + 16, 0xFF1E3C5Au);
    // The pixels were rewritten through the raw pointer, which the image cannot notice by itself,
    // so it is told before the spot is read again.
    image.bits_changed();
    spot.set_additive(true);
    EXPECT_EQ(pixel_visibility(spot, {11.5f, 21.5f}), 60u);
}

TEST_F(PixelVisibilityTest, ARenderAnswersTheLargerOfItsTwoDrawsAndKeepsItsBlendValue) {
    Lumo::init_triangle_drawers();
    zorva::lumo::a3d::AnimationRender render;
    // A render without an animation answers 0.
    EXPECT_EQ(pixel_visibility(render, {0, 0}), 0u);

    render.set_animation(a3d_test::animation_of_length(1));
    render.set_position(100, 100);
    // Differs from the -1 of a fresh render, so a blend value that was not put back would show
    // below.
    render.set_blend_mode(1);
    render.set_draw_mode(1);
    const zorva::math::Box2<float> box = render.out_box();
    ASSERT_LT(box.left, box.right);
    const zorva::math::Point2<float> centre((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    EXPECT_EQ(pixel_visibility(render, centre), 255u);
    EXPECT_EQ(render.blend_mode(), 1);
    EXPECT_EQ(render.draw_mode(), 1);
    // The right edge is already outside the box, as with the spot; the next check lies one pixel
    // above the top.
    EXPECT_EQ(pixel_visibility(render, {box.right, centre.y}), 0u);
    EXPECT_EQ(pixel_visibility(render, {centre.x, box.top - 1}), 0u);

    // Black and opaque: nothing additively, all of it normally.
    zorva::lumo::a3d::AnimationRender dark;
    // Placed like the first render, so that the centre computed there is reused.
    dark.set_animation(a3d_test::animation_of_length(1, 0xFF000000u));
    dark.set_position(100, 100);
    EXPECT_EQ(pixel_visibility(dark, centre), 255u);
    // No blend mode was set on this render, so -1 is the value to be put back.
    EXPECT_EQ(dark.blend_mode(), -1);
}

} // namespace

// The image blits: what each form hands the destination, on a 100 x 100 recording destination
// with a 10 x 10 image.
#include "lumo/a3d/recording_target.h"

#include "framework/graphics/drawing/Graphics.h"
#include "lumo/a3d/render/image_blits.h"
#include "lumo/a3d/render/image_drawing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace a3d_test {
namespace {

using namespace zorva::lumo::a3d;

// Each test draws through graphics and then reads what reached the target, so nothing here depends
// on real pixels: the image gets a size and no more. The target is declared before the graphics
// that points to it, so it is built first and destroyed last.
class ImageBlitsTest : public ::testing::Test {
protected:
    ImageBlitsTest() {
        image.m_width = 10;
        image.m_height = 10;
    }
    // Moves the recorded calls out and leaves the list empty, so a later take() holds just the
    // draws made since this one.
    std::vector<DrawCall> take() { return std::exchange(target.calls, {}); }

    RecordingTarget target{100, 100};
    Lumo::Graphics graphics{&target};
    Lumo::Image image;
};

TEST_F(ImageBlitsTest, OpacityBecomesAlpha) {
    // Half opacity is 127.5 of 255 and rounds up to 128. Values above 1 are capped at 255, while
    // zero, negatives and NaN draw nothing. NaN needs its own case because its comparisons are all
    // false, so a plain "below or equal to zero" test would let it through.
    const struct {
        float opacity;
        int alpha; // -1: nothing drawn
    } cases[] = {{0.5f, 128}, {2, 255}, {1, 255}, {0, -1}, {-1, -1}, {NAN, -1}};
    for (const auto& c : cases) {
        blit_image_alpha(&image, &graphics, 0, 0, c.opacity, 0);
        blit_image_scaled_alpha(&image, &graphics, 0, 0, c.opacity, 2, 0);
        blit_image_rotated_alpha(&image, &graphics, 0, 0, c.opacity, 1, 0);
        blit_image_rotated_about_alpha(&image, &graphics, 0, 0, c.opacity, 1, 2, 3, 0);
        blit_image_quad_alpha(&image, &graphics, {0, 0}, {1, 0}, {1, 1}, {0, 1}, c.opacity, 0);
        const auto calls = take();
        if (c.alpha < 0) {
            EXPECT_TRUE(calls.empty()) << c.opacity;
            continue;
        }
        // An ASSERT, because the checks below index calls 0 to 4 and must not run on a shorter
        // list.
        ASSERT_EQ(calls.size(), 5u) << c.opacity;
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(calls[i].color, Lumo::Color(255, 255, 255, c.alpha)) << c.opacity;
        // The quad carries its colour in the vertices and not in the call's colour; alpha is the
        // top byte.
        EXPECT_EQ(calls[4].vertices[0].color >> 24, static_cast<std::uint32_t>(c.alpha));
    }
    // A null image, a null graphics and a scale of 0 are each ignored without a draw.
    blit_image_alpha(nullptr, &graphics, 0, 0, 1, 0);
    blit_image_alpha(&image, nullptr, 0, 0, 1, 0);
    blit_image_scaled_alpha(&image, &graphics, 0, 0, 1, 0, 0);
    EXPECT_TRUE(take().empty());
}

TEST_F(ImageBlitsTest, PlacementAndClipping) {
    // At 45 in a 50 wide clip, 5 columns and 5 rows of the image remain, hence the source (0, 0,
    // 5, 5).
    graphics.set_clip_rect(0, 0, 50, 50);
    blit_image(&image, &graphics, 45, 45);
    graphics.clear_clip_rect();
    blit_image(&image, &graphics, -3, 0); // rounded down: the left 3 columns are cut
    // Positions go to the nearest whole pixel after the translation: 10 + 0.4 lands on 10, and the
    // next step makes it 10.5, which lands on 11.
    graphics.translate_f(0.4f, 0);
    blit_image(&image, &graphics, 10, 0);
    graphics.translate_f(0.1f, 0);
    blit_image(&image, &graphics, 10, 0);
    blit_image(&image, &graphics, 200, 0); // outside the destination
    const auto calls = take();
    // Five blits but four calls, as the one at 200 never reaches the destination.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].x, 45);
    EXPECT_EQ(calls[0].source, Lumo::Rect(0, 0, 5, 5));
    EXPECT_EQ(calls[1].x, 0);
    EXPECT_EQ(calls[1].source, Lumo::Rect(3, 0, 7, 10));
    EXPECT_EQ(calls[2].x, 10);
    EXPECT_EQ(calls[3].x, 11);
    EXPECT_EQ(calls[0].color, Lumo::Color(255, 255, 255, 255));
    EXPECT_EQ(calls[0].mode, 0);

    // The façade's draw is the same call.
    graphics.translate_f(-0.5f, 0);
    // The shift of 0.5 is undone first. The two draws are then compared with each other, so this
    // part holds them equal without fixing the values.
    graphics.set_draw_mode(1);
    blit_image(&image, &graphics, 7, 8);
    draw_image_at(&image, &graphics, 7, 8);
    const auto same = take();
    ASSERT_EQ(same.size(), 2u);
    EXPECT_EQ(same[0].x, same[1].x);
    EXPECT_EQ(same[0].y, same[1].y);
    EXPECT_EQ(same[0].source, same[1].source);
    EXPECT_EQ(same[0].mode, same[1].mode);
    EXPECT_EQ(same[0].color, same[1].color);
}

TEST_F(ImageBlitsTest, StretchedScaledAndRotated) {
    // A width or height of 0 leaves no area, so no call is made.
    blit_image_stretched(&image, &graphics, 5, 6, 0, 30);
    blit_image_stretched(&image, &graphics, 5, 6, 30, 0);
    EXPECT_TRUE(take().empty());

    const Lumo::Color color(1, 2, 3, 4);
    // A scale of exactly 1 has to take the plain blit path and match blit_image_colored, with no
    // stretching involved.
    blit_image_scaled(&image, &graphics, 3, 4, color, 1, 1);
    blit_image_colored(&image, &graphics, 3, 4, color, 1);
    graphics.set_clip_rect(0, 0, 60, 70);
    // Switched on to show that the scaled blit does not pass it on: the recorded call below has
    // fast_stretch false.
    graphics.set_fast_stretch(true);
    blit_image_scaled(&image, &graphics, 3, 4, color, 1.5f, 1);
    // 10 * 0.25 is 2.5, and the side is rounded up to 3. The next call, with scale 0, adds
    // nothing, so six draws leave five calls.
    blit_image_scaled(&image, &graphics, 3, 4, color, 0.25f, 1);
    blit_image_scaled(&image, &graphics, 3, 4, color, 0, 1);
    blit_image_rotated_centred(&image, &graphics, 3, 4, color, 0.5f, 1);
    const auto calls = take();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].kind, DrawCall::k_blit);
    EXPECT_EQ(calls[0].x, calls[1].x);
    EXPECT_EQ(calls[0].source, calls[1].source);
    EXPECT_EQ(calls[0].color, calls[1].color);
    EXPECT_EQ(calls[2].kind, DrawCall::k_blit_stretched);
    EXPECT_EQ(calls[2].dest, Lumo::Rect(3, 4, 15, 15));
    EXPECT_EQ(calls[2].source, Lumo::Rect(0, 0, 10, 10));
    EXPECT_EQ(calls[2].clip, Lumo::Rect(0, 0, 60, 70));
    EXPECT_FALSE(calls[2].fast_stretch);
    EXPECT_EQ(calls[3].dest, Lumo::Rect(3, 4, 3, 3));
    EXPECT_EQ(calls[4].kind, DrawCall::k_blit_rotated);
    // The angle reaches the target with its sign turned, and the centre is half the image's size,
    // 10 / 2 = 5, measured from the image's own corner.
    EXPECT_EQ(calls[4].angle, -0.5);
    EXPECT_EQ(calls[4].centre_x, 5);
    EXPECT_EQ(calls[4].centre_y, 5);
    EXPECT_EQ(calls[4].x, 3);
    EXPECT_EQ(calls[4].color, color);
    EXPECT_EQ(calls[4].mode, 1);
}

TEST_F(ImageBlitsTest, AQuadOfTwoTriangles) {
    graphics.translate_f(7, 8);
    // Differs on purpose from the mode 0 given to the quad: the call must use 0, and the graphics
    // must have its own mode 1 back afterwards.
    graphics.set_draw_mode(1);
    blit_image_quad(&image, &graphics, {1, 2}, {11, 2}, {11, 12}, {1, 12},
                    Lumo::Color(10, 20, 30, 40), 0);
    const auto calls = take();
    ASSERT_EQ(calls.size(), 1u);
    const DrawCall& call = calls[0];
    EXPECT_EQ(call.count, 2);
    EXPECT_EQ(call.mode, 0);
    EXPECT_EQ(call.trans_x, 7);
    EXPECT_EQ(call.trans_y, 8);
    // Each row is x, y, u, v. The triangles take corners 0, 1, 2 and then 0, 3, 2, sharing the
    // diagonal. The positions stay as passed in, because the translation (7, 8) travels beside
    // them in the call.
    const float corners[6][4] = {{1, 2, 0, 0}, {11, 2, 1, 0}, {11, 12, 1, 1},
                                 {1, 2, 0, 0}, {1, 12, 0, 1}, {11, 12, 1, 1}};
    for (int i = 0; i < 6; ++i) {
        const Lumo::TexVertex& v = call.vertices[i];
        EXPECT_EQ(v.x, corners[i][0]) << i;
        EXPECT_EQ(v.y, corners[i][1]) << i;
        EXPECT_EQ(v.u, corners[i][2]) << i;
        EXPECT_EQ(v.v, corners[i][3]) << i;
        // Alpha, red, green, blue from the top byte down: 40 is 0x28, 10 is 0x0A, 20 is 0x14 and
        // 30 is 0x1E.
        EXPECT_EQ(v.color, 0x280A141Eu) << i;
        EXPECT_EQ(v.z, 0);
        EXPECT_EQ(v.rhw, 1);
    }
    EXPECT_EQ(graphics.get_draw_mode(), 1);

    blit_image_quad_alpha(&image, &graphics, {0, 0}, {1, 0}, {1, 1}, {0, 1}, 2, 0);
    EXPECT_EQ(take()[0].vertices[0].color, 0xFFFFFFFFu);
}

} // namespace
} // namespace a3d_test

/*
 * Checks how a graphics context turns its state (translation, clip, scale, colour, draw mode) into
 * calls on the destination image. The drawing tests go through a Graphics onto a RecordingImage
 * and compare the list from take() with the exact calls expected, so both the choice of call and
 * its arguments count. take() also empties the list, so a later check sees just the calls made
 * since the one before. Plain fills and blits arrive translated and already cut to the clip, while
 * stretched ones carry the clip along as an argument.
 */
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/DrawTransform.h"

#include "framework/graphics/drawing/recording_image.h"
#include "framework/graphics/images/test_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Lumo {
namespace {

using testing::RecordingImage;
using testing::TestServices;
using Calls = std::vector<std::string>;

// m_services is declared first, so it is built before the images and destroyed after them. m_dest
// is 200 by 200, which is also the clip a new context starts with.
class GraphicsTest : public ::testing::Test {
protected:
    GraphicsTest() {
        m_image.m_width = 10;
        m_image.m_height = 20;
        m_image.m_file_path = "img";
    }

    TestServices m_services;
    RecordingImage m_dest{200, 200};
    Image m_image; // a 10 by 20 source
};

TEST_F(GraphicsTest, DefaultsAndPositionsTruncateTowardZero) {
    Graphics g(&m_dest);
    EXPECT_EQ(g.m_clip_rect, Rect(0, 0, 200, 200));
    EXPECT_EQ(g.get_color(), Color(0, 0, 0, 255));
    EXPECT_TRUE(g.m_write_colored_string);
    // The cast makes the argument an Image pointer; without an image the clip starts empty.
    Graphics empty(static_cast<Image*>(nullptr));
    EXPECT_EQ(empty.m_clip_rect, Rect(0, 0, 0, 0));

    // Truncation turns -0.5 into 0. Rounding down would give -1 and cut a column and a row from
    // both draws.
    g.translate_f(-0.5f, -0.5f);
    g.fill_rect(0, 0, 4, 4);
    g.draw_image(&m_image, 0, 0);
    EXPECT_EQ(m_dest.take(), (Calls{"fill (0,0,4,4) c0.0.0.255 m0",
                                    "blit img at 0,0 from (0,0,10,20) c255.255.255.255 m0"}));
    EXPECT_EQ(m_dest.m_current_graphics, &g);
}

TEST_F(GraphicsTest, ClipRectanglesIntersect) {
    Graphics g(&m_dest);
    g.translate(5, 5);
    // set_clip_rect replaces the clip; the translation of 5 moves 10 to 15.
    g.set_clip_rect(10, 10, 50, 50);
    EXPECT_EQ(g.m_clip_rect, Rect(15, 15, 50, 50));
    // clip_rect narrows the current clip: x 5 to 35 meets 15 to 65 in 15 to 35, a width of 20.
    g.clip_rect(0, 0, 30, 100);
    EXPECT_EQ(g.m_clip_rect, Rect(15, 15, 20, 50));
    // Translated, y runs from -15 to 85, and the part above 0 is lost, leaving a height of 85.
    g.set_clip_rect(150, -20, 100, 100); // bounded by the destination
    EXPECT_EQ(g.m_clip_rect, Rect(155, 0, 45, 85));
    g.clip_rect(Rect(-100, -100, 10, 10)); // apart: empty
    EXPECT_EQ(g.m_clip_rect, Rect(0, 0, 0, 0));
    g.clear_clip_rect();
    EXPECT_EQ(g.m_clip_rect, Rect(0, 0, 200, 200));
}

TEST_F(GraphicsTest, ShapesUseTheStateColourAndAlphaZeroSkipsOnlyFills) {
    Graphics g(&m_dest);
    // With alpha 0 neither fill_rect nor draw_rect reaches the destination; the line is passed on
    // all the same.
    g.set_color(Color(10, 20, 30, 0));
    g.fill_rect(1, 1, 5, 5);
    g.draw_rect(1, 1, 5, 5);
    g.draw_line(0, 0, 5, 7);
    EXPECT_EQ(m_dest.take(), (Calls{"line 0,0,5,7 c10.20.30.0 m0"}));

    g.set_color(Color(10, 20, 30, 40));
    g.set_draw_mode(1);
    g.draw_rect(0, 0, 10, 5); // inside the clip: one outline of 11 by 6
    g.set_clip_rect(0, 0, 5, 5);
    // The outline covers one pixel more each way than the size given, so the right edge lies at x
    // 10, outside the clip, and becomes (0,0,0,0). The bottom edge at y 5 just touches the clip
    // and keeps its place with height 0.
    g.draw_rect(0, 0, 10, 5); // partly clipped: four fills, passed even when empty
    EXPECT_EQ(m_dest.take(),
              (Calls{"rect (0,0,10,5) c10.20.30.40 m1", "fill (0,0,5,1) c10.20.30.40 m1",
                     "fill (0,5,5,0) c10.20.30.40 m1", "fill (0,1,1,4) c10.20.30.40 m1",
                     "fill (0,0,0,0) c10.20.30.40 m1"}));
}

TEST_F(GraphicsTest, ImagesAreModulatedOnlyWhenColorizing) {
    Graphics g(&m_dest);
    g.set_color(Color(1, 2, 3, 4));
    g.set_draw_mode(2);
    // Only 5 columns and 10 rows remain before the edge at 200. Colorizing is off, so white is
    // passed instead of the state colour, but the draw mode still applies.
    g.draw_image(&m_image, 195, 190);
    g.set_colorize_images(true);
    // At x -5 the first 5 source columns fall outside, so the source rectangle starts at 5 and the
    // draw at 0.
    g.draw_image(&m_image, -5, 0);
    g.draw_image(&m_image, 300, 0); // wholly clipped
    EXPECT_EQ(m_dest.take(), (Calls{"blit img at 195,190 from (0,0,5,10) c255.255.255.255 m2",
                                    "blit img at 0,0 from (5,0,5,20) c1.2.3.4 m2"}));
}

TEST_F(GraphicsTest, ScaledDrawsStretchAboutTheOrigin) {
    Image square;
    square.m_width = 10;
    square.m_height = 10;
    square.m_file_path = "sq";
    Graphics g(&m_dest);
    // A position p becomes origin + (p - origin) * scale: 100 + (110 - 100) * 2 = 120, and the
    // size 10 becomes 20.
    g.m_scale_x = 2;
    g.m_scale_y = 2;
    g.m_scale_orig_x = 100;
    g.m_scale_orig_y = 100;
    g.set_fast_stretch(true);
    g.draw_image(&square, 110, 110);
    EXPECT_EQ(m_dest.take(),
              (Calls{"stretched sq to (120,120,20,20) from (0,0,10,10) clip (0,0,200,200) fast"}));
}

TEST_F(GraphicsTest, PartsPastTheSourceEdgeDrawNothingAndRegionsDrawFromTheParent) {
    Graphics g(&m_dest);
    // 5 + 6 = 11 passes the source width of 10, and 15 + 6 = 21 its height of 20. Such a part is
    // dropped whole, not cut to fit.
    g.draw_image_part(&m_image, 0, 0, Rect(5, 0, 6, 10));
    g.draw_image_part(&m_image, 0, 0, Rect(0, 15, 10, 6));
    g.draw_image_mirror(&m_image, 0, 0, Rect(5, 0, 6, 10), true);
    EXPECT_TRUE(m_dest.take().empty());

    g.set_clip_rect(2, 0, 100, 100);
    // The clip hides the two leftmost destination columns. Unmirrored, source columns 5 and 6 go,
    // leaving 7 to 9; mirrored, those two columns show source 5 and 4, so 0 to 3 remain.
    g.draw_image_part(&m_image, 0, 0, Rect(5, 0, 5, 10));
    g.draw_image_mirror(&m_image, 0, 0, Rect(0, 0, 6, 10), true);

    Image region;
    m_services.add_shared_texture_use(&m_image);
    // The region's offset in the parent moves the source rectangle, and the parent is the image
    // handed to blit. The region is a local, so it is destroyed before the parent it refers to.
    region.set_region(&m_image, Rect(4, 6, 3, 3));
    g.clear_clip_rect();
    g.draw_image(&region, 50, 60);
    EXPECT_EQ(m_dest.take(),
              (Calls{"blit img at 2,0 from (7,0,3,10) c255.255.255.255 m0",
                     // the visible part of a mirrored image comes from the other side
                     "mirror img at 2,0 from (0,0,4,10)",
                     "blit img at 50,60 from (4,6,3,3) c255.255.255.255 m0"}));
}

TEST_F(GraphicsTest, TransformedDrawsPickTheirBlit) {
    Graphics g(&m_dest);
    // Returns the single call's text, or the number of calls when there is not exactly one, so a
    // failure shows what happened.
    auto draw = [&](DrawTransform t) {
        g.draw_image_transform(&m_image, t, 100, 100);
        const Calls calls = m_dest.take();
        return calls.size() == 1 ? calls[0] : std::string("calls: ") + std::to_string(calls.size());
    };
    DrawTransform plain;
    plain.translate(3, 4);
    // The position given is where the image's centre goes: 100 + 3 - 5 + 0.5 = 98.5 and 100 + 4 -
    // 10 + 0.5 = 94.5.
    EXPECT_EQ(draw(plain), "blit_f img at 98.5,94.5 from (0,0,10,20) clip (0,0,200,200) "
                           "c255.255.255.255 m0");
    DrawTransform rotated;
    rotated.translate(2, 3);
    rotated.rotate(1);
    rotated.translate(4, 5);
    // Both translations move the image (100 + 2 + 4 - 5 + 0.5 = 101.5), but the first also shifts
    // the pivot from the centre 5,10 to 3,7.
    EXPECT_EQ(draw(rotated), "rotated img at 101.5,98.5 from (0,0,10,20) angle 1 centre 3,7");
    DrawTransform mirrored;
    mirrored.scale(-1, 1);
    mirrored.translate(7, 8);
    // An exact mirror goes out at whole pixels, without the half added above: 100 + 7 - 5 = 102.
    EXPECT_EQ(draw(mirrored), "mirror img at 102,98 from (0,0,10,20)");
    DrawTransform scaled;
    scaled.scale(2, 0.5f);
    // The scaled size of 20 by 10 is centred on the position: 100 - 10 = 90 and 100 - 5 = 95.
    EXPECT_EQ(draw(scaled), "stretched img to (90,95,20,10) from (0,0,10,20) clip (0,0,200,200)");
    DrawTransform mirror_scaled;
    mirror_scaled.scale(-1, 2);
    // A mirrored stretch has a negative width that starts from the right edge: 100 + 5 = 105,
    // running back 10.
    EXPECT_EQ(draw(mirror_scaled), "stretched_mirror img to (105,80,-10,40) from (0,0,10,20)");
    DrawTransform complex;
    complex.translate(1, 1);
    complex.scale(-2, 1); // not a single mirror after a pre-translation
    EXPECT_EQ(draw(complex), "matrix img at 100,100 from (0,0,10,20)");
    // The destination turned accelerated screen after the context was made: asked afresh.
    m_dest.m_3d_screen = true;
    // A plain translation, which went through blit_f above, takes the matrix call on a 3D screen.
    EXPECT_EQ(draw(plain), "matrix img at 100,100 from (0,0,10,20)");
    m_dest.m_3d_screen = false;
}

TEST_F(GraphicsTest, ImageBoxTilesEdgesAndCentre) {
    Image box;
    box.m_width = 9;
    box.m_height = 9;
    box.m_file_path = "box";
    Graphics g(&m_dest);
    // The 9 by 9 source splits into 3 by 3 pieces. The corners go first, then the top and bottom
    // edges, the side edges and the centre. Between the corners lie 14 - 6 = 8 columns, tiled as
    // 3, 3 and 2, and 12 - 6 = 6 rows, tiled as 3 and 3.
    g.draw_image_box(Rect(0, 0, 14, 12), &box);
    const std::string w = " c255.255.255.255 m0";
    EXPECT_EQ(m_dest.take(),
              (Calls{
                  "blit box at 0,0 from (0,0,3,3)" + w, "blit box at 11,0 from (6,0,3,3)" + w,
                  "blit box at 0,9 from (0,6,3,3)" + w, "blit box at 11,9 from (6,6,3,3)" + w,
                  "blit box at 3,0 from (3,0,3,3)" + w, "blit box at 3,9 from (3,6,3,3)" + w,
                  "blit box at 6,0 from (3,0,3,3)" + w, "blit box at 6,9 from (3,6,3,3)" + w,
                  "blit box at 9,0 from (3,0,2,3)" + w, "blit box at 9,9 from (3,6,2,3)" + w,
                  "blit box at 0,3 from (0,3,3,3)" + w, "blit box at 11,3 from (6,3,3,3)" + w,
                  "blit box at 0,6 from (0,3,3,3)" + w, "blit box at 11,6 from (6,3,3,3)" + w,
                  "blit box at 3,3 from (3,3,3,3)" + w, "blit box at 6,3 from (3,3,3,3)" + w,
                  "blit box at 9,3 from (3,3,2,3)" + w, "blit box at 3,6 from (3,3,3,3)" + w,
                  "blit box at 6,6 from (3,3,3,3)" + w, "blit box at 9,6 from (3,3,2,3)" + w,
              }));
    EXPECT_EQ(m_dest.m_current_graphics, &g);
}

TEST_F(GraphicsTest, ClipLineTable) {
    RecordingImage dest(100, 50);
    Graphics g(&dest);
    struct Case {
        double in[4];
        bool inside;
        double out[4];
    };
    // The last usable pixel is 99 across and 49 down. Ends come back ordered left to right, so
    // 20,20 to 10,10 returns swapped. For 0,0 to 40,100 the cut at y 49 gives x 49 * 40 / 100 =
    // 19.6.
    const Case cases[] = {
        {{10, 10, 20, 20}, true, {10, 10, 20, 20}},
        {{20, 20, 10, 10}, true, {10, 10, 20, 20}},
        {{-10, 0, 10, 20}, true, {0, 10, 10, 20}},
        {{50, 10, 150, 10}, true, {50, 10, 99, 10}},
        {{10, -10, 30, 10}, true, {20, 0, 30, 10}},
        {{0, 0, 40, 100}, true, {0, 0, 19.6, 49}},
        {{200, 0, 300, 10}, false, {}},
        {{-20, -5, -10, 5}, false, {}},
        {{10, 60, 20, 70}, false, {}},
        {{10, -30, 20, -1}, false, {}},
    };
    for (const Case& c : cases) {
        // clip_line writes the cut ends into its arguments, so it works on a copy of the row.
        double v[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        ASSERT_EQ(g.clip_line(v[0], v[1], v[2], v[3]), c.inside) << c.in[0] << ',' << c.in[1];
        if (c.inside) {
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(v[i], c.out[i], 1e-9) << c.in[0] << ',' << c.in[1] << " #" << i;
        }
    }
    g.draw_line(-10, 0, 10, 20);
    // This line misses the clip, so draw_line records nothing for it.
    g.draw_line(200, 0, 300, 10);
    EXPECT_EQ(dest.take(), (Calls{"line 0,10,10,20 c0.0.0.255 m0"}));
}

TEST_F(GraphicsTest, StateStack) {
    Graphics g(&m_dest);
    g.pop_state(); // empty: nothing changes
    EXPECT_EQ(g.get_color(), Color(0, 0, 0, 255));
    g.set_color(Color(1, 2, 3));
    g.push_state();
    g.set_color(Color(9, 9, 9));
    g.translate(4, 5);
    g.set_clip_rect(1, 1, 2, 2);
    g.set_draw_mode(1);
    // The inner pair wraps a font change; popping it must go back one level only, with colour
    // 9,9,9 still set.
    g.push_state();
    g.set_font(nullptr);
    g.pop_state();
    EXPECT_EQ(g.get_color(), Color(9, 9, 9));
    // This pop undoes colour, translation, clip and draw mode together.
    g.pop_state();
    EXPECT_EQ(g.get_color(), Color(1, 2, 3));
    EXPECT_EQ(g.m_trans_x, 0);
    EXPECT_EQ(g.m_clip_rect, Rect(0, 0, 200, 200));
    EXPECT_EQ(g.get_draw_mode(), 0);
    // The stack is empty again, so this pop must leave the state alone.
    g.pop_state();
    EXPECT_EQ(g.get_color(), Color(1, 2, 3));

    g.translate(7, 0);
    // create() returns a heap object that the caller owns. It takes over the translation and
    // becomes the destination's current context.
    std::unique_ptr<Graphics> copy(g.create());
    EXPECT_EQ(copy->m_trans_x, 7);
    EXPECT_EQ(m_dest.m_current_graphics, copy.get());
    copy->pop_state(); // the copy has no stack of its own
    EXPECT_EQ(copy->m_trans_x, 7);
}

} // namespace
} // namespace Lumo

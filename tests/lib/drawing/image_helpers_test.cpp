// The image helpers: pixel reads, silhouettes, copies, frame grids, clipping, PNG dumps, the
// alpha draws and their restored context, outlines (drawn for a look), colour interpolation with
// its non-number mend, and index wrapping.
#include "lumo/controls/control_fixture.h"
#include "lumo/picture.h"
#include "zorva/log_capture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/drawing/recording_image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lib/drawing/image_helpers.h"
#include "lumo/gui/Skin.h"
#include "lumo/resources/AnimationData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

namespace {

namespace lib = zorva::game::lib;
using HelperPoint = zorva::math::Point2<int>;
using HelperPointF = zorva::math::Point2<float>;
using HelperBox = zorva::math::Box2<int>;

// An image of the size, every pixel the word, with a name for the recorded draws.
std::unique_ptr<Lumo::MemoryImage> filled_image(int width, int height, std::uint32_t pixel,
                                                const std::string& name = "img") {
    auto image = std::make_unique<Lumo::MemoryImage>();
    image->Create(width, height);
    std::fill(image->GetBits(), image->GetBits() + width * height, pixel);
    // The pixels were written straight through the pointer, so the image has to be told that they
    // changed before anything draws or reads it.
    image->bits_changed();
    image->m_file_path = name;
    return image;
}

// The language skin is set up for each test because code under test may reach it through the
// global skin() accessor, as the frame data check does.
class ImageHelpersTest : public lumo_test::ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        language_skin();
    }
};

TEST_F(ImageHelpersTest, PixelValuesByMode) {
    auto image = filled_image(4, 2, 0);
    image->GetBits()[0] = 0x80306090u;
    // Pixels are stored row by row: index 7 in an image 4 wide is x = 3, y = 1.
    image->GetBits()[7] = 0xFF0000FFu;
    // Mode 0 gives the alpha and mode 1 the mean of red, green and blue: (48 + 96 + 144) / 3 = 96
    // for the first pixel, 255 / 3 = 85 for the blue one. Mode 2 is expected to give 0, and so is
    // a point outside the image.
    struct Case {
        HelperPoint point;
        int mode;
        int value;
    } const cases[] = {
        {{0, 0}, 0, 0x80}, {{0, 0}, 1, (0x30 + 0x60 + 0x90) / 3},
        {{0, 0}, 2, 0},    {{3, 1}, 0, 255},
        {{3, 1}, 1, 85},   {{4, 0}, 0, 0}, // at the width
        {{-1, 0}, 0, 0},   {{0, 2}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << " mode " << c.mode);
        EXPECT_EQ(lib::pixel_value(*image, c.point, c.mode), c.value);
    }
}

TEST_F(ImageHelpersTest, SilhouettesKeepOnlyTheScaledAlpha) {
    auto image = filled_image(3, 1, 0xC80A141Eu); // (10, 20, 30) at alpha 200
    image->GetBits()[1] = 0xFFFFFFFFu;
    image->GetBits()[2] = 0;
    // The scale is in 256ths and the result is truncated: 200 * 128 / 256 = 100, and 255 * 128 /
    // 256 = 127.5 becomes 127. Colour is dropped to black in each pixel.
    auto half = lib::make_silhouette_image(*image, 128);
    ASSERT_EQ(half->get_width(), 3);
    EXPECT_EQ(half->GetBits()[0], 0x64000000u); // alpha 100
    EXPECT_EQ(half->GetBits()[1], 0x7F000000u);
    EXPECT_EQ(half->GetBits()[2], 0u);
    // 256 is the full scale and keeps alpha 255 as it is.
    EXPECT_EQ(lib::make_silhouette_image(*image, 256)->GetBits()[1], 0xFF000000u);
}

TEST_F(ImageHelpersTest, CopiesFramesAndRows) {
    auto image = filled_image(20, 10, 0xFF336699u);
    // One clear pixel among opaque ones, so the copy is checked for keeping transparency as well
    // as colour.
    image->GetBits()[5] = 0;
    auto copy = lib::copy_to_memory_image(image.get());
    ASSERT_EQ(copy->get_width(), 20);
    ASSERT_EQ(copy->get_height(), 10);
    // Drawn over transparent black: every pixel as it was, within the blend's step.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(lumo_test::near_pixel(copy->GetBits()[i], image->GetBits()[i], 1)) << i;

    const lib::ImageFrame frame = lib::image_frame({20, 10});
    EXPECT_EQ(frame.offset, HelperPoint(0, 0));
    EXPECT_EQ(frame.box, HelperBox(0, 0, 20, 10));

    // Frame data the skin shares for an image file are cut again from the new grid.
    image->m_file_path = "data/pics/strip.png";
    // Fetched before the rows change and held on to: the checks below read the same object, which
    // must be updated in place for those who already hold it.
    const auto data = zorva::lumo::skin().animation_data(image.get());
    ASSERT_EQ(data->frame_count(), 1u);
    EXPECT_TRUE(lib::set_image_rows(image.get(), 2));
    EXPECT_EQ(image->m_rows, 2);
    EXPECT_EQ(data->frame_count(), 2u);
    EXPECT_EQ(data->frame_size(), zorva::math::Dimensions2<int>(20, 5));
    // Two rows cut the height of 10 into frames 5 high, so frame 1 starts at y = 5. The rectangle
    // is x, y, width, height.
    EXPECT_EQ(data->frame(1).source, Lumo::Rect(0, 5, 20, 5));
}

TEST_F(ImageHelpersTest, ClippedRectsFollowTheTranslationAndClip) {
    auto image = filled_image(8, 6, 0xFFFFFFFFu);
    Lumo::GraphicsState state;
    state.m_trans_x = 3.7f;
    state.m_trans_y = -2.5f; // truncated toward zero: -2
    state.m_clip_rect = Lumo::Rect(0, 0, 10, 10);
    Lumo::Rect source, dest;
    // The translation becomes (3, -2), so the image lands at (7, -1). The clip cuts its 8 by 6
    // pixels down to x 7 to 10 and y 0 to 5, which is 3 by 5. The row lost at the top moves the
    // source down by one, so source and destination keep the same size.
    lib::clipped_image_rects(state, image.get(), {4, 1}, source, dest);
    EXPECT_EQ(dest, Lumo::Rect(7, 0, 3, 5));
    EXPECT_EQ(source, Lumo::Rect(0, 1, 3, 5));
}

TEST_F(ImageHelpersTest, PngDumpsMakeTheirFoldersAndReportFailures) {
    auto image = filled_image(3, 2, 0xFF102030u);
    // A half transparent pixel among opaque ones shows that alpha, and the colour under it, come
    // back from the file unchanged.
    image->GetBits()[4] = 0x80FFFFFFu;
    const std::string path = native("dumps/deep/er/pic.png");
    zorva::testing::LogCapture log;
    ASSERT_TRUE(lib::save_image_png(path, *image));
    const auto back = ImageLib::read_png(path);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->m_width, 3);
    ASSERT_EQ(back->m_height, 2);
    EXPECT_TRUE(std::equal(image->GetBits(), image->GetBits() + 6, back->m_bits.get()));
    EXPECT_EQ(log.messages(), "");

    // A plain file stands where the folder would have to be, so the path cannot be made. The call
    // must answer with false and one message, not with an exception.
    put("blocker", "a file where a folder should be");
    EXPECT_FALSE(lib::save_image_png(native("blocker/pic.png"), *image));
    EXPECT_EQ(log.messages(), "EXPECT: saved\n");
}

TEST_F(ImageHelpersTest, AlphaDrawsModulateOnceAndRestoreTheContext) {
    auto image = filled_image(4, 4, 0xFFFFFFFFu, "dot");
    const Lumo::Rect part(1, 1, 2, 2);
    using Draw = std::function<void(Lumo::Graphics&)>;
    struct Case {
        const char* name;
        Draw draw;
        std::string call; // the start of the recorded draw
    } const cases[] = {
        {"int point",
         [&](Lumo::Graphics& g) {
             lib::draw_image_with_alpha(g, image.get(), HelperPoint(3, 4), 128);
         },
         "blit dot at 3,4 from (0,0,4,4) c255.255.255.128"},
        {"float point",
         [&](Lumo::Graphics& g) {
             // With no snap argument the float point keeps its fraction and goes through the float
             // draw.
             lib::draw_image_with_alpha(g, image.get(), HelperPointF(3.5f, 4), 128);
         },
         "blit_f dot at 3.5,4 from (0,0,4,4)"},
        {"float point snapped",
         [&](Lumo::Graphics& g) {
             // Snapping cuts the fraction off, it does not round: 3.5 and 4.9 become 3 and 4, and
             // the draw takes the integer path.
             lib::draw_image_with_alpha(g, image.get(), HelperPointF(3.5f, 4.9f), 128, true);
         },
         "blit dot at 3,4 from (0,0,4,4) c255.255.255.128"},
        {"float point unsnapped",
         [&](Lumo::Graphics& g) {
             lib::draw_image_with_alpha(g, image.get(), HelperPointF(3.5f, 4), 128, false);
         },
         "blit_f dot at 3.5,4 from (0,0,4,4)"},
        {"part at int point",
         [&](Lumo::Graphics& g) {
             lib::draw_image_part_with_alpha(g, image.get(), HelperPoint(3, 4), part, 128);
         },
         "blit dot at 3,4 from (1,1,2,2) c255.255.255.128"},
        {"part at float point",
         [&](Lumo::Graphics& g) {
             lib::draw_image_part_with_alpha(g, image.get(), HelperPointF(3.5f, 4), part, 128);
         },
         "blit_f dot at 3.5,4 from (1,1,2,2)"},
        {"part snapped",
         [&](Lumo::Graphics& g) {
             lib::draw_image_part_with_alpha(g, image.get(), HelperPointF(3.5f, 4.9f), part, 128,
                                             true);
         },
         "blit dot at 3,4 from (1,1,2,2) c255.255.255.128"},
        {"part unsnapped",
         [&](Lumo::Graphics& g) {
             lib::draw_image_part_with_alpha(g, image.get(), HelperPointF(3.5f, 4), part, 128,
                                             false);
         },
         "blit_f dot at 3.5,4 from (1,1,2,2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lumo::testing::RecordingImage target(100, 100);
        Lumo::Graphics g(&target);
        // An unusual colour, so that it would be noticed both if it leaked into the draw and if it
        // were not put back afterwards.
        g.set_color(Lumo::Color(1, 2, 3, 4));
        c.draw(g);
        const std::vector<std::string> calls = target.take();
        ASSERT_EQ(calls.size(), 1u);
        // A search from the end limited to position 0 is a test for the prefix: it returns 0 only
        // if the text starts with the expected call.
        EXPECT_EQ(calls[0].rfind(c.call, 0), 0u) << calls[0];
        // The alpha travels as white at 128, which leaves the image's own colours alone. This
        // check also covers the float draws, whose expected text above stops before the colour.
        EXPECT_NE(calls[0].find("c255.255.255.128 m0"), std::string::npos) << calls[0];
        EXPECT_EQ(g.get_color(), Lumo::Color(1, 2, 3, 4));
        EXPECT_FALSE(g.get_colorize_images());
    }

    // Without alpha: the context as it stands.
    Lumo::testing::RecordingImage target(100, 100);
    Lumo::Graphics g(&target);
    // The flag alone picks the path: true truncates to whole pixels, false passes the point on as
    // it is.
    lib::draw_image_snapped(g, image.get(), {3.5f, 4.9f}, true);
    lib::draw_image_snapped(g, image.get(), {3.5f, 4.9f}, false);
    const std::vector<std::string> calls = target.take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rfind("blit dot at 3,4 ", 0), 0u) << calls[0];
    EXPECT_EQ(calls[1].rfind("blit_f dot at 3.5,4.9 ", 0), 0u) << calls[1];
}

// For a look: a darkened box, a circle outline of four points and a triangle outline.
TEST_F(ImageHelpersTest, OutlinesAndDarkenedBoxPicture) {
    Lumo::MemoryImage frame;
    frame.Create(100, 100);
    Lumo::Graphics g(&frame);
    g.set_color(Lumo::Color(255, 255, 255, 255));
    // Opaque white all over, so an untouched pixel can be compared exactly.
    g.fill_rect(0, 0, 100, 100);
    const Lumo::Color before(9, 8, 7, 255);
    g.set_color(before);

    // Blending black at alpha 128 over white leaves 255 * 127 / 255 = 127, or 7F. The box includes
    // 70 and stops before 90, which the pixels at 69 and 90 confirm below.
    lib::darken_box(g, HelperBox(70, 70, 90, 90), 128);
    EXPECT_EQ(g.get_color(), before);
    lib::draw_circle_outline(g, {{50, 50}, 10}, Lumo::Color(200, 0, 0, 255), 4);
    EXPECT_EQ(g.get_color(), before);
    // Unlike the two calls before it, this one does not restore the colour, so a caller that draws
    // on must set its own.
    lib::draw_triangle_outline(g, {5, 5}, {25, 5}, {5, 25}, Lumo::Color(0, 0, 200, 255));
    EXPECT_EQ(g.get_color(), Lumo::Color(0, 0, 200, 255)); // left set
    EXPECT_TRUE(lumo_test::write_picture("outlines.png", frame));

    using lumo_test::pixel_at;
    auto red = [&](int x, int y) {
        return lumo_test::near_pixel(pixel_at(frame, x, y), 0xFFC80000u, 1);
    };
    auto blue = [&](int x, int y) {
        return lumo_test::near_pixel(pixel_at(frame, x, y), 0xFF0000C8u, 1);
    };
    // The four axis points of the circle, joined by lines; its centre untouched.
    for (auto [x, y] : {std::pair{60, 50}, {50, 60}, {40, 50}, {50, 40}})
        EXPECT_TRUE(red(x, y)) << x << "," << y;
    EXPECT_TRUE(red(55, 55)); // on the edge from (60, 50) to (50, 60)
    // One pixel beyond the tip at x = 60: the lines must not overshoot the radius.
    EXPECT_FALSE(red(61, 50));
    EXPECT_EQ(pixel_at(frame, 50, 50), 0xFFFFFFFFu);
    EXPECT_TRUE(blue(15, 5));
    EXPECT_TRUE(blue(5, 15));
    // The long side runs from (25, 5) to (5, 25), where x + y = 30.
    EXPECT_TRUE(blue(15, 15)); // on the hypotenuse
    // This point lies inside the triangle, since 10 + 10 is less than 30, and stays white: only
    // the sides are drawn.
    EXPECT_EQ(pixel_at(frame, 10, 10), 0xFFFFFFFFu);
    EXPECT_TRUE(lumo_test::near_pixel(pixel_at(frame, 80, 80), 0xFF7F7F7Fu, 2));
    EXPECT_EQ(pixel_at(frame, 69, 80), 0xFFFFFFFFu);
    EXPECT_EQ(pixel_at(frame, 90, 80), 0xFFFFFFFFu);
}

TEST(BlendColors, ChannelsTruncatedAndNonNumbersTakeTheFirstColour) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const Lumo::Color black(0, 0, 0, 0);
    const Lumo::Color white(255, 255, 255, 255);
    const Lumo::Color from(10, 20, 30, 40);
    // The truncation falls on the finished channel, not on the step: from 255 down by 127.5 gives
    // 127, where cutting the step first would give 128. It goes toward zero, so -127.5 becomes
    // -127. A factor outside 0 to 1 is reported but still used, hence 382 from 1.5. NaN and the
    // infinities return the first colour, and a finite result too large for an int stops at its
    // maximum, because converting it directly would be undefined.
    struct Case {
        const char* name;
        Lumo::Color from, to;
        float k;
        Lumo::Color expected;
        bool reported;
    } const cases[] = {
        {"half", black, white, 0.5f, {127, 127, 127, 127}, false},
        {"ends", from, white, 1, white, false},
        {"start", from, white, 0, from, false},
        {"downwards", white, black, 0.5f, {127, 127, 127, 127}, false},
        {"beyond one", black, white, 1.5f, {382, 382, 382, 382}, true},
        {"below zero", black, white, -0.5f, {-127, -127, -127, -127}, true},
        {"not a number", from, white, nan, from, true},
        {"infinite", from, white, infinity, from, true},
        {"minus infinite", from, white, -infinity, from, true},
        {"huge",
         black,
         white,
         1e30f,
         {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
          std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so a report from one cannot count for the next.
        zorva::testing::LogCapture log;
        const Lumo::Color got = lib::blend_colors(c.from, c.to, c.k);
        EXPECT_EQ(got, c.expected)
            << got.m_red << " " << got.m_green << " " << got.m_blue << " " << got.m_alpha;
        // NaN is reported by the same check, because each comparison with it is false.
        EXPECT_EQ(log.messages(), c.reported ? "EXPECT: 0 <= k && k <= 1\n" : "");
    }
}

TEST(WrapIndex, IntoTheHalfOpenRange) {
    // For the range 3 to 8 the length is 5: 100 is 97 above the low end, 97 % 5 = 2, so the result
    // is 5. Values below the low end count back from the top, 2 to 7 and 0 to 5. Plain unsigned
    // subtraction would go wrong there: 0 - 3 wraps round to 4294967293, whose remainder of 3
    // would give 6.
    struct Case {
        unsigned value, low, high, expected;
    } const cases[] = {
        {12, 3, 8, 7},  {5, 5, 5, 5},           {3, 3, 8, 3}, {7, 3, 8, 7},
        {8, 3, 8, 3},   {2, 3, 8, 7},           {1, 3, 8, 6}, {0, 3, 8, 5},
        {100, 3, 8, 5}, {4000000000u, 0, 3, 1}, {9, 8, 3, 9}, // no range
    };
    // An empty or reversed range returns the value itself, as 9 in 8 to 3 shows; a length of zero
    // could not be divided by.
    for (const Case& c : cases)
        EXPECT_EQ(lib::wrap_index(c.value, c.low, c.high), c.expected)
            << c.value << " in [" << c.low << ", " << c.high << ")";
}

} // namespace

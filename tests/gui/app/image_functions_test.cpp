// The image helpers: mirroring in place, the colour adjustment an object's drawing parameters
// ask for, and a frame drawn from the corners of a frame picture.
#include "gui/app/image_functions.h"

#include "lumo/gui/skin_fixture.h"
#include "lumo/picture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/images/MemoryImage.h"
#include "logic/objects/placement/ShapeQuad.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/spots/StringSpot.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using zorva::game::logic::ShapeQuad;

// Writes px row by row from the top left. It must hold no more than width × height values, since
// the loop goes by its length and checks nothing. The bits are written through a raw pointer, so
// the image has to be told of the change afterwards.
void fill(Lumo::MemoryImage& image, int width, int height, const std::vector<std::uint32_t>& px) {
    image.Create(width, height);
    std::uint32_t* bits = image.GetBits();
    for (std::size_t i = 0; i < px.size(); ++i)
        bits[i] = px[i];
    image.bits_changed();
}

// Returns a copy, so a result taken earlier does not change when the image does.
std::vector<std::uint32_t> pixels_of(Lumo::MemoryImage& image) {
    const std::uint32_t* bits = image.GetBits();
    return {bits, bits + image.pixel_count()};
}

// The steps work on one image in turn, each starting from the last one's result. With three rows
// and three columns the middle pixel has to stay put, which shows up a middle row or column
// swapped twice.
TEST(MirrorImage, BothFlagsTurnTheImageByHalfATurnAndNoneChangesNothing) {
    const win::testing::Sandbox sandbox;
    Lumo::MemoryImage image;
    const std::vector<std::uint32_t> original = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    fill(image, 3, 3, original);
    // Read after fill, whose own announcement must not be counted.
    const std::int32_t changes = image.m_change_count;
    zorva::game::mirror_image(image, false, false);
    EXPECT_EQ(pixels_of(image), original);
    zorva::game::mirror_image(image, true, true);
    EXPECT_EQ(pixels_of(image), (std::vector<std::uint32_t>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(image.m_change_count, changes) << "no change is announced";
    // From 9 8 7 / 6 5 4 / 3 2 1 the first flag reverses each row. The second flag then swaps the
    // top and bottom rows, which brings back the original.
    zorva::game::mirror_image(image, true, false);
    EXPECT_EQ(pixels_of(image), (std::vector<std::uint32_t>{7, 8, 9, 4, 5, 6, 1, 2, 3}));
    zorva::game::mirror_image(image, false, true);
    EXPECT_EQ(pixels_of(image), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(AdjustImageColors, EachParameterDoesItsOwnPart) {
    const win::testing::Sandbox sandbox;
    constexpr std::uint32_t red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF;
    const std::vector<std::uint32_t> primaries = {red, green, blue, 0x80102030};
    // A case changes one parameter from its default through a lambda without captures, which
    // converts to the plain function pointer.
    struct Case {
        const char* name;
        void (*set)(ShapeQuad&);
        std::vector<std::uint32_t> source;
        std::vector<std::uint32_t> expected; // empty: every pixel grey, checked below
    };
    // Alpha -1 takes 0xFF down to 0 and leaves the colour bits alone. In the brightness case 0x64
    // is 100 and 0xE3 is 227, which is 100 + 0.5 × 255 with the fraction dropped.
    const Case cases[] = {
        {"neutral", [](ShapeQuad&) {}, primaries, primaries},
        // New red is the old blue, new green the old red, new blue the old green.
        {"hue 2/3",
         [](ShapeQuad& p) { p.m_hue = 2.0f / 3.0f; },
         {red, green, blue},
         {green, blue, red}},
        {"saturation -1", [](ShapeQuad& p) { p.m_saturation = -1; }, primaries, {}},
        {"alpha -1",
         [](ShapeQuad& p) { p.m_image_alpha_k = -1; },
         {red, 0xFF123456},
         {0x00FF0000, 0x00123456}},
        {"brightness 0.5", [](ShapeQuad& p) { p.m_brightness = 0.5f; }, {0xFF646464}, {0xFFE3E3E3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeQuad params;
        c.set(params);
        Lumo::MemoryImage source;
        // The pixels form a single row, as wide as the case has values.
        fill(source, static_cast<int>(c.source.size()), 1, c.source);
        zorva::game::ImageRef adjusted = zorva::game::adjust_image_colors(source, params, true);
        ASSERT_TRUE(adjusted);
        // This holds for the neutral case too: a copy comes back even when there is nothing to
        // adjust.
        EXPECT_NE(adjusted.memory.get(), &source) << "a new image";
        const std::vector<std::uint32_t> out = pixels_of(*adjusted.memory);
        EXPECT_EQ(pixels_of(source), c.source) << "the source is left alone";
        if (!c.expected.empty()) {
            EXPECT_EQ(out, c.expected);
        } else {
            // Full desaturation is checked by its rule, equal channels, and not by exact greys, so
            // the test does not fix how the channels are weighted.
            for (const std::uint32_t p : out) {
                const Lumo::Color colour(p);
                EXPECT_EQ(colour.m_red, colour.m_green) << std::hex << p;
                EXPECT_EQ(colour.m_green, colour.m_blue) << std::hex << p;
            }
        }
        // Only the neutral case expects its own source back. The saturation case has an empty
        // list, which differs from its source, so it rightly counts as not neutral.
        EXPECT_EQ(zorva::game::color_params_neutral(params, true), c.expected == c.source);
    }
}

// The last argument decides whether the mirror flags count. Without it a flag leaves the
// parameters neutral and the pixels in order; with it the two pixels change places.
TEST(AdjustImageColors, MirroringCountsOnlyWhenAskedFor) {
    const win::testing::Sandbox sandbox;
    Lumo::MemoryImage source;
    fill(source, 2, 1, {0xFF000001, 0xFF000002});
    ShapeQuad params;
    params.m_reflected_hor = true;
    EXPECT_TRUE(zorva::game::color_params_neutral(params, false));
    EXPECT_FALSE(zorva::game::color_params_neutral(params, true));
    // The temporary ImageRef lives until the end of the full expression, long enough for pixels_of
    // to copy the pixels out.
    EXPECT_EQ(pixels_of(*zorva::game::adjust_image_colors(source, params, false).memory),
              (std::vector<std::uint32_t>{0xFF000001, 0xFF000002}));
    EXPECT_EQ(pixels_of(*zorva::game::adjust_image_colors(source, params, true).memory),
              (std::vector<std::uint32_t>{0xFF000002, 0xFF000001}));
}

// An image without pixels has no averages to divide out: zeros, and an empty copy.
TEST(AdjustImageColors, AnImageWithoutPixelsGivesZerosAndAnEmptyCopy) {
    const win::testing::Sandbox sandbox;
    Lumo::MemoryImage empty;
    empty.Create(0, 0);
    const zorva::game::ImageColorStatistics statistics = zorva::game::image_color_statistics(empty);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(statistics.min[k], 0.0f);
        EXPECT_EQ(statistics.max[k], 0.0f);
        EXPECT_EQ(statistics.average[k], 0.0f);
    }
    ShapeQuad params;
    // Contrast is measured from the image's mean grey, so a value other than 0 brings in the
    // average of an image that has no pixels to average.
    params.m_contrast = 1;
    zorva::game::ImageRef adjusted = zorva::game::adjust_image_colors(empty, params, true);
    ASSERT_TRUE(adjusted);
    EXPECT_EQ(adjusted.memory->pixel_count(), 0u);
}

TEST(AdjustImageColors, ContrastMovesChannelsAwayFromTheImagesMeanGrey) {
    const win::testing::Sandbox sandbox;
    Lumo::MemoryImage source;
    fill(source, 2, 1, {0xFF646464, 0xFFC8C8C8}); // 100 and 200: the mean grey is 150
    const zorva::game::ImageColorStatistics statistics =
        zorva::game::image_color_statistics(source);
    // The pixels are grey, so the three channels agree and each statistic can be checked on a
    // different one.
    EXPECT_EQ(statistics.min[0], 100.0f);
    EXPECT_EQ(statistics.max[1], 200.0f);
    EXPECT_EQ(statistics.average[2], 150.0f);
    ShapeQuad params;
    // A contrast of 0.5 stretches the distance from the mean by 1.5: 150 - 50 × 1.5 = 75 and 150 +
    // 50 × 1.5 = 225.
    params.m_contrast = 0.5f;
    EXPECT_EQ(pixels_of(*zorva::game::adjust_image_colors(source, params, true).memory),
              (std::vector<std::uint32_t>{0xFF4B4B4B, 0xFFE1E1E1})); // 75 and 225
}

// A frame picture of four coloured quarters: a smaller frame takes each corner's part.
TEST(DrawImageCorners, ASmallerFrameIsDrawnFromThePicturesCorners) {
    const win::testing::Sandbox sandbox;
    constexpr std::uint32_t quarters[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
    Lumo::MemoryImage frame;
    frame.Create(16, 16);
    std::uint32_t* bits = frame.GetBits();
    // The index adds 2 for the lower half and 1 for the right half, so x = 9, y = 3 gives quarter
    // 1 and x = 9, y = 12 gives quarter 3.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            bits[y * 16 + x] = quarters[(y >= 8) * 2 + (x >= 8)];
    frame.bits_changed();

    Lumo::MemoryImage target;
    target.Create(20, 12);
    target.clear();
    {
        Lumo::Graphics g(&target);
        // Only the width is too large, 17 against 16, while the height of 6 would fit. One side is
        // enough to stop the drawing.
        zorva::game::draw_image_corners(g, &frame, Lumo::Rect(0, 0, 17, 6));
    }
    for (std::uint32_t p : pixels_of(target))
        ASSERT_EQ(p >> 24, 0u) << "a rectangle wider than the picture draws nothing";

    {
        // The target can be used again without clearing, as the loop above has shown it to be
        // still empty.
        Lumo::Graphics g(&target);
        zorva::game::draw_image_corners(g, &frame, Lumo::Rect(4, 3, 10, 6));
    }
    lumo_test::write_picture("image_corners.png", target);
    // Top-left 5 × 3 at (4, 3), top-right from (9, 3), bottom-left from (4, 6), bottom-right
    // from (9, 6); nothing outside the 10 × 6 rectangle.
    struct Probe {
        int x, y;
        std::uint32_t colour;
    };
    // Each quarter is probed at two opposite corners of its 5 × 3 part. The last four points lie
    // one pixel outside the left, right, bottom and top sides: the rectangle covers x from 4 to 13
    // and y from 3 to 8.
    const Probe probes[] = {
        {4, 3, quarters[0]}, {8, 5, quarters[0]}, {9, 3, quarters[1]}, {13, 5, quarters[1]},
        {4, 6, quarters[2]}, {8, 8, quarters[2]}, {9, 6, quarters[3]}, {13, 8, quarters[3]},
        {3, 3, 0},           {14, 3, 0},          {4, 9, 0},           {4, 2, 0}};
    // An opaque blit may lose a step in a channel.
    for (const Probe& p : probes)
        EXPECT_TRUE(lumo_test::near_pixel(lumo_test::pixel_at(target, p.x, p.y), p.colour, 1))
            << p.x << "," << p.y << ": " << std::hex << lumo_test::pixel_at(target, p.x, p.y);
}

} // namespace

namespace {

class TextImages : public lumo_test::SkinTest {
protected:
    // The font file is copied and the language skin loaded before the font is asked for. The
    // caller holds the returned pointer for as long as the raw pointer from get() is in use.
    std::shared_ptr<Lumo::ImageFont> font() {
        copy_font();
        language_skin();
        return zorva::lumo::skin().load_image_font("data/fonts/dejavu_sans_16.txt");
    }
    // Counts the pixels that are not fully transparent in the columns from x0 up to but not
    // including x1, over the full height. The colour itself plays no part, and x1 must not exceed
    // the image's width.
    static int count_coloured(Lumo::MemoryImage& image, int x0, int x1) {
        int count = 0;
        for (int y = 0; y < image.get_height(); ++y)
            for (int x = x0; x < x1; ++x)
                count += (lumo_test::pixel_at(image, x, y) >> 24) != 0;
        return count;
    }
};

TEST_F(TextImages, ATextImageIsExactlyTheStringSpotsSize) {
    const std::shared_ptr<Lumo::ImageFont> text_font = font();
    ASSERT_NE(text_font, nullptr);
    const std::shared_ptr<Lumo::MemoryImage> image =
        zorva::game::make_text_image(text_font.get(), L"Hello", Lumo::Color(255, 0, 0));
    // A spot with the same font and text gives the expected size, so the test needs no pixel
    // numbers that depend on the font.
    zorva::lumo::StringSpot spot;
    spot.set_font(text_font.get());
    spot.set_text(L"Hello");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->get_width(), spot.text_size().width);
    EXPECT_EQ(image->get_height(), spot.text_size().height);
    EXPECT_GT(count_coloured(*image, 0, image->get_width()), 20) << "the text is in it";
    EXPECT_EQ(count_coloured(*image, 0, 5), 0) << "inside the spot's margin";
}

TEST_F(TextImages, ClippedDrawsStayInsideTheClip) {
    const std::shared_ptr<Lumo::ImageFont> text_font = font();
    Lumo::MemoryImage picture;
    picture.Create(10, 10);
    std::uint32_t* bits = picture.GetBits();
    for (int i = 0; i < 100; ++i)
        bits[i] = 0xFF00FF00;
    picture.bits_changed();
    Lumo::MemoryImage target;
    target.Create(100, 30);
    target.clear();
    {
        Lumo::Graphics g(&target);
        // The picture is 10 wide and the clip 5, so columns 5 to 9 must stay empty. The text
        // starts at x = 20 under a clip reaching to x = 49, and eight wide letters are used so
        // that there is something beyond it to cut off.
        zorva::game::draw_image_clipped(g, Lumo::Rect(0, 0, 5, 30), &picture, {0.0f, 0.0f});
        zorva::game::draw_text_clipped(g, L"WWWWWWWW", {20, 20}, text_font.get(),
                                       Lumo::Color(255, 255, 255), Lumo::Rect(20, 0, 30, 30));
        // The font and the clip are given with the call, so neither may remain set on the caller's
        // context.
        EXPECT_EQ(g.get_font(), nullptr) << "the context itself is left as it was";
    }
    lumo_test::write_picture("clipped_draws.png", target);
    EXPECT_GT(count_coloured(target, 0, 5), 0);
    EXPECT_EQ(count_coloured(target, 5, 20), 0) << "the picture's rest is cut off";
    EXPECT_GT(count_coloured(target, 20, 50), 20);
    EXPECT_EQ(count_coloured(target, 50, 100), 0) << "the text's rest is cut off";
}

} // namespace

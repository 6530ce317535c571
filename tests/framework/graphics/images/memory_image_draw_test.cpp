/*
 * Checks software drawing into MemoryImage by comparing exact 32-bit ARGB pixel words, so a
 * rounding change of one in one channel fails a test. The fixture helpers load an image with known
 * words, a test draws on it, and the result is read back as a whole buffer, a single pixel or the
 * set of changed points. The last integer of the drawing calls is the mode: 0 blends and 1 adds,
 * while 2 draws nothing for slanted lines and plain blits but is ignored by fills. Images are
 * local to each test, so the order of calls matters only within a test, where some steps draw on
 * what earlier ones left.
 */
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"

#include "framework/graphics/images/test_services.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace Lumo {
namespace {

using testing::TestServices;
using Pixels = std::vector<std::uint32_t>;
using Points = std::set<std::pair<int, int>>;

const Color k_white(255, 255, 255, 255);

class MemoryDrawTest : public ::testing::Test {
protected:
    static void fill(MemoryImage& image, std::int32_t width, std::int32_t height,
                     std::uint32_t word) {
        // The vector dies when this helper returns, so the image must not depend on this pointer
        // afterwards.
        const Pixels pixels(static_cast<std::size_t>(width * height), word);
        image.set_bits(pixels.data(), width, height, true);
    }
    // Only a pointer is passed on, so pixels must hold at least width * height words in row order.
    static void set(MemoryImage& image, std::int32_t width, std::int32_t height,
                    const Pixels& pixels) {
        image.set_bits(pixels.data(), width, height, true);
    }
    // Copies exactly pixel_count() words, which leaves out the guard word that follows the last
    // pixel.
    static Pixels pixels(MemoryImage& image) {
        return Pixels(image.GetBits(), image.GetBits() + image.pixel_count());
    }
    // There is no bounds check: an x outside the row silently reads a pixel of a neighbouring row.
    static std::uint32_t at(MemoryImage& image, int x, int y) {
        return image.GetBits()[y * image.get_width() + x];
    }
    // The pixels that differ from the background.
    static Points changed(MemoryImage& image, std::uint32_t background) {
        // A set makes the drawing order irrelevant, so a line drawn from either end can share one
        // expected list. A pixel overwritten with the background value is not reported.
        Points points;
        for (int y = 0; y < image.get_height(); ++y)
            for (int x = 0; x < image.get_width(); ++x)
                if (at(image, x, y) != background)
                    points.insert({x, y});
        return points;
    }

    // As a fixture member it is built before the test body creates its images and destroyed after
    // they are gone.
    TestServices m_services;
};

TEST_F(MemoryDrawTest, FillsWriteOrBlend) {
    MemoryImage image;
    fill(image, 4, 3, 0);
    image.fill_rect(Rect(0, 0, 2, 1), k_white, 0);
    // Half-transparent red over an empty pixel takes the blending path: alpha becomes 0x80 and red
    // ends at 0xFE, while the opaque white fill above stores 0xFF exactly.
    image.fill_rect(Rect(0, 1, 1, 1), Color(255, 0, 0, 128), 0);
    image.fill_rect(Rect(3, 2, 5, 5), Color(1, 2, 3), 2); // the mode is ignored; bounded
    EXPECT_EQ(pixels(image),
              (Pixels{0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0x80FE0000, 0, 0, 0, 0, 0, 0, 0xFF010203}));
    // The image has 4 * 3 = 12 pixels, so index 12 is the word just past them; it shows that the
    // oversized rectangle did not write beyond the buffer.
    EXPECT_EQ(image.GetBits()[12], MemoryImage::k_guard_word);
}

TEST_F(MemoryDrawTest, OutlineOfTheContextCoversOneMorePixelEachWay) {
    MemoryImage image;
    fill(image, 20, 20, 0);
    Graphics g(&image);
    g.set_color(k_white);
    g.draw_rect(0, 0, 10, 5);
    const Points points = changed(image, 0);
    // A 10 by 5 rectangle outlines 11 by 6 pixels: two full rows of 11, plus two columns of 4
    // between them, 30 in total.
    EXPECT_EQ(points.size(), 2u * 11 + 2 * 4);
    EXPECT_TRUE(points.count({10, 5}));
    EXPECT_FALSE(points.count({11, 5}));
    EXPECT_FALSE(points.count({5, 2}));
}

// Exact halfway points go to the row or column nearer the end with the smaller main-axis
// coordinate, whichever end is given first. From (0,0) to (4,2), y is 0.5 at x = 1 and stays 0;
// from (0,4) to (4,2), y is 3.5 at x = 1 and stays 4.
TEST_F(MemoryDrawTest, BresenhamPixels) {
    struct Case {
        double x1, y1, x2, y2;
        Points expected;
    };
    const Case cases[] = {
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {4, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {0, 0, 2, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},
        {0, 4, 4, 2, {{0, 4}, {1, 4}, {2, 3}, {3, 3}, {4, 2}}},
        {2, 0, 0, 4, {{2, 0}, {2, 1}, {1, 2}, {1, 3}, {0, 4}}},
        {0, 0, 6, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}}},
        {1, 1, 5, 5, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
    };
    for (const Case& c : cases) {
        MemoryImage image;
        fill(image, 8, 8, 0xFF000000);
        image.draw_line(c.x1, c.y1, c.x2, c.y2, k_white, 0);
        EXPECT_EQ(changed(image, 0xFF000000), c.expected)
            << c.x1 << ',' << c.y1 << " to " << c.x2 << ',' << c.y2;
        for (const auto& [x, y] : c.expected)
            EXPECT_EQ(at(image, x, y), 0xFFFEFEFEu); // 255 is written as 254
    }
}

TEST_F(MemoryDrawTest, StraightLinesAreFillsAndModesOfSlantedLines) {
    MemoryImage image;
    fill(image, 6, 6, 0xFF0000FF);
    image.draw_line(4.7, 1, 1.2, 1, k_white, 2); // horizontal: a fill, whatever the mode
    // Fractional ends are truncated and both end pixels are included: 5 down to 3.9 covers rows 3
    // to 5, as 4.7 to 1.2 covers columns 1 to 4 above.
    image.draw_line(0, 5, 0, 3.9, k_white, 2);
    EXPECT_EQ(changed(image, 0xFF0000FF),
              (Points{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {0, 3}, {0, 4}, {0, 5}}));
    EXPECT_EQ(at(image, 1, 1), 0xFFFFFFFFu);

    fill(image, 6, 6, 0xFF0000FF);
    image.draw_line(0, 0, 5, 3, k_white, 2);
    // The smooth line draws nothing in mode 1, unlike draw_line, which adds in that mode below.
    image.draw_line_smooth(0, 0, 5, 3, k_white, 1);
    EXPECT_TRUE(changed(image, 0xFF0000FF).empty());

    // The two calls above changed nothing, so this still blends over the opaque blue background.
    image.draw_line(0, 0, 2, 1, Color(255, 0, 0, 128), 0);
    EXPECT_EQ(at(image, 0, 0), 0xFF7F007Fu);

    // Adding lines saturate and force alpha to 0xFF: red 100 + 200 is capped at 255. With alpha
    // 128 the source is halved first, giving red 100 + 100 = 200 (0xC8) and green 10 / 2 = 5.
    fill(image, 6, 6, 0x40640000);
    image.draw_line(0, 0, 2, 1, Color(200, 0, 0), 1);
    image.draw_line(0, 2, 2, 3, Color(200, 10, 0, 128), 1);
    EXPECT_EQ(at(image, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(at(image, 0, 2), 0xFFC80500u);
}

// The second case is the first with x and y swapped, covering both main axes. With a slope of 1/4
// the share moves by 64 per step between two adjacent pixels, whose sum stays 255: 191 and 64,
// then 127 and 128. The far end gets only 63.
TEST_F(MemoryDrawTest, AntiAliasedIntensities) {
    struct Case {
        double x1, y1, x2, y2;
        std::vector<std::pair<std::pair<int, int>, std::uint32_t>> coverage;
    };
    const Case cases[] = {
        {0,
         0,
         4,
         1,
         {{{0, 0}, 255},
          {{1, 0}, 191},
          {{1, 1}, 64},
          {{2, 0}, 127},
          {{2, 1}, 128},
          {{3, 0}, 63},
          {{3, 1}, 192},
          {{4, 1}, 63}}},
        {0,
         0,
         1,
         4,
         {{{0, 0}, 255},
          {{0, 1}, 191},
          {{1, 1}, 64},
          {{0, 2}, 127},
          {{1, 2}, 128},
          {{0, 3}, 63},
          {{1, 3}, 192},
          {{1, 4}, 63}}},
    };
    for (const Case& c : cases) {
        MemoryImage image;
        fill(image, 6, 6, 0xFF000000);
        image.draw_line_smooth(c.x1, c.y1, c.x2, c.y2, k_white, 0);
        Points expected;
        for (const auto& [point, coverage] : c.coverage) {
            expected.insert(point);
            // The background is black, so only the scaled white remains: coverage 64 gives 255 *
            // 64 >> 8 = 63, and full coverage gives 254.
            const std::uint32_t v = 255 * coverage >> 8;
            EXPECT_EQ(at(image, point.first, point.second), 0xFF000000 | v << 16 | v << 8 | v)
                << point.first << ',' << point.second;
        }
        EXPECT_EQ(changed(image, 0xFF000000), expected);
    }
}

TEST_F(MemoryDrawTest, AntiAliasedNeighbourStaysInsideTheImage) {
    MemoryImage image;
    fill(image, 8, 8, 0xFF000000);
    // x reaches column 0 while stepping left: its neighbour would be column -1.
    image.draw_line_smooth(1.9, 0.9, 0, 6, k_white, 0);
    // Rows are contiguous, so column -1 of row 1 is the same word as column 7 of row 0. The loop
    // below catches the same wrap in other rows.
    EXPECT_EQ(at(image, 7, 0), 0xFF000000u);
    for (const auto& [x, y] : changed(image, 0xFF000000))
        EXPECT_LE(x, 1) << x << ',' << y;
}

TEST_F(MemoryDrawTest, CoverageSpans) {
    MemoryImage image;
    fill(image, 4, 2, 0xFF000000);
    std::int32_t spans[] = {1, 0, 3};
    // Rows of coverage are four bytes wide, and the span picks row 1, columns 0 to 2. The 9s lie
    // outside it; using one would leave a visible 255 * 9 >> 8 = 8.
    const std::uint8_t coverage[] = {9, 9, 9, 9, 255, 0, 128, 9};
    image.fill_spans_coverage(spans, 1, k_white, 0, coverage, 0, 0, 4, 0);
    EXPECT_EQ(pixels(image), (Pixels{0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFFFEFEFE,
                                     0xFF000000, 0xFF7F7F7F, 0xFF000000}));
}

TEST_F(MemoryDrawTest, PlainBlitCases) {
    MemoryImage source;
    set(source, 4, 1, {0xFFFF0000, 0x00123456, 0x80FFFFFF, 0xFF00FF00});
    MemoryImage dest;
    // An opaque destination and white: the run-length path.
    fill(dest, 4, 1, 0xFF000000);
    dest.blit(&source, 0, 0, Rect(0, 0, 4, 1), k_white, 0);
    EXPECT_EQ(pixels(dest), (Pixels{0xFFFF0000, 0xFF000000, 0xFF7F7F7F, 0xFF00FF00}));
    // Drawing marks the source image, not just the destination.
    EXPECT_TRUE(source.m_drawn);

    // A destination with alpha: the normal blend with destination alpha, opaque pixels too.
    fill(dest, 4, 1, 0);
    dest.blit(&source, 0, 0, Rect(0, 0, 4, 1), k_white, 0);
    EXPECT_EQ(pixels(dest), (Pixels{0xFFFE0000, 0, 0x80FEFEFE, 0xFF00FE00}));

    MemoryImage white;
    fill(white, 1, 1, 0xFFFFFFFF);
    fill(dest, 2, 1, 0xFF000000);
    // Whole words are compared because tinting rounds unevenly: a factor of 128 leaves blue at
    // 0x7E here but at 0x7F in the next call.
    dest.blit(&white, 0, 0, Rect(0, 0, 1, 1), Color(128, 128, 128), 0);
    dest.blit(&white, 1, 0, Rect(0, 0, 1, 1), Color(255, 0, 128), 0);
    EXPECT_EQ(pixels(dest), (Pixels{0xFF7E7F7E, 0xFFFD007F}));

    // Clipped to the destination, the source moving with the cut; mode 2 draws nothing.
    fill(dest, 3, 1, 0xFF000000);
    // Columns 0 and 1 of the source are cut off, so its half-transparent white lands at x = 0 and
    // green at x = 1; x = 2 is past the source and stays black.
    dest.blit(&source, -2, 0, Rect(0, 0, 4, 1), k_white, 0);
    dest.blit(&source, 0, 0, Rect(0, 0, 4, 1), k_white, 2);
    EXPECT_EQ(pixels(dest), (Pixels{0xFF7F7F7F, 0xFF00FF00, 0xFF000000}));
}

TEST_F(MemoryDrawTest, MirroredRowsAreReversed) {
    MemoryImage source;
    Pixels opaque;
    for (std::uint32_t i = 1; i <= 6; ++i)
        opaque.push_back(0xFF000000 | i);
    set(source, 3, 2, opaque);
    MemoryImage dest;
    fill(dest, 3, 2, 0xFF000000);
    dest.blit_mirror(&source, 0, 0, Rect(0, 0, 3, 2), k_white, 0);
    EXPECT_EQ(pixels(dest),
              (Pixels{0xFF000003, 0xFF000002, 0xFF000001, 0xFF000006, 0xFF000005, 0xFF000004}));
}

// Red is 100 in the destination and 200 in the source. Opaque, the sum 300 is capped at 255;
// halved by alpha 128 from either the pixel or the colour, it is 100 + 100 = 200. Alpha stays
// 0x40, unlike with adding lines.
TEST_F(MemoryDrawTest, AdditiveBlitSaturatesAndKeepsTheDestinationAlpha) {
    MemoryImage opaque;
    fill(opaque, 1, 1, 0xFFC80000);
    MemoryImage translucent;
    set(translucent, 2, 1, {0x80C80000, 0xFF000000});
    MemoryImage dest;
    fill(dest, 3, 1, 0x40640000);
    dest.blit(&opaque, 0, 0, Rect(0, 0, 1, 1), k_white, 1);
    dest.blit(&translucent, 1, 0, Rect(0, 0, 1, 1), k_white, 1);
    dest.blit(&opaque, 2, 0, Rect(0, 0, 1, 1), Color(255, 255, 255, 128), 1);
    EXPECT_EQ(pixels(dest), (Pixels{0x40FF0000, 0x40C80000, 0x40C80000}));
}

TEST_F(MemoryDrawTest, PalettizedSourceDrawsLikeItsTwin) {
    Pixels words;
    // Alpha cycles through clear, half and opaque, so one image exercises all three. The largest
    // colour, 23 * 0x0A0B0C = 0xE6FE14, fits in 24 bits and never disturbs the alpha.
    for (std::uint32_t i = 0; i < 24; ++i)
        words.push_back((i % 4 == 0   ? 0u
                         : i % 4 == 1 ? 0x80000000u
                                      : 0xFF000000u) |
                        (i * 0x0A0B0C));
    const Color colours[] = {k_white, Color(128, 128, 128, 200), Color(255, 40, 90, 255)};
    for (const Color& colour : colours) {
        for (std::int32_t mode : {0, 1}) {
            for (bool mirror : {false, true}) {
                MemoryImage bits;
                set(bits, 6, 4, words);
                MemoryImage palettized;
                set(palettized, 6, 4, words);
                // Without a successful conversion the comparison would be between two ordinary
                // images and prove nothing.
                ASSERT_TRUE(palettized.palettize());
                for (std::uint32_t background : {0x00000000u, 0xFF203040u, 0x80402010u}) {
                    MemoryImage a;
                    fill(a, 7, 5, background);
                    MemoryImage b;
                    fill(b, 7, 5, background);
                    if (mirror) {
                        // The source rectangle starts at column 1 and the target at (1, 1), so
                        // offset mistakes show; the 7 by 5 destination leaves a border on the
                        // left, top and right.
                        a.blit_mirror(&bits, 1, 1, Rect(1, 0, 5, 4), colour, mode);
                        b.blit_mirror(&palettized, 1, 1, Rect(1, 0, 5, 4), colour, mode);
                    } else {
                        a.blit(&bits, 1, 1, Rect(1, 0, 5, 4), colour, mode);
                        b.blit(&palettized, 1, 1, Rect(1, 0, 5, 4), colour, mode);
                    }
                    EXPECT_EQ(pixels(a), pixels(b)) << mode << mirror << background;
                    // Two blits that both drew nothing would also compare equal; this rules that
                    // out.
                    EXPECT_NE(pixels(a), Pixels(35, background));
                }
                EXPECT_EQ(palettized.m_bits, nullptr); // read in place, not converted
            }
        }
    }
}

TEST_F(MemoryDrawTest, NonMemorySourcesDrawNothing) {
    Image other;
    // A real size keeps the source from being rejected merely for being empty, so its type is what
    // decides.
    other.m_width = 2;
    other.m_height = 2;
    MemoryImage dest;
    fill(dest, 2, 2, 0xFF000000);
    dest.blit(&other, 0, 0, Rect(0, 0, 2, 2), k_white, 0);
    dest.blit_f(&other, 0, 0, Rect(0, 0, 2, 2), Rect(0, 0, 2, 2), k_white, 0);
    dest.blit_stretched(&other, Rect(0, 0, 2, 2), Rect(0, 0, 2, 2), Rect(0, 0, 2, 2), k_white, 0,
                        false);
    EXPECT_EQ(pixels(dest), Pixels(4, 0xFF000000));
}

} // namespace
} // namespace Lumo

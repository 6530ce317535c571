/*
 * Draws small images with MemoryImage's sub-pixel, rotated and stretched blits and compares the
 * pixels read back with exact words. The tests fill a source and a destination through the
 * fixture, make one or more draws, then read the destination with GetBits. The geometry helpers,
 * which map clips to source rectangles and bound rotated images, are called directly and checked
 * on their own numbers. Exact words matter because the blending loses a step or two of brightness,
 * and a change in rounding shows up here first.
 */
#include "framework/graphics/images/MemoryImage.h"

#include "framework/graphics/images/test_services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace Lumo {
namespace {

using testing::TestServices;
using Pixels = std::vector<std::uint32_t>;

// Fully opaque white leaves the source colours unmodulated; the fast stretch draws nothing with
// alpha 254 instead of 255.
const Color k_stretch_white(255, 255, 255, 255);

class MemoryStretchTest : public ::testing::Test {
protected:
    // The pixel vector dies when this returns, yet the tests go on reading the image, so they rely
    // on set_bits keeping its own copy. width * height is multiplied as 32-bit before the cast,
    // which is ample for these sizes.
    static void fill(MemoryImage& image, std::int32_t width, std::int32_t height,
                     std::uint32_t word) {
        const Pixels pixels(static_cast<std::size_t>(width * height), word);
        image.set_bits(pixels.data(), width, height, true);
    }
    // Rows lie one after another without padding, so pixel (x, y) is word y * width + x. There is
    // no range check: callers must stay inside the image.
    static std::uint32_t at(MemoryImage& image, int x, int y) {
        return image.GetBits()[y * image.get_width() + x];
    }

    // Lives in the fixture so that it exists before the images a test body makes and outlives
    // them.
    TestServices m_services;
};

TEST_F(MemoryStretchTest, SubPixelBlitAtAWholePosition) {
    MemoryImage source;
    fill(source, 10, 10, 0xFFFFFFFF);
    MemoryImage dest;
    fill(dest, 12, 12, 0);
    dest.blit_f(&source, 0, 0, Rect(0, 0, 10, 10), Rect(0, 0, 12, 12), k_stretch_white, 0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            // Column 0, column 9 and row 9 stay untouched even at a whole position, so a 10 by 10
            // source writes 8 columns and 9 rows. White comes out as 0xFD in each colour channel,
            // while alpha reaches 0xFF.
            const bool written = x >= 1 && x <= 8 && y <= 8;
            EXPECT_EQ(at(dest, x, y), written ? 0xFFFDFDFDu : 0u) << x << ',' << y;
        }
    EXPECT_TRUE(source.m_drawn);
}

TEST_F(MemoryStretchTest, RotatedBlitModesAndForms) {
    MemoryImage source;
    fill(source, 4, 4, 0xFF640000);
    MemoryImage dest;
    fill(dest, 6, 6, 0x80640000);
    // Any mode but 0 draws additively and keeps the destination alpha.
    dest.blit_f(&source, 0, 0, Rect(0, 0, 4, 4), Rect(0, 0, 6, 6), k_stretch_white, 2);
    EXPECT_EQ(at(dest, 1, 0), 0x80C70000u); // 100 + (100 · 254 >> 8)
    EXPECT_EQ(at(dest, 0, 0), 0x80640000u);

    // A turned image stays inside its bounds, and a palettized source draws the same.
    Pixels words;
    for (std::uint32_t i = 0; i < 64; ++i)
        words.push_back((i % 3 ? 0xFF000000u : 0x80000000u) | i * 0x030201);
    MemoryImage bits;
    bits.set_bits(words.data(), 8, 8, true);
    MemoryImage palettized;
    palettized.set_bits(words.data(), 8, 8, true);
    ASSERT_TRUE(palettized.palettize());
    for (double angle : {0.3, std::numbers::pi / 2, 2.5, -1.0}) {
        MemoryImage a;
        fill(a, 24, 24, 0x40102030);
        MemoryImage b;
        fill(b, 24, 24, 0x40102030);
        const Color colour(200, 100, 50, 180);
        a.blit_rotated(&bits, 8, 8, Rect(0, 0, 8, 8), Rect(0, 0, 24, 24), colour, 0, angle, 4, 4);
        b.blit_rotated(&palettized, 8, 8, Rect(0, 0, 8, 8), Rect(0, 0, 24, 24), colour, 0, angle, 4,
                       4);
        // 576 is 24 * 24, the whole destination, so a stray write far from the turned image would
        // fail too.
        EXPECT_EQ(Pixels(a.GetBits(), a.GetBits() + 576), Pixels(b.GetBits(), b.GetBits() + 576));
        DoubleRect box;
        ASSERT_TRUE(MemoryImage::rotated_bounds(8, 8, 8, 8, Rect(0, 0, 24, 24), angle, box, 4, 4));
        int written = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                if (at(a, x, y) != 0x40102030) {
                    ++written;
                    // The box has fractional edges, so a pixel that it covers in part may be
                    // written: the lower bounds are rounded down and the upper ones compared as
                    // they are.
                    EXPECT_GE(x, std::floor(box.m_x));
                    EXPECT_LT(x, box.m_x + box.m_width);
                    EXPECT_GE(y, std::floor(box.m_y));
                    EXPECT_LT(y, box.m_y + box.m_height);
                }
        // Keeps the bounds checks above from passing on an empty drawing; the unturned image has
        // 64 pixels.
        EXPECT_GT(written, 20) << angle;
    }
}

TEST_F(MemoryStretchTest, RotatedBoundsAndStretchMapping) {
    DoubleRect box;
    // A quarter turn about the top left corner takes (x, y) to (y, -x). The far corner (10, 20)
    // lands on (20, -10), which gives a box from (0, -10) that is 20 wide and 10 high.
    ASSERT_TRUE(MemoryImage::rotated_bounds(0, 0, 10, 20, Rect(-100, -100, 200, 200),
                                            std::numbers::pi / 2, box, 0, 0));
    EXPECT_NEAR(box.m_x, 0, 1e-9);
    EXPECT_NEAR(box.m_y, -10, 1e-9);
    EXPECT_NEAR(box.m_width, 20, 1e-9);
    EXPECT_NEAR(box.m_height, 10, 1e-9);
    // The same box ends at x 20 and y 0, so a clip starting at (50, 50) misses it and the result
    // is false.
    EXPECT_FALSE(MemoryImage::rotated_bounds(0, 0, 10, 20, Rect(50, 50, 10, 10),
                                             std::numbers::pi / 2, box, 0, 0));

    DoubleRect source;
    Rect dest;
    // The arguments are source, clip and full destination. Ten source pixels over twenty give a
    // scale of 0.5, so the clip's x of 4 and width of 10 become 2 and 5 in the source.
    ASSERT_TRUE(MemoryImage::map_stretch_rect(Rect(0, 0, 10, 10), Rect(4, 0, 10, 20),
                                              Rect(0, 0, 20, 20), source, dest));
    EXPECT_EQ(dest, Rect(4, 0, 10, 20));
    EXPECT_EQ(source, DoubleRect(2, 0, 5, 10));
    // Mirroring counts from the other end of the source: 10 - (2 + 5) = 3.
    ASSERT_TRUE(MemoryImage::map_stretch_rect_mirror(Rect(0, 0, 10, 10), Rect(4, 0, 10, 20),
                                                     Rect(0, 0, 20, 20), source, dest));
    EXPECT_EQ(source, DoubleRect(3, 0, 5, 10));
    // A clip beside the destination and, below, a destination of negative width both give false,
    // so callers must test the result before using the rectangles.
    EXPECT_FALSE(MemoryImage::map_stretch_rect(Rect(0, 0, 10, 10), Rect(40, 0, 10, 20),
                                               Rect(0, 0, 20, 20), source, dest));
    EXPECT_FALSE(MemoryImage::map_stretch_rect(Rect(0, 0, 10, 10), Rect(0, 0, 40, 40),
                                               Rect(0, 0, -20, 20), source, dest));
}

TEST_F(MemoryStretchTest, FastStretchTakesNearestSamplesWithWhiteOnly) {
    MemoryImage source;
    const Pixels words{0xFF0000FF, 0x80FF0000};
    source.set_bits(words.data(), 2, 1, true);
    MemoryImage dest;
    fill(dest, 4, 1, 0xFF000000);
    dest.blit_stretched(&source, Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1),
                        Color(255, 255, 255, 254), 0, true);
    EXPECT_EQ(Pixels(dest.GetBits(), dest.GetBits() + 4), Pixels(4, 0xFF000000));
    dest.blit_stretched(&source, Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1),
                        k_stretch_white, 2, true);
    // Two source pixels over four give each of them two neighbours, with no mixing at the seam.
    // Added to black, opaque blue 255 arrives as 0xFE and red 255 at alpha 0x80 as 0x7F.
    EXPECT_EQ(Pixels(dest.GetBits(), dest.GetBits() + 4),
              (Pixels{0xFF0000FE, 0xFF0000FE, 0xFF7F0000, 0xFF7F0000}));
}

TEST_F(MemoryStretchTest, SmoothStretchAveragesAreas) {
    struct Case {
        std::int32_t size, to;
        std::uint32_t expected;
    };
    // The weights of one destination pixel sum to 257·256, 256·256 and 255·255.
    const Case cases[] = {{6, 6, 0xFFFFFFFF}, {6, 3, 0xFFFFFFFF}, {9, 3, 0xFDFAFAFA}};
    // For 9 to 3 the weights lose a little: alpha is 255 * 255 * 255 >> 16 = 253, or 0xFD. The
    // other two sums reach 65536 or more, so 255 survives.
    for (const Case& c : cases) {
        MemoryImage source;
        fill(source, c.size, c.size, 0xFFFFFFFF);
        MemoryImage dest;
        // One spare row and column must stay zero. The clip of 20 by 20 is larger than the image
        // and does not protect them.
        fill(dest, c.to + 1, c.to + 1, 0);
        // The colour and the mode are ignored.
        dest.blit_stretched(&source, Rect(0, 0, c.to, c.to), Rect(0, 0, c.size, c.size),
                            Rect(0, 0, 20, 20), Color(1, 2, 3, 4), 1, false);
        for (int y = 0; y <= c.to; ++y)
            for (int x = 0; x <= c.to; ++x)
                EXPECT_EQ(at(dest, x, y), x < c.to && y < c.to ? c.expected : 0u)
                    << c.size << " to " << c.to << " at " << x << ',' << y;
    }
}

TEST_F(MemoryStretchTest, SmoothEnlargingReadsOnlyInsideTheSource) {
    // Under the address sanitizer a read past the last column of the last row is caught.
    for (bool palettize : {false, true}) {
        // 4 by 2 to 9 by 5 is no whole ratio, so the samples fall between pixels. The palettized
        // pass takes the same picture from indices instead of words.
        MemoryImage source;
        fill(source, 4, 2, 0xFFFFFFFF);
        if (palettize) {
            ASSERT_TRUE(source.palettize());
        }
        MemoryImage dest;
        fill(dest, 9, 5, 0);
        dest.blit_stretched(&source, Rect(0, 0, 9, 5), Rect(0, 0, 4, 2), Rect(0, 0, 9, 5),
                            k_stretch_white, 0, false);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 9; ++x)
                EXPECT_EQ(at(dest, x, y), 0xFFFFFFFFu) << x << ',' << y;
    }
}

TEST_F(MemoryStretchTest, SmoothEnlargingUnderOnePixelKeepsTheSourceAlpha) {
    // Clipped, the mapped source is less than a pixel wide and the sample positions run below
    // zero; the translucent pixel stays translucent across the whole clip.
    MemoryImage source;
    fill(source, 1, 1, 0x80FF0000);
    MemoryImage dest;
    fill(dest, 90, 70, 0);
    // The clip shows 90 of 130 columns and 70 of 90 rows of a single pixel, so the mapped source
    // is about 0.69 by 0.78 pixels.
    dest.blit_stretched(&source, Rect(-20, -10, 130, 90), Rect(0, 0, 1, 1), Rect(0, 0, 90, 70),
                        k_stretch_white, 0, false);
    EXPECT_EQ(Pixels(dest.GetBits(), dest.GetBits() + dest.pixel_count()),
              Pixels(90 * 70, 0x807F0000));
}

TEST_F(MemoryStretchTest, StretchedMirrorDrawsNothing) {
    MemoryImage source;
    fill(source, 2, 2, 0xFFFFFFFF);
    MemoryImage dest;
    fill(dest, 4, 4, 0);
    // The same kind of input makes the unmirrored stretch draw, so the zeros below come from the
    // mirrored call itself.
    dest.blit_stretched_mirror(&source, Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4),
                               k_stretch_white, 0, false);
    EXPECT_EQ(Pixels(dest.GetBits(), dest.GetBits() + 16), Pixels(16, 0));
}

} // namespace
} // namespace Lumo

/*
 * Draws small ARGB sources onto DirectDraw surfaces with blit_rotated and compares the raw result
 * with golden values, with sums worked out in the test or with a second image drawn by the same
 * call. Each test calls bring_up first, because the images made afterwards and the values read
 * back depend on the pixel format it selects. Destinations start as one known colour, so an
 * untouched pixel can be told from a drawn one. The blit mixes four neighbouring source pixels,
 * which explains the missing edge columns and rows and the empty result for thin sources. The RGB
 * order flag and the 3D switch outlive a blit, so tests that change them put them back straight
 * after it.
 */
#include "framework/display/surface_fixture.h"

#include "framework/display/direct3d/D3DInterface.h"
#include "framework/graphics/drawing/Graphics.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using Lumo::Color;
using Lumo::DDImage;
using Lumo::Rect;

// Leaves the source untinted. Alpha must be the full 255: with 254 the golden table already
// expects another result, 0x642A instead of 0x6C2A for 565.
const Color k_rotated_white(255, 255, 255, 255);

class SurfaceRotated : public SurfaceTest {
protected:
    // One byte of a 32-bit surface pixel.
    static std::uint32_t byte_of(std::uint32_t p, int shift) { return (p >> shift) & 0xFF; }
};

// The four neighbours of a 2x2 source drawn at (0.5, 0.5), angle 0: destination (1, 1) is their
// equal mix (fractions 32769 / 65536): weights 63, 31 (half alpha), 63 and 0 (transparent).
TEST_F(SurfaceRotated, GoldenPixelsByFormatAndBlend) {
    // The red byte of the rgb32 white row can be worked by hand. The source gives (200 * 63 + 255
    // * 31) >> 8 = 80. The weights add up to 157, so the old pixel keeps 256 - 157 = 99 parts and
    // gives 64 * 99 >> 8 = 24. Together that is 104, or 0x68. The bgr32 rows expect the rgb32
    // results with the outer two colour bytes swapped.
    const struct {
        const char* format;
        const char* what;
        Color color;
        // Mode 0 blends, while modes 1 and 2 both add. In the tinted rgb32 row the source red of
        // 80, scaled by alpha 200 / 255, is 62, and 64 + 62 = 126 = 0x7E.
        std::int32_t mode;
        // Written to the global order flag for the blit alone. The two 565 white over white rows
        // differ in nothing else, yet expect 0xAD8C and 0xADAC.
        bool rgb_order;
        // The first rgb32 row fills the unused top byte with 0xFF. The drawn pixel is expected
        // with that byte cleared, while its eight neighbours must keep it.
        std::uint32_t destination; // raw
        std::uint32_t expected;    // raw
    } cases[] = {
        {"565", "white", {255, 255, 255, 255}, 0, true, 0x4418, 0x6C2A},
        {"565", "coloured", {255, 128, 64, 200}, 0, true, 0x4418, 0x5B0C},
        {"565", "almost white", {255, 255, 255, 254}, 0, true, 0x4418, 0x642A},
        {"565", "additive", {255, 255, 255, 255}, 1, true, 0x4418, 0x8EB9},
        {"565", "additive tinted, mode 2", {255, 128, 64, 200}, 2, true, 0x4418, 0x7D18},
        // Over white the 5-bit weight of the spread form and the generic 8-bit one differ.
        {"565", "white over white", {255, 255, 255, 255}, 0, true, 0xFFFF, 0xAD8C},
        {"565", "white, RGB order clear: generic", {255, 255, 255, 255}, 0, false, 0xFFFF, 0xADAC},
        {"555", "white", {255, 255, 255, 255}, 0, true, 0x2218, 0x360A},
        {"555", "coloured", {255, 128, 64, 200}, 0, true, 0x2218, 0x2D8C},
        {"555", "almost white", {255, 255, 255, 254}, 0, true, 0x2218, 0x320A},
        {"555", "additive", {255, 255, 255, 255}, 1, true, 0x2218, 0x4759},
        {"555", "additive tinted, mode 2", {255, 128, 64, 200}, 2, true, 0x2218, 0x3E98},
        {"444", "white", {255, 255, 255, 255}, 0, true, 0x48C, 0x684},
        {"444", "coloured", {255, 128, 64, 200}, 0, true, 0x48C, 0x566},
        {"444", "almost white", {255, 255, 255, 254}, 0, true, 0x48C, 0x584},
        {"444", "additive", {255, 255, 255, 255}, 1, true, 0x48C, 0x8DC},
        {"444", "additive tinted, mode 2", {255, 128, 64, 200}, 2, true, 0x48C, 0x7AC},
        {"rgb32", "white", {255, 255, 255, 255}, 0, true, 0xFF4080C0, 0x688856},
        {"rgb32", "coloured", {255, 128, 64, 200}, 0, true, 0x4080C0, 0x5F6566},
        {"rgb32", "almost white", {255, 255, 255, 254}, 0, true, 0x4080C0, 0x678858},
        {"rgb32", "additive", {255, 255, 255, 255}, 1, true, 0x4080C0, 0x8FD7CC},
        {"rgb32", "additive tinted, mode 2", {255, 128, 64, 200}, 2, true, 0x4080C0, 0x7EA2C2},
        {"bgr32", "white: generic", {255, 255, 255, 255}, 0, false, 0xC08040, 0x568868},
        {"bgr32", "coloured", {255, 128, 64, 200}, 0, false, 0xC08040, 0x66655F},
        {"bgr32", "almost white", {255, 255, 255, 254}, 0, false, 0xC08040, 0x588867},
        {"bgr32", "additive", {255, 255, 255, 255}, 1, false, 0xC08040, 0xCCD78F},
        {"bgr32", "additive tinted, mode 2", {255, 128, 64, 200}, 2, false, 0xC08040, 0xC2A27E},
    };
    // Rows of one format stand together, so the display is brought up once per format. Both images
    // die at the end of each pass, so none from the previous format is alive at the next bring_up.
    std::string current;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.what);
        if (current != c.format) {
            bring_up(surface_format(c.format));
            current = c.format;
        }
        auto dest = surface_image(3, 3, c.destination);
        // The last pixel is white with alpha 0. If its colour leaked into the mix despite the zero
        // weight, all three channels would come out too bright.
        auto source = memory_image({0xFFC86432, 0x80FF0000, 0xFF00FF00, 0x00FFFFFF}, 2);
        // Every surface creation sets the flag, so it is changed after the last one.
        const bool ordered = Lumo::g_screen_rgb_order;
        Lumo::g_screen_rgb_order = c.rgb_order;
        dest->blit_rotated(source.get(), 0.5f, 0.5f, Rect(0, 0, 2, 2), Rect(0, 0, 3, 3), c.color,
                           c.mode, 0.0, 0.0f, 0.0f);
        // Restored before anything else runs, because the flag is global and later rows and tests
        // would otherwise inherit this row's value.
        Lumo::g_screen_rgb_order = ordered;
        std::vector<std::uint32_t> expected(9, c.destination);
        // Index 4 is row 1, column 1 of the 3x3 surface. The other eight entries check that the
        // blit writes nowhere else.
        expected[4] = c.expected;
        EXPECT_EQ(pixels(*dest), expected);
    }
}

TEST_F(SurfaceRotated, AngleZeroAtWholePixelsDrawsTheInnerColumnsAndAllButTheLastRow) {
    bring_up(surface_format("rgb32"));
    // 4x3, every pixel opaque with its own blue value.
    std::vector<std::uint32_t> bits;
    // Blue runs from 10 to 230 in steps of 20, so each source pixel can be identified and none
    // equals the black background.
    for (std::uint32_t i = 0; i < 12; ++i)
        bits.push_back(0xFF000000 | (20 * i + 10));
    auto source = memory_image(bits, 4);
    auto dest = surface_image(10, 8, 0);
    dest->blit_rotated(source.get(), 3, 2, Rect(0, 0, 4, 3), Rect(0, 0, 10, 8), k_rotated_white, 0,
                       0.0, 1.5f, 1.0f);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            SCOPED_TRACE(::testing::Message() << x << ", " << y);
            const std::uint32_t p = pixel(*dest, x, y);
            // Source columns 1 and 2 land on x 4 and 5, and source rows 0 and 1 on y 2 and 3. The
            // rotation centre passed above does not move the picture at angle 0.
            const bool drawn = x >= 4 && x <= 5 && y >= 2 && y <= 3;
            if (!drawn) {
                EXPECT_EQ(p, 0u);
                continue;
            }
            // Source column x - 3, row y - 2, almost alone (weight 254 of 256).
            const std::uint32_t blue = bits[static_cast<std::size_t>((y - 2) * 4 + x - 3)] & 0xFF;
            // The product is taken before the shift. At (4, 2) the source blue is 30, and 30 * 254
            // >> 8 = 29.
            EXPECT_EQ(p, blue * 254 >> 8);
        }
}

TEST_F(SurfaceRotated, HalfPixelPositionMixesEachTwoByTwoBlockEqually) {
    bring_up(surface_format("rgb32"));
    // 8x6, opaque; blue and green tell the column and row apart.
    std::vector<std::uint32_t> bits;
    // The largest values are 5 * 40 + 5 = 205 for green and 7 * 30 + 7 = 217 for blue, so neither
    // spills into the next byte.
    for (std::uint32_t y = 0; y < 6; ++y)
        for (std::uint32_t x = 0; x < 8; ++x)
            bits.push_back(0xFF000000 | (y * 40 + 5) << 8 | (x * 30 + 7));
    auto source = memory_image(bits, 8);
    auto dest = surface_image(32, 32, 0);
    // At angle 0 the centre must have no effect, so both passes expect the same picture.
    for (const float centre : {0.0f, 3.25f}) {
        SCOPED_TRACE(centre);
        // Wipes the first pass. Without it, a second blit that drew nothing would still pass on
        // the old pixels.
        dest->fill_rect(Rect(0, 0, 32, 32), Color(0, 0, 0), 0);
        dest->blit_rotated(source.get(), 10.5f, 20.5f, Rect(0, 0, 8, 6), Rect(0, 0, 32, 32),
                           k_rotated_white, 0, 0.0, centre, centre);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                SCOPED_TRACE(::testing::Message() << x << ", " << y);
                const std::uint32_t p = pixel(*dest, x, y) & 0xFFFFFF;
                // Eight columns have seven neighbouring pairs and six rows have five, hence x 11
                // to 17 and y 21 to 25.
                if (x < 11 || x > 17 || y < 21 || y > 25) {
                    EXPECT_EQ(p, 0u);
                    continue;
                }
                // Columns x - 11 and x - 10, rows y - 21 and y - 20: weight 63 each.
                std::uint32_t blue = 0, green = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        const std::uint32_t s =
                            bits[static_cast<std::size_t>((y - 21 + dy) * 8 + x - 11 + dx)];
                        blue += (s & 0xFF) * 63;
                        green += ((s >> 8) & 0xFF) * 63;
                    }
                // The four products are summed before the shift. At (11, 21) the blues 7, 37, 7
                // and 37 give 88 * 63 >> 8 = 21, while shifting each product first would give 1 +
                // 9 + 1 + 9 = 20.
                EXPECT_EQ(p, (green >> 8) << 8 | blue >> 8);
            }
    }
}

// A mix needs two neighbours in both directions, so a source one pixel high or wide has no
// complete block of four at any angle.
TEST_F(SurfaceRotated, ThinSourcesDrawNothing) {
    bring_up(surface_format("565"));
    auto source = memory_image(std::vector<std::uint32_t>(8, 0xFFFFFFFF), 8);
    auto tall = memory_image(std::vector<std::uint32_t>(8, 0xFFFFFFFF), 1);
    auto dest = surface_image(16, 16, 0x1234);
    // Covers no turn, a slight one, a quarter turn that stands the flat source upright, and nearly
    // a half turn.
    for (double angle : {0.0, 0.4, 1.5707963267948966, 3.0}) {
        dest->blit_rotated(source.get(), 4.25f, 5.5f, Rect(0, 0, 8, 1), Rect(0, 0, 16, 16),
                           k_rotated_white, 0, angle, 4.0f, 0.5f);
        dest->blit_rotated(tall.get(), 4.25f, 5.5f, Rect(0, 0, 1, 8), Rect(0, 0, 16, 16),
                           k_rotated_white, 1, angle, 0.5f, 4.0f);
    }
    EXPECT_EQ(pixels(*dest), std::vector<std::uint32_t>(256, 0x1234));
}

TEST_F(SurfaceRotated, TransparentLeavesAndOpaqueReplacesInEveryBlend) {
    for (const char* format : {"565", "555", "444", "rgb32", "bgr32"}) {
        SCOPED_TRACE(format);
        bring_up(surface_format(format));
        // Tells the 32-bit formats from the 16-bit ones by name, to pick a background value that
        // fits the pixel size.
        const bool wide = std::string(format).find("32") != std::string::npos;
        const std::uint32_t d = wide ? 0x00C08040 : 0x1234;
        auto transparent = memory_image(std::vector<std::uint32_t>(36, 0x00FFFFFF), 6);
        auto dest = surface_image(12, 12, d);
        // Six blits, two colours in three modes, go onto the same surface, so a change made by any
        // one of them shows in the single comparison below.
        for (const Color& color : {k_rotated_white, Color(255, 128, 64, 200)})
            for (std::int32_t mode : {0, 1, 2})
                dest->blit_rotated(transparent.get(), 2.3f, 1.7f, Rect(0, 0, 6, 6),
                                   Rect(0, 0, 12, 12), color, mode, 0.7, 3.0f, 3.0f);
        EXPECT_EQ(pixels(*dest), std::vector<std::uint32_t>(144, d));
    }
    // Opaque over another colour: up to rounding, the old pixel is gone.
    bring_up(surface_format("rgb32"));
    auto opaque = memory_image(std::vector<std::uint32_t>(36, 0xFF20A0F0), 6);
    auto dest = surface_image(12, 12, 0xFFFFFF);
    dest->blit_rotated(opaque.get(), 2, 2, Rect(0, 0, 6, 6), Rect(0, 0, 12, 12), k_rotated_white, 0,
                       0.0, 0.0f, 0.0f);
    // Lies well inside the drawn area, away from the edge column and row that angle 0 leaves out.
    const std::uint32_t p = pixel(*dest, 4, 4);
    for (int shift : {0, 8, 16}) {
        const int want = static_cast<int>(byte_of(0xFF20A0F0, shift));
        // The slack covers a weight just under 256. With 254 parts source and 2 parts white, red
        // 32 becomes 31 + 1 = 32 and blue 240 becomes 238 + 1 = 239.
        EXPECT_LE(std::abs(static_cast<int>(byte_of(p, shift)) - want), 2) << shift;
    }
}

TEST_F(SurfaceRotated, APaletteSourceEqualsItsDirectTwin) {
    bring_up(surface_format("565"));
    // Cycles through a transparent, an opaque and a half transparent pixel, so the palette path
    // has to carry alpha as well as colour.
    std::vector<std::uint32_t> bits;
    for (int i = 0; i < 48; ++i)
        bits.push_back(i % 3 == 0 ? 0x00000000 : (i % 3 == 1 ? 0xFFE04020 : 0x8020C0FF));
    auto direct = memory_image(bits, 8);
    auto palette = memory_image(bits, 8);
    ASSERT_TRUE(palette->palettize());
    // Ensures that the palette is the source being read. With direct pixels still present, the
    // test could compare the direct path with itself.
    ASSERT_EQ(palette->m_bits, nullptr);
    auto a = surface_image(20, 20, 0x4321);
    auto b = surface_image(20, 20, 0x4321);
    for (std::int32_t mode : {0, 1}) {
        a->blit_rotated(direct.get(), 5.2f, 4.9f, Rect(0, 0, 8, 6), Rect(0, 0, 20, 20),
                        k_rotated_white, mode, 0.9, 2.0f, 1.0f);
        b->blit_rotated(palette.get(), 5.2f, 4.9f, Rect(0, 0, 8, 6), Rect(0, 0, 20, 20),
                        k_rotated_white, mode, 0.9, 2.0f, 1.0f);
    }
    EXPECT_EQ(pixels(*a), pixels(*b));
    // Guards against two blits that both draw nothing, which would also compare equal.
    EXPECT_NE(pixels(*a), std::vector<std::uint32_t>(400, 0x4321));
}

TEST_F(SurfaceRotated, An24BitDescriptionDrawsNothingButUnlocksAndFrees) {
    bring_up(surface_format("565"));
    auto source = memory_image(std::vector<std::uint32_t>(16, 0xFFFFFFFF), 4);
    auto dest = surface_image(8, 8, 0x0841);
    // Creates the memory copy beforehand, so that the null m_bits after the blit shows it was
    // freed even though nothing was drawn.
    ASSERT_NE(dest->GetBits(), nullptr);
    // The lock comes first because the test edits the description that belongs to it. It stays
    // held across the blit, so a count of 1 afterwards means the blit left no lock of its own
    // behind.
    ASSERT_TRUE(dest->lock_surface());
    dest->m_lock_desc.ddpfPixelFormat.dwRGBBitCount = 24;
    dest->blit_rotated(source.get(), 1, 1, Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), k_rotated_white, 0,
                       0.5, 2.0f, 2.0f);
    EXPECT_EQ(dest->m_lock_count, 1);
    EXPECT_EQ(dest->m_bits, nullptr);
    // The true depth goes back before the unlock and the read-back, which expect a 16-bit surface.
    dest->m_lock_desc.ddpfPixelFormat.dwRGBBitCount = 16;
    ASSERT_TRUE(dest->unlock_surface());
    EXPECT_EQ(pixels(*dest), std::vector<std::uint32_t>(64, 0x0841));
}

TEST_F(SurfaceRotated, PartialAlphaOrThreeDModeDrawsThroughTheMemoryImage) {
    bring_up(surface_format("565"));
    std::vector<std::uint32_t> bits(36, 0xFFFF8000);
    // One half transparent pixel at column 1, row 1, so the source is not uniformly opaque either.
    bits[7] = 0x80000000;
    auto source = memory_image(bits, 6);
    const std::vector<std::uint32_t> half(100, 0x80204060);
    // A partly transparent destination keeps its pixels in memory.
    auto dest = std::make_unique<DDImage>(&display());
    dest->set_bits(half.data(), 10, 10, true);
    // The reference result: a plain memory image with the same pixels gets the same call, and the
    // two must match exactly.
    Lumo::MemoryImage twin(m_host.get());
    twin.set_bits(half.data(), 10, 10, true);
    dest->blit_rotated(source.get(), 1.5f, 2.25f, Rect(0, 0, 6, 6), Rect(0, 0, 10, 10),
                       k_rotated_white, 0, 0.3, 3.0f, 3.0f);
    twin.blit_rotated(source.get(), 1.5f, 2.25f, Rect(0, 0, 6, 6), Rect(0, 0, 10, 10),
                      k_rotated_white, 0, 0.3, 3.0f, 3.0f);
    EXPECT_EQ(dest->m_surface, nullptr);
    EXPECT_EQ(std::vector<std::uint32_t>(dest->GetBits(), dest->GetBits() + 100),
              std::vector<std::uint32_t>(twin.GetBits(), twin.GetBits() + 100));
    // Shows that the blit changed something, so the match above is not between two untouched
    // images.
    EXPECT_NE(std::vector<std::uint32_t>(twin.GetBits(), twin.GetBits() + 100), half);

    // 3D mode, not the screen image: drawn into the read-back bits, the surface untouched.
    auto opaque = surface_image(10, 10, 0x0841);
    win::IDirectDrawSurface* surface = opaque->m_surface;
    // The image lets go of its surface during the blit. This extra reference keeps it alive so
    // that its pixels can be checked later.
    surface->AddRef();
    const std::vector<std::uint32_t> before = pixels(*opaque);
    // Set for the blit alone, so the pixel reads before and after it run in 2D mode.
    display().m_is_3d = true;
    opaque->blit_rotated(source.get(), 1.5f, 2.25f, Rect(0, 0, 6, 6), Rect(0, 0, 10, 10),
                         k_rotated_white, 0, 0.3, 3.0f, 3.0f);
    display().m_is_3d = false;
    // The bits changed, so the surface is let go, as it was.
    EXPECT_EQ(opaque->m_surface, nullptr);
    opaque->set_surface(surface);
    // Dropped after set_surface, so the count cannot reach zero before the image has the surface
    // again.
    surface->Release();
    EXPECT_EQ(pixels(*opaque), before);
    ASSERT_NE(opaque->m_bits, nullptr);
    // 0x0841 holds red 1, green 2 and blue 1, which widen to 8 each, so 0xFF080808 is the
    // untouched background. Index 44 is pixel (4, 4).
    EXPECT_NE(opaque->m_bits[4 * 10 + 4], 0xFF080808u);
}

// Random angles, centres, sizes and positions. The source rectangle lies inside a guard frame of
// opaque red while its own pixels have no red, so a sample outside it shows as red; the
// destination outside the clip keeps its marker. A second source is exactly the rectangle, so a
// read outside it leaves the pixel buffer (the sanitizer's business).
TEST_F(SurfaceRotated, SamplesStayInTheRectangleAndWritesInTheClip) {
    // The fixed seed repeats the same runs on each execution. Another standard library may turn
    // the same seed into other values, because the distributions are left to the implementation.
    std::mt19937 random(2718);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    auto between = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    for (const char* format : {"565", "rgb32"}) {
        SCOPED_TRACE(format);
        bring_up(surface_format(format));
        // Pure green in both formats. With no red in the marker, any red in a blended pixel must
        // come from the guard frame.
        const std::uint32_t marker = std::string(format) == "565" ? 0x07E0 : 0x0000FF00;
        int drawing_runs = 0; // the test means something only when many runs draw
        for (int run = 0; run < 150; ++run) {
            SCOPED_TRACE(run);
            const int w = between(1, 12), h = between(1, 12);
            const int frame = 3;
            const int fw = w + 2 * frame, fh = h + 2 * frame;
            std::vector<std::uint32_t> framed(static_cast<std::size_t>(fw) * fh, 0xFFFF0000);
            std::vector<std::uint32_t> exact;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Alpha is at least 1 and the colour is blue alone, so no pixel of the
                    // rectangle brings in red or green.
                    const std::uint32_t p =
                        static_cast<std::uint32_t>(between(1, 255)) << 24 | between(0, 255);
                    framed[static_cast<std::size_t>(y + frame) * fw + x + frame] = p;
                    exact.push_back(p);
                }
            auto guarded = memory_image(framed, fw);
            auto alone = memory_image(exact, w);
            auto dest = surface_image(40, 40, marker);
            // The origin is at most 8 and the size at most 32, so the clip ends at 40 or earlier
            // and fits the surface.
            const Rect clip(between(0, 8), between(0, 8), between(16, 32), between(16, 32));
            const float x = static_cast<float>(uniform(0, 24));
            const float y = static_cast<float>(uniform(0, 24));
            // Seven radians is more than a full turn, so angles beyond one revolution are covered
            // in both directions.
            const double angle = uniform(-7, 7);
            // The centre may lie up to 4 pixels outside the source.
            const float cx = static_cast<float>(uniform(-4, w + 4));
            const float cy = static_cast<float>(uniform(-4, h + 4));
            // Periods of 3 and 4 pair both colours with both modes: run 0 is white blended, run 1
            // tinted additive, run 2 tinted blended and run 9 white additive.
            const Color color = run % 3 == 0 ? k_rotated_white : Color(200, 255, 90, 230);
            const std::int32_t mode = run % 4 == 1 ? 1 : 0;
            dest->blit_rotated(guarded.get(), x, y, Rect(frame, frame, w, h), clip, color, mode,
                               angle, cx, cy);
            // Copied before the second blit, so the checks below see the guarded source's drawing
            // and nothing of the other one.
            const std::vector<std::uint32_t> drawn = pixels(*dest);
            drawing_runs += drawn != std::vector<std::uint32_t>(drawn.size(), marker);
            // Its pixels are not compared. The call is there to have the reads happen at the very
            // edge of the buffer.
            dest->blit_rotated(alone.get(), x, y, Rect(0, 0, w, h), clip, color, mode, angle, cx,
                               cy);
            for (int py = 0; py < 40; ++py)
                for (int px = 0; px < 40; ++px) {
                    const std::uint32_t p = drawn[static_cast<std::size_t>(py) * 40 + px];
                    if (px < clip.m_x || py < clip.m_y || px >= clip.m_x + clip.m_width ||
                        py >= clip.m_y + clip.m_height) {
                        ASSERT_EQ(p, marker) << px << ", " << py;
                    } else if (mode == 0) {
                        // Selects the red bits of the format. Additive runs are checked against
                        // the clip alone.
                        ASSERT_EQ(p & (std::string(format) == "565" ? 0xF800 : 0xFF0000), 0u)
                            << px << ", " << py;
                    }
                }
        }
        // Not every run can draw: a source one pixel wide or high gives nothing, and others may
        // miss the clip.
        EXPECT_GT(drawing_runs, 50);
    }
}

TEST_F(SurfaceRotated, OutOfRangePositionsAndAnglesDrawNothing) {
    bring_up(surface_format("565"));
    auto source = memory_image(std::vector<std::uint32_t>(16, 0xFFFFFFFF), 4);
    auto dest = surface_image(8, 8, 0x0841);
    const double nan = std::nan("");
    // NaN and infinity both spoil the rotation, since the sine and cosine of infinity are NaN too.
    dest->blit_rotated(source.get(), 1, 1, Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), k_rotated_white, 0,
                       nan, 2.0f, 2.0f);
    dest->blit_rotated(source.get(), 1, 1, Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), k_rotated_white, 0,
                       INFINITY, 2.0f, 2.0f);
    // Non-finite and huge positions and centres: no 16.16 form, nothing drawn.
    for (const float big : {std::nanf(""), INFINITY, -INFINITY, 3e38f}) {
        // Position and centre are tried separately, so either one alone must stop the drawing.
        // 3e38 is finite, so a check for NaN and infinity would let it through, yet it is far
        // beyond the limit of about 32768 for 16.16 in 32 bits.
        dest->blit_rotated(source.get(), big, 1, Rect(0, 0, 4, 4), Rect(0, 0, 8, 8),
                           k_rotated_white, 0, 0.5, 2.0f, 2.0f);
        dest->blit_rotated(source.get(), 1, 1, Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), k_rotated_white,
                           0, 0.5, big, big);
    }
    EXPECT_EQ(pixels(*dest), std::vector<std::uint32_t>(64, 0x0841));
}

} // namespace

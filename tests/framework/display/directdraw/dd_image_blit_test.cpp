/*
 * Draws small images onto DirectDraw surface images and compares the raw surface pixels with
 * worked-out values. A test first brings the display up in a pixel format, because sources are
 * converted to the screen's format before they are drawn, and then makes its images and calls blit
 * or blit_mirror with mode 0 (blend or copy), 1 (add) or 2 (multiply). In mode 0 the drawing path
 * follows from the source's alpha, volatile flag and surface and from the colour. Besides colours,
 * the tests check clipping, alpha runs, injected DirectDraw failures and which copy of the pixels
 * remains. The last two turn on 3D and look for the draws in the recording renderer.
 */
#include "framework/display/surface_fixture.h"

#include "framework/display/direct3d/D3DInterface.h"
#include "framework/display/direct3d/D3DVertex.h"
#include "framework/graphics/drawing/Graphics.h"
#include "platform/d3d8/d3d8_control.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace win;
using Lumo::Color;
using Lumo::DDImage;
using Lumo::Rect;

// Opaque white asks for no tint, so differences between results drawn with it come from the path
// and the mode.
const Color k_blit_white(255, 255, 255, 255);

class SurfaceBlit : public SurfaceTest {};

// Names what a row is meant to exercise, not a mode: copy, blend and volatile are all drawn in
// mode 0, and the last also sets the source's volatile flag.
enum Kind { k_copy, k_blend, k_add, k_multiply, k_volatile };

// The destination pixel, raw, that the golden table draws over: ARGB 0x4080C0 in each format.
std::uint32_t golden_destination(const std::string& format) {
    // 40 >> 3 = 8, 80 >> 2 = 32 and C0 >> 3 = 24, packed as 8 << 11 | 32 << 5 | 24 = 0x4418. In
    // 555 green has one bit less, which gives 16 and shifts red to bit 10.
    if (format == "565")
        return 0x4418;
    if (format == "555")
        return 0x2218;
    if (format == "444")
        return 0x48C;
    if (format == "rgb32")
        return 0x4080C0;
    // Everything else is taken as bgr32, where red and blue change places.
    return 0xC08040;
}

TEST_F(SurfaceBlit, GoldenPixelsByFormatAndPath) {
    // Rows are grouped by format, because the loop brings the display up again whenever the format
    // differs from the row before.
    const struct {
        const char* format;
        const char* what;
        Kind kind;
        std::uint32_t source; // ARGB of every source pixel
        Color color;
        // The rgb32 blend row shows the formula: the source C8, 64, 32 at alpha 80 contributes
        // 100, 50, 25, half of the destination adds 32, 64, 96, and the sums 132, 114, 121 are
        // 0x847279. Copy and blend may also leave the source's alpha in the top byte, hence
        // 0x80847279. In 565 a copy is 25, 25, 6, or 0xCB26, while the volatile path gives red 24
        // and so 0xC326.
        std::uint32_t expected; // raw surface value
    } cases[] = {
        {"565", "copy", k_copy, 0xFFC86432, {255, 255, 255, 255}, 0xCB26},
        {"565", "blend", k_blend, 0x80C86432, {255, 255, 255, 255}, 0x838F},
        {"565", "grey opaque", k_blend, 0xFFC86432, {128, 128, 128, 255}, 0x6183},
        {"565", "grey translucent", k_blend, 0xFFC86432, {255, 255, 255, 128}, 0x838F},
        {"565", "tinted", k_blend, 0x80C86432, {255, 128, 64, 200}, 0x730F},
        {"565", "additive", k_add, 0xFFC86432, {255, 255, 255, 255}, 0xFF3E},
        {"565", "additive tinted", k_add, 0xFFC86432, {255, 128, 64, 200}, 0xDD39},
        {"565", "multiply", k_multiply, 0xFFC86432, {255, 255, 255, 255}, 0x3184},
        {"565", "volatile", k_volatile, 0x80C86432, {255, 255, 255, 255}, 0x838F},
        {"565", "volatile opaque", k_volatile, 0xFFC86432, {255, 255, 255, 255}, 0xC326},
        {"555", "copy", k_copy, 0xFFC86432, {255, 255, 255, 255}, 0x6586},
        {"555", "blend", k_blend, 0x80C86432, {255, 255, 255, 255}, 0x41CF},
        {"555", "grey opaque", k_blend, 0xFFC86432, {128, 128, 128, 255}, 0x30C3},
        {"555", "grey translucent", k_blend, 0xFFC86432, {255, 255, 255, 128}, 0x41CF},
        {"555", "tinted", k_blend, 0x80C86432, {255, 128, 64, 200}, 0x398F},
        {"555", "additive", k_add, 0xFFC86432, {255, 255, 255, 255}, 0x7F9E},
        {"555", "additive tinted", k_add, 0xFFC86432, {255, 128, 64, 200}, 0x6E99},
        {"555", "multiply", k_multiply, 0xFFC86432, {255, 255, 255, 255}, 0x18C4},
        {"555", "volatile", k_volatile, 0x80C86432, {255, 255, 255, 255}, 0x41CF},
        {"555", "volatile opaque", k_volatile, 0xFFC86432, {255, 255, 255, 255}, 0x6186},
        {"444", "copy", k_copy, 0xFFC86432, {255, 255, 255, 255}, 0xC63},
        {"444", "blend", k_blend, 0x80C86432, {255, 255, 255, 255}, 0x877},
        {"444", "grey opaque", k_blend, 0xFFC86432, {128, 128, 128, 255}, 0x631},
        {"444", "grey translucent", k_blend, 0xFFC86432, {255, 255, 255, 128}, 0x877},
        {"444", "tinted", k_blend, 0x80C86432, {255, 128, 64, 200}, 0x767},
        {"444", "additive", k_add, 0xFFC86432, {255, 255, 255, 255}, 0xFEF},
        {"444", "additive tinted", k_add, 0xFFC86432, {255, 128, 64, 200}, 0xDAC},
        {"444", "multiply", k_multiply, 0xFFC86432, {255, 255, 255, 255}, 0x332},
        {"444", "volatile", k_volatile, 0x80C86432, {255, 255, 255, 255}, 0x767},
        {"444", "volatile opaque", k_volatile, 0xFFC86432, {255, 255, 255, 255}, 0xB52},
        {"rgb32", "copy", k_copy, 0xFFC86432, {255, 255, 255, 255}, 0xFFC86432},
        {"rgb32", "blend", k_blend, 0x80C86432, {255, 255, 255, 255}, 0x80847279},
        {"rgb32", "grey opaque", k_blend, 0xFFC86432, {128, 128, 128, 255}, 0x643219},
        {"rgb32", "grey translucent", k_blend, 0xFFC86432, {255, 255, 255, 128}, 0x847279},
        {"rgb32", "tinted", k_blend, 0x80C86432, {255, 128, 64, 200}, 0x756179},
        {"rgb32", "additive", k_add, 0xFFC86432, {255, 255, 255, 255}, 0xFFE4F2},
        {"rgb32", "additive tinted", k_add, 0xFFC86432, {255, 128, 64, 200}, 0xDCA7C9},
        {"rgb32", "multiply", k_multiply, 0xFFC86432, {255, 255, 255, 255}, 0x323225},
        {"rgb32", "volatile", k_volatile, 0x80C86432, {255, 255, 255, 255}, 0x847279},
        {"rgb32", "volatile opaque", k_volatile, 0xFFC86432, {255, 255, 255, 255}, 0xC76432},
        {"bgr32", "copy", k_copy, 0xFFC86432, {255, 255, 255, 255}, 0xFF3264C8},
        {"bgr32", "blend", k_blend, 0x80C86432, {255, 255, 255, 255}, 0x80797284},
        {"bgr32", "grey opaque", k_blend, 0xFFC86432, {128, 128, 128, 255}, 0x193264},
        {"bgr32", "grey translucent", k_blend, 0xFFC86432, {255, 255, 255, 128}, 0x797284},
        {"bgr32", "tinted", k_blend, 0x80C86432, {255, 128, 64, 200}, 0x796175},
        {"bgr32", "additive", k_add, 0xFFC86432, {255, 255, 255, 255}, 0xF2E4FF},
        {"bgr32", "additive tinted", k_add, 0xFFC86432, {255, 128, 64, 200}, 0xC9A7DC},
        {"bgr32", "multiply", k_multiply, 0xFFC86432, {255, 255, 255, 255}, 0x253232},
        {"bgr32", "volatile", k_volatile, 0x80C86432, {255, 255, 255, 255}, 0x797284},
        {"bgr32", "volatile opaque", k_volatile, 0xFFC86432, {255, 255, 255, 255}, 0x3263C6},
    };
    std::string current;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.what);
        if (current != c.format) {
            bring_up(surface_format(c.format));
            current = c.format;
            // Only bgr32 has blue in the high channel; without this check a wrong order would show
            // up merely as odd colours in the rows.
            EXPECT_EQ(Lumo::g_screen_rgb_order, current != "bgr32");
        }
        const std::uint32_t d = golden_destination(c.format);
        auto dest = surface_image(4, 3, d);
        auto source = memory_image({c.source, c.source, c.source, c.source}, 2);
        if (c.kind == k_volatile)
            source->set_volatile(true);
        // Adding saturates: in 565 the source 25, 25, 6 plus the destination 8, 32, 24 gives red
        // 33, held at 31, then 57 and 30, or 0xFF3E. Multiplying divides by the channel's range:
        // in rgb32 200 x 64 >> 8 = 50, 100 x 128 >> 8 = 50 and 50 x 192 >> 8 = 37, or 0x323225.
        const std::int32_t mode = c.kind == k_add ? 1 : c.kind == k_multiply ? 2 : 0;
        // Two by two pixels at (1, 1) in a 4 x 3 destination leave a border on the left, on the
        // right and above, which catches a wrong offset or row step.
        dest->blit(source.get(), 1, 1, Rect(0, 0, 2, 2), c.color, mode);
        // Two rows at the padded pitch; the pixels around them untouched.
        const std::vector<std::uint32_t> expected = {d, d,          d,          d, //
                                                     d, c.expected, c.expected, d, //
                                                     d, c.expected, c.expected, d};
        EXPECT_EQ(pixels(*dest), expected);
    }
}

TEST_F(SurfaceBlit, EachNormalPathUnderItsOwnConditions) {
    bring_up(surface_format("565"));
    // The volatile path shows by its 5-bit alpha: opaque white comes out one step short.
    const std::uint32_t white = 0xFFFFFFFF;
    // In 565 white is 31, 63, 31. The volatile path leaves 30, 61, 30 (0xF7BE), and a half blend
    // 16, 32, 16 (0x8410). The volatile path is used only for an uncoloured draw from an image
    // without a surface.
    const struct {
        const char* what;
        bool volatile_source;
        bool surface_source;      // a surface image with a surface
        bool video_memory_source; // ... in video memory
        std::uint32_t source;
        Color color;
        std::uint32_t expected;
        // Needed because the surface path and the plain copy both end in 0xFFFF; only the number
        // of Blt calls tells them apart.
        int blts; // the surface path copies by DirectDraw
    } cases[] = {
        {"volatile", true, false, false, white, k_blit_white, 0xF7BE, 0},
        {"volatile, coloured: blend", true, false, false, white, Color(128, 128, 128), 0x7BEF, 0},
        {"volatile surface image: surface path", true, true, false, white, k_blit_white, 0xFFFF, 1},
        {"partial alpha: blend", false, false, false, 0x80FFFFFF, k_blit_white, 0x8410, 0},
        {"surface image: surface path", false, true, false, white, k_blit_white, 0xFFFF, 1},
        {"video-memory source into system memory: copy", false, true, true, white, k_blit_white,
         0xFFFF, 0},
        {"memory image: copy", false, false, false, white, k_blit_white, 0xFFFF, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto dest = surface_image(2, 2, 0);
        std::unique_ptr<Lumo::MemoryImage> source;
        if (c.surface_source) {
            auto image = surface_image(2, 2, 0);
            std::vector<std::uint32_t> bits(4, c.source);
            image->set_bits(bits.data(), 2, 2, true);
            // Set before the surface is generated, so that the flag already stands when the
            // surface is made.
            image->m_video_memory = c.video_memory_source;
            ASSERT_TRUE(image->generate_surface());
            source = std::move(image);
        } else {
            source = memory_image({c.source, c.source, c.source, c.source}, 2);
        }
        source->set_volatile(c.volatile_source);
        // Making the surfaces may itself call DirectDraw, so the record is cleared last and counts
        // the blit alone.
        clear_ddraw_calls();
        dest->blit(source.get(), 0, 0, Rect(0, 0, 2, 2), c.color, 0);
        EXPECT_EQ(blt_count(), c.blts);
        EXPECT_EQ(pixels(*dest), std::vector<std::uint32_t>(4, c.expected));
    }
}

TEST_F(SurfaceBlit, OpaqueWhiteIsAPlainCopyThroughTheCopyAndMirroredBlendPaths) {
    bring_up(surface_format("565"));
    const std::vector<std::uint32_t> bits = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080};
    auto source = memory_image(bits, 4);
    // The source's pixels in the screen's format, one 32-bit entry each, with the 565 value in the
    // low 16 bits. Comparing with them proves a copy without any blending arithmetic.
    const std::uint32_t* native = source->get_native_alpha(&display());
    // The fill differs from all four source colours, so a skipped pixel cannot pass for a drawn
    // one.
    auto dest = surface_image(4, 1, 0x1234);
    dest->blit(source.get(), 0, 0, Rect(0, 0, 4, 1), k_blit_white, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pixel(*dest, i, 0), native[i] & 0xFFFF);
    auto mirrored = surface_image(4, 1, 0x1234);
    mirrored->blit_mirror(source.get(), 0, 0, Rect(0, 0, 4, 1), k_blit_white, 0);
    // Source column i lands in column 3 - i, and the values must still be exact although the
    // mirrored draw goes through the blend path.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pixel(*mirrored, 3 - i, 0), native[i] & 0xFFFF);
}

TEST_F(SurfaceBlit, RunsSkipTransparencyAndStopAtTheRectangleEdge) {
    bring_up(surface_format("565"));
    // Transparent, then an opaque run of 6 of which the rectangle keeps 3, in a blending source.
    std::vector<std::uint32_t> bits = {0,          0,          0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                       0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x80FFFFFF};
    auto source = memory_image(bits, 9);
    auto dest = surface_image(9, 1, 0x0841);
    // The rectangle ends at column 5, inside the opaque run from 2 to 7, so only columns 2 to 4
    // are drawn. The translucent pixel at 8 lies outside it but still makes the whole source a
    // blending one.
    dest->blit(source.get(), 0, 0, Rect(0, 0, 5, 1), k_blit_white, 0);
    EXPECT_EQ(pixels(*dest), (std::vector<std::uint32_t>{0x0841, 0x0841, 0xFFFF, 0xFFFF, 0xFFFF,
                                                         0x0841, 0x0841, 0x0841, 0x0841}));
    // Transparent pixels that carry white: if the colour leaked through at alpha 0, the background
    // would change in either direction of drawing.
    auto transparent = memory_image(std::vector<std::uint32_t>(9, 0x00FFFFFF), 9);
    dest->blit(transparent.get(), 0, 0, Rect(0, 0, 9, 1), k_blit_white, 0);
    dest->blit_mirror(transparent.get(), 0, 0, Rect(0, 0, 9, 1), k_blit_white, 0);
    EXPECT_EQ(pixel(*dest, 0, 0), 0x0841u);
    EXPECT_EQ(pixel(*dest, 8, 0), 0x0841u);
}

TEST_F(SurfaceBlit, ACappedRunHandsOverAtIndex255) {
    bring_up(surface_format("565"));
    // 300 transparent pixels: runs of 255 and 45. The pixel at 255 is then made opaque in the
    // cached native data only, so only a walk that classifies the second run by its own first
    // pixel (index 255) draws pixels 255 to 299.
    std::vector<std::uint32_t> bits(300, 0x00000000);
    bits[299] = 0x80FFFFFF; // partial alpha somewhere keeps the blend path
    auto source = memory_image(bits, 300);
    const std::uint8_t* runs = source->get_rl_alpha();
    // A run length is one byte, so a longer run is split at 255, and the next length is stored at
    // the index where the next run begins. There it is 44, for pixels 255 to 298, because pixel
    // 299 has another alpha.
    ASSERT_EQ(runs[0], 255);
    ASSERT_EQ(runs[255], 44);
    std::uint32_t* native = source->get_native_alpha(&display());
    // Opaque alpha on top and 565 red below. The run lengths still come from the transparent bits,
    // so these pixels disagree with their runs on purpose.
    for (int i = 255; i < 299; ++i)
        native[i] = 0xFF00F800;
    auto dest = surface_image(300, 1, 0x001F);
    dest->blit(source.get(), 0, 0, Rect(0, 0, 300, 1), k_blit_white, 0);
    // The last pixel of the first run stays blue and the next one is red, which places the
    // handover exactly.
    EXPECT_EQ(pixel(*dest, 254, 0), 0x001Fu);
    EXPECT_EQ(pixel(*dest, 255, 0), 0xF800u);
    EXPECT_EQ(pixel(*dest, 298, 0), 0xF800u);
}

TEST_F(SurfaceBlit, Blends565ByTheFormulasEdgeCases) {
    bring_up(surface_format("565"));
    // White at alpha 128 over black: k = 16, nothing of the destination, the native source.
    auto half = memory_image({0x80FFFFFF}, 1);
    auto dest = surface_image(1, 1, 0);
    dest->blit(half.get(), 0, 0, Rect(0, 0, 1, 1), k_blit_white, 0);
    // Over black the destination adds nothing, so the result must equal the native source, already
    // scaled by its alpha: 16, 32, 16 is 0x8410.
    EXPECT_EQ(pixel(*dest, 0, 0), half->get_native_alpha(&display())[0] & 0xFFFF);
    EXPECT_EQ(pixel(*dest, 0, 0), 0x8410u);
    // A grey colour of alpha 128 blends an opaque source, never copies it.
    auto opaque = memory_image({0xFFFFFFFF}, 1);
    dest = surface_image(1, 1, 0);
    dest->blit(opaque.get(), 0, 0, Rect(0, 0, 1, 1), Color(255, 255, 255, 128), 0);
    // Scaling by the colour's alpha gives 15, 31, 15, one step below the 16, 32, 16 that the same
    // alpha in the source produces. The two ways to half intensity are not interchangeable.
    EXPECT_EQ(pixel(*dest, 0, 0), 0x7BEFu);
    // Additive onto full red: red stays at its maximum, green and blue add.
    auto red = memory_image({0xFF808080}, 1);
    dest = surface_image(1, 1, 0xF800);
    dest->blit(red.get(), 0, 0, Rect(0, 0, 1, 1), k_blit_white, 1);
    // Red is 31 + 16, held at 31 so that it cannot run over its field; green 32 and blue 16 land
    // on zero. Packed, that is 0xF800 | 0x400 | 0x10.
    EXPECT_EQ(pixel(*dest, 0, 0), 0xFC10u);
    // Multiply by opaque white: (d x max) >> bits, one step darker at full intensity.
    dest = surface_image(1, 1, 0xFFFF);
    dest->blit(opaque.get(), 0, 0, Rect(0, 0, 1, 1), k_blit_white, 2);
    // 31 x 31 >> 5 = 30 and 63 x 63 >> 6 = 62: the shift divides by 32 and 64 and not by the
    // maximum, so even white darkens.
    EXPECT_EQ(pixel(*dest, 0, 0), 0xF7DEu); // 31 -> 30, 63 -> 62
}

TEST_F(SurfaceBlit, APaletteSourceDrawsAsItsThirtyTwoBitTwin) {
    for (const char* format : {"565", "rgb32"}) {
        SCOPED_TRACE(format);
        bring_up(surface_format(format));
        // The alphas cycle through 0, 120 and 240, so transparent and translucent pixels
        // alternate, and 24 pixels cannot exceed a palette of 256 colours.
        std::vector<std::uint32_t> bits;
        for (int i = 0; i < 24; ++i)
            bits.push_back(static_cast<std::uint32_t>((i % 3) * 120) << 24 |
                           ((0x3070B0u * i) & 0xFFFFFF));
        auto direct = memory_image(bits, 6);
        auto palette = memory_image(bits, 6);
        // Must succeed, otherwise both images would be 32-bit and the comparison would prove
        // nothing.
        ASSERT_TRUE(palette->palettize());
        for (int mode = 0; mode < 3; ++mode)
            for (bool mirror : {false, true}) {
                SCOPED_TRACE(mode);
                // Both destinations are made anew for each mode and direction, so that no earlier
                // draw carries over into the next comparison.
                auto a = surface_image(6, 4, 0x5555);
                auto b = surface_image(6, 4, 0x5555);
                const Color tint(200, 150, 100, 220);
                if (mirror) {
                    a->blit_mirror(direct.get(), 0, 0, Rect(0, 0, 6, 4), tint, mode);
                    b->blit_mirror(palette.get(), 0, 0, Rect(0, 0, 6, 4), tint, mode);
                } else {
                    a->blit(direct.get(), 0, 0, Rect(0, 0, 6, 4), tint, mode);
                    b->blit(palette.get(), 0, 0, Rect(0, 0, 6, 4), tint, mode);
                }
                EXPECT_EQ(pixels(*a), pixels(*b));
            }
    }
}

TEST_F(SurfaceBlit, ClipsToTheDestination) {
    bring_up(surface_format("rgb32"));
    auto source = memory_image({0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005,
                                0xFF000006, 0xFF000007, 0xFF000008, 0xFF000009},
                               3);
    auto dest = surface_image(3, 3, 0);
    // The offset drops one column on the left and two rows on top. Destination (0, 0) thus shows
    // source column 1 of row 2, index 7, which holds 8; 9 follows it and the rest stays empty.
    dest->blit(source.get(), -1, -2, Rect(0, 0, 3, 3), k_blit_white, 0);
    EXPECT_EQ(pixels(*dest),
              (std::vector<std::uint32_t>{0xFF000008, 0xFF000009, 0, 0, 0, 0, 0, 0, 0}));
    auto outside = memory_image({0xFFFFFFFF}, 1);
    // x = 3 is just past the last column, so nothing is left after clipping, and the source must
    // not be marked as drawn.
    dest->blit(outside.get(), 3, 0, Rect(0, 0, 1, 1), k_blit_white, 0);
    EXPECT_FALSE(outside->m_drawn);
    EXPECT_TRUE(source->m_drawn);
}

TEST_F(SurfaceBlit, RoutingAndWhatIsLeftDrawn) {
    bring_up(surface_format("565"));
    auto source = memory_image({0xFFFFFFFF}, 1);
    // A destination with partial alpha goes to the memory blit: the surface is not drawn on
    // (the changed bits then release it).
    auto partial = surface_image(1, 1, 0x1111);
    // The second argument marks the destination as having partial alpha, which the surface paths
    // do not handle.
    partial->set_image_mode(false, true);
    clear_ddraw_calls();
    partial->blit(source.get(), 0, 0, Rect(0, 0, 1, 1), k_blit_white, 0);
    EXPECT_TRUE(ddraw_call_names("IDirectDrawSurface::Lock").empty());
    ASSERT_NE(partial->m_bits, nullptr);
    // A plain memory image with the same pixel, mode and source serves as the reference: equal
    // results show that the surface image took the ordinary memory blit.
    Lumo::MemoryImage twin(m_host.get());
    twin.set_bits(partial->m_bits.get(), 1, 1, false);
    // 0x1111 holds 2, 8 and 17; shifted back to the top of their bytes they are 10, 20 and 88,
    // with an alpha of FF.
    partial->GetBits()[0] = 0xFF102088; // the read-back of 0x1111
    twin.GetBits()[0] = 0xFF102088;
    partial->set_image_mode(false, true);
    twin.set_image_mode(false, true);
    partial->blit(source.get(), 0, 0, Rect(0, 0, 1, 1), k_blit_white, 0);
    twin.blit(source.get(), 0, 0, Rect(0, 0, 1, 1), k_blit_white, 0);
    EXPECT_EQ(partial->m_bits[0], twin.m_bits[0]);

    // A 24-bit description draws nothing and keeps the lock count.
    auto dest = surface_image(1, 1, 0x2222);
    // Holding the lock across the draws keeps the altered description in force for them. A count
    // of 1 afterwards shows that each draw gave back its own lock even though it found no matching
    // format.
    ASSERT_TRUE(dest->lock_surface());
    dest->m_lock_desc.ddpfPixelFormat.dwRGBBitCount = 24;
    for (int mode = 0; mode < 3; ++mode)
        dest->blit(source.get(), 0, 0, Rect(0, 0, 1, 1), Color(255, 255, 255, 200), mode);
    EXPECT_EQ(dest->m_lock_count, 1);
    // The true depth has to be back before the pixel is read.
    dest->m_lock_desc.ddpfPixelFormat.dwRGBBitCount = 16;
    dest->unlock_surface();
    EXPECT_EQ(pixel(*dest, 0, 0), 0x2222u);

    // An unknown mode draws nothing but the surface is left the only copy.
    dest->GetBits();
    ASSERT_NE(dest->m_bits, nullptr);
    // Discarding the memory copy does not depend on drawing anything. The surface still holds the
    // old pixel, so nothing is lost.
    dest->blit(source.get(), 0, 0, Rect(0, 0, 1, 1), k_blit_white, 7);
    EXPECT_EQ(dest->m_bits, nullptr);
    EXPECT_EQ(pixel(*dest, 0, 0), 0x2222u);
    // ... and so when the lock fails.
    dest->GetBits();
    // Fails one lock only, so reading the pixel afterwards works again.
    fail_ddraw_call("IDirectDrawSurface::Lock", DDERR_SURFACELOST);
    dest->blit(source.get(), 0, 0, Rect(0, 0, 1, 1), k_blit_white, 0);
    EXPECT_EQ(dest->m_bits, nullptr);
    EXPECT_EQ(pixel(*dest, 0, 0), 0x2222u);
}

TEST_F(SurfaceBlit, AnImageWhoseSurfaceCannotBeMadeKeepsItsBits) {
    bring_up(surface_format("565"));
    auto source = memory_image({0xFFFFFFFF}, 1);
    auto dest = std::make_unique<DDImage>(&display());
    const std::uint32_t black = 0xFF000000;
    dest->set_bits(&black, 1, 1, true);
    // The failure has to last, because both draws below try to make the surface.
    fail_ddraw_call_always("IDirectDraw7::CreateSurface", DDERR_OUTOFVIDEOMEMORY);
    dest->blit(source.get(), 0, 0, Rect(0, 0, 1, 1), k_blit_white, 0);
    dest->blit_mirror(source.get(), 0, 0, Rect(0, 0, 1, 1), k_blit_white, 0);
    fail_ddraw_call("IDirectDraw7::CreateSurface", 0, 0);
    // Here the bits are the only copy. Dropping them as after an ordinary draw would lose the
    // image, so a destination without a surface must keep them, unchanged.
    ASSERT_NE(dest->m_bits, nullptr);
    EXPECT_EQ(dest->m_bits[0], black);
}

TEST_F(SurfaceBlit, MirroredColumnsLandRightToLeft) {
    bring_up(surface_format("rgb32"));
    auto source = memory_image({0xFF000001, 0xFF000002, 0xFF000003}, 3);
    auto dest = surface_image(5, 1, 0);
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        // Each mode needs its own background: multiplying onto black would give black everywhere,
        // and adding onto white would saturate.
        for (int x = 0; x < 5; ++x)
            set_pixel(*dest, x, 0, mode == 2 ? 0x00FFFFFF : 0);
        dest->blit_mirror(source.get(), 1, 0, Rect(0, 0, 3, 1), k_blit_white, mode);
        const std::vector<std::uint32_t> drawn = pixels(*dest);
        EXPECT_EQ(drawn[0], mode == 2 ? 0x00FFFFFFu : 0u);
        // Source column 2 holds 3 in its low byte, so it comes first. Multiplied onto FF each
        // value loses a step: 3 x 255 >> 8 = 2, then 1 and 0. The mask leaves out the alpha that a
        // copy may put in the top byte.
        EXPECT_EQ(drawn[1] & 0xFF, mode == 2 ? 2u : 3u); // x: source column 2
        EXPECT_EQ(drawn[2] & 0xFF, mode == 2 ? 1u : 2u); // x + 1: column 1
        EXPECT_EQ(drawn[3] & 0xFF, mode == 2 ? 0u : 1u); // x + 2: column 0
        EXPECT_EQ(drawn[4], mode == 2 ? 0x00FFFFFFu : 0u);
    }
}

TEST_F(SurfaceBlit, TheThreeDScreenHandsEachDrawToTheRenderer) {
    bring_up(surface_format("565"));
    Lumo::DDInterface& d = display();
    DDImage* screen = d.get_screen_image();
    auto source = memory_image({0x80FFFFFF, 0xFFFFFFFF}, 2);
    // Taken while the display is still in 2D, as the reference for the surface after the 3D draws.
    const std::vector<std::uint32_t> before = pixels(*screen);
    d.m_is_3d = true;
    start_recording_renderer(d);
    {
        // The scope ends the drawing context before the display is switched back to 2D.
        Lumo::Graphics g(screen);
        g.draw_image(source.get(), 10, 20);
        g.draw_image_mirror(source.get(), 30, 40, Rect(0, 0, 2, 1), true);
        g.set_color(Color(1, 2, 3, 4));
        g.fill_rect(5, 6, 7, 8);
        g.draw_line(1, 2, 30, 40);
        const auto draws = win::d3d_call_texts("DrawPrimitiveUP");
        // An image, a mirrored image and a filled rectangle are each a strip of two triangles, and
        // a line is a single line primitive. The 40 is the size of one vertex in bytes.
        EXPECT_EQ(draws, (std::vector<std::string>{"DrawPrimitiveUP TRIANGLESTRIP 2 40",
                                                   "DrawPrimitiveUP TRIANGLESTRIP 2 40",
                                                   "DrawPrimitiveUP TRIANGLESTRIP 2 40",
                                                   "DrawPrimitiveUP LINESTRIP 1 40"}));
        ASSERT_EQ(win::d3d_draws().size(), 4u);
        Lumo::D3DTLVertex first;
        // The recorder keeps the vertices as raw bytes, so they are copied out instead of being
        // read through a cast pointer.
        std::memcpy(&first, win::d3d_draws()[0].vertices.data(), sizeof(first));
        // Drawn at (10, 20), but shifted by half a pixel, since Direct3D 8 puts pixel centres on
        // whole coordinates and texel centres between them.
        EXPECT_FLOAT_EQ(first.x, 9.5f);
        EXPECT_FLOAT_EQ(first.y, 19.5f);
    }
    // The draws must not have left a copy of the screen in memory. With 3D off again, the surface
    // shows its old pixels, so they reached the renderer alone.
    EXPECT_EQ(screen->m_bits, nullptr);
    d.m_is_3d = false;
    EXPECT_EQ(pixels(*screen), before);
}

TEST_F(SurfaceBlit, TheThreeDShortcutNeedsADestinationSurface) {
    bring_up(surface_format("565"));
    Lumo::DDInterface& d = display();
    auto source = surface_image(2, 2, 0xF800);
    d.m_is_3d = true;
    start_recording_renderer(d);
    // The screen image made in 2D still has its surface: DirectDraw copies.
    clear_ddraw_calls();
    // Being in 3D is not enough to choose the renderer: a destination that has a surface is still
    // drawn by DirectDraw.
    d.get_screen_image()->blit(source.get(), 0, 0, Rect(0, 0, 2, 2), k_blit_white, 0);
    EXPECT_EQ(blt_count(), 1);
    EXPECT_TRUE(win::d3d_call_texts("DrawPrimitiveUP").empty());
    // The 3D screen image has none: the renderer draws.
    d.set_video_memory(false);
    // The screen image is fetched from the display again at each use, because set_video_memory has
    // replaced the earlier one. This one must have no surface, or the next draw would take the
    // same way as the first.
    ASSERT_EQ(d.get_screen_image()->m_surface, nullptr);
    clear_ddraw_calls();
    win::clear_d3d_calls();
    d.get_screen_image()->blit(source.get(), 0, 0, Rect(0, 0, 2, 2), k_blit_white, 0);
    EXPECT_EQ(blt_count(), 0);
    EXPECT_EQ(win::d3d_call_texts("DrawPrimitiveUP").size(), 1u);
    // Returns the display to 2D, the state in which it was brought up, before the fixture ends.
    d.m_is_3d = false;
}

} // namespace

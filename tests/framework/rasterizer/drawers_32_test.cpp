// The 32-bit span drawers pixel by pixel: one pixel of a triangle whose corners all carry the same
// attributes, so that every covered pixel sees exactly them, drawn by the table's entry and by
// the oracle, on guarded buffers.
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/rasterizer/drawers_888.h"
#include "framework/rasterizer/drawers_8888.h"
#include "framework/rasterizer/pixels_32.h"
#include "framework/rasterizer/rasterize_triangle_strip.h"
#include "framework/rasterizer/texel_fetch.h"
#include "framework/rasterizer/triangle_drawers.h"
#include "guarded_buffers.h"
#include "installed_rasterizer.h"
#include "reference_rasterizer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <string>

namespace {

using Lumo::RasterColor;
using Lumo::RasterFixedVertex;
using raster_test::GuardedSurface;
using raster_test::GuardedTexture;

// Positions, texture coordinates and vertex colour channels are 16.16 fixed point, so this is one
// pixel, one texel or one colour step, and k_white below is a channel of 255.0.
constexpr std::int32_t k_one = 1 << 16;
constexpr std::int32_t k_white = 255 << 16;
// The centre of texel (1, 1) of the 4 x 4 texture, where the bilinear fetch of a uniform
// texture gives alpha 254 and channels 253.
constexpr std::int32_t k_inner = k_one + 0x8000;

// One row of a case table. u and v stand last with defaults, so that a row names them only to
// sample somewhere else, as 100 * k_one, 0 does to land outside the texture.
struct Pixel {
    const char* name;
    // Entry of the drawer table. In the tables below its bits add up: 1 for a filtered fetch, 2
    // for the draw colour, 4 for the vertex colour, 8 for the texel's alpha, 16 for a texture and
    // 32 for 0x888. So 58 = 32 + 16 + 8 + 2 is an unfiltered alpha texture under the draw colour
    // on 0x888.
    int index;
    std::uint32_t texel;                 // every texel of a 4 x 4 texture
    std::uint32_t dest;                  // the pixel before
    std::array<std::int32_t, 4> a_r_g_b; // the vertex colour, 16.16
    // The draw colour, alpha first, in whole steps from 0 to 255 and not in 16.16 like the vertex
    // colour.
    RasterColor color;
    std::uint32_t expected; // the pixel after
    std::int32_t u = k_inner, v = k_inner;
};

const std::array<std::int32_t, 4> k_white_vertices = {k_white, k_white, k_white, k_white};

std::array<std::int32_t, 4> vertex_argb(std::uint32_t a, std::uint32_t r, std::uint32_t g,
                                        std::uint32_t b) {
    return {static_cast<std::int32_t>(a << 16), static_cast<std::int32_t>(r << 16),
            static_cast<std::int32_t>(g << 16), static_cast<std::int32_t>(b << 16)};
}

std::int32_t format_of(int index) {
    // Entries 0 to 31 draw on 0x8888 and 32 to 63 on 0x888: 24 & 0x60 is 0, while 36 & 0x60 is
    // 0x20.
    return (index & 0x60) == 0x20 ? Lumo::k_format_888 : Lumo::k_format_8888;
}

// Draws the case with its entry and with the oracle; the pixel at (1, 1), after checking that
// both agree on every pixel, that the records and the guards are untouched.
std::uint32_t draw(const Pixel& p) {
    GuardedTexture texture(4, 4);
    texture.fill(p.texel);
    RasterFixedVertex triangle[3];
    // A right triangle with legs of 8 pixels. The centre of pixel (1, 1) is (1.5, 1.5), and 1.5 +
    // 1.5 is well below 8, so the pixel is covered whatever the rule for edges.
    const std::int32_t corners[3][2] = {{0, 0}, {8 * k_one, 0}, {0, 8 * k_one}};
    for (int i = 0; i < 3; ++i)
        triangle[i] = {corners[i][0], corners[i][1], p.a_r_g_b[0], p.a_r_g_b[1],
                       p.a_r_g_b[2],  p.a_r_g_b[3],  p.u,          p.v};
    // The drawer gets a pointer to the records themselves, and entries with a draw colour have to
    // scale the vertex colours. The copy shows whether that scaling leaked into the caller's
    // vertices.
    RasterFixedVertex before[3];
    std::memcpy(before, triangle, sizeof triangle);
    // The gap of 3 makes the pitch (8 + 4) * 4 + 3 = 51 bytes while the rows lie 48 bytes apart. A
    // drawer that stepped by the raw pitch would slip 3 bytes further with each row and spoil
    // pixels or guards.
    GuardedSurface drawn(format_of(p.index), 8, 8, 3);
    GuardedSurface expected(format_of(p.index), 8, 8, 3);
    drawn.fill(p.dest);
    expected.fill(p.dest);
    // The table must have been filled before this call; the fixture's m_rasterizer does that.
    Lumo::triangle_drawers[p.index].load()(triangle, drawn.dest(), drawn.pitch(), &texture.record(),
                                           &p.color);
    EXPECT_EQ(std::memcmp(before, triangle, sizeof triangle), 0) << "records changed";
    EXPECT_TRUE(raster_test::reference_draw(p.index, triangle, expected.dest(), expected.pitch(),
                                            texture.record(), p.color));
    // Compares all 64 pixels, so a difference in coverage shows as well. The hand-worked value in
    // the row is a separate check: it catches a mistake that the drawer and the oracle share.
    EXPECT_EQ(drawn.pixels(), expected.pixels()) << "drawer and oracle differ";
    EXPECT_EQ(drawn.damage(), "");
    return drawn.pixel(1, 1);
}

class Drawers32 : public ::testing::Test {
protected:
    void run(const std::vector<Pixel>& cases) {
        for (const Pixel& p : cases) {
            SCOPED_TRACE(std::string(p.name) + ", entry " + std::to_string(p.index));
            // The second draw runs only when the comparison fails, to print the pixel in
            // hexadecimal. It builds fresh buffers, so it repeats the first result.
            EXPECT_EQ(draw(p), p.expected) << std::hex << draw(p);
        }
    }

    // Built anew for each test before its body runs and undone after it, so the tests do not
    // depend on their order.
    raster_test::InstalledRasterizer m_rasterizer;
};

const RasterColor k_opaque{255, 255, 255, 255};

// A white draw colour of the given alpha.
RasterColor global(std::uint32_t alpha) {
    return RasterColor{static_cast<std::int32_t>(alpha), 255, 255, 255};
}

// A white texel of the given alpha.
std::uint32_t white(std::uint32_t alpha) {
    return alpha << 24 | 0xFFFFFF;
}

// The limits differ by entry. On whole texel alphas, 8 is skipped, 9 blends and 240 is already
// opaque. The untextured entries compare in 16.16 and need more than 240.0: a vertex alpha of
// exactly 240 blends and 241 does not.
TEST_F(Drawers32, TheAlphaKeepingBlock) {
    // Scales the channels as well as the alpha. In entry 18 a white texel becomes 255 x 128 >> 8 =
    // 127, and at factor 128 over black that leaves 63, or 0x3F. In entry 22 the white vertices
    // take one more step off both, and 126 x 127 >> 8 = 62, or 0x3E.
    const RasterColor half{128, 128, 128, 128};
    const RasterColor clear{0, 255, 255, 255};
    // Each multiplication ends in a shift by 8, so 255 x 255 gives 254 and not 255; that is why
    // white often comes out as 0xFE. With draw alpha 240, the colour 254 at alpha 239 over black
    // gives 254 x 239 >> 8 = 237, or 0xED.
    run({
        {"texel alpha 8 is skipped", 24, 0x08FFFFFF, 0xFF204060, k_white_vertices, k_opaque,
         0xFF204060},
        {"texel alpha 9 is blended", 24, 0x09FFFFFF, 0xFF000000, k_white_vertices, k_opaque,
         0xFF080808},
        {"texel alpha 240 is opaque", 24, 0xF0FFFFFF, 0x12345678, k_white_vertices, k_opaque,
         0xFFFFFFFF},
        {"the skip looks at the texel", 26, 0x08FFFFFF, 0x12345678, k_white_vertices, k_opaque,
         0x12345678},
        {"the opaque test at the modulated alpha: 241 x 255 >> 8 = 240", 26, 0xF1FFFFFF, 0x12345678,
         k_white_vertices, k_opaque, 0xFFFEFEFE},
        {"255 x 240 >> 8 = 239 blends",
         26,
         0xFFFFFFFF,
         0xFF000000,
         k_white_vertices,
         {240, 255, 255, 255},
         0xFFEDEDED},
        {"alpha 128 over alpha 255 keeps 255", 24, 0x80FF8143, 0xFF000000, k_white_vertices,
         k_opaque, 0xFF7F4021},
        {"alpha 128 over alpha 0: 127, each channel's lowest bit cleared", 24, 0x80FF8143,
         0x00000000, k_white_vertices, k_opaque, 0x7FFE8042},
        {"draw alpha 0 over an opaque pixel: 254", 18, 0xFFFFFFFF, 0xFF808080, k_white_vertices,
         clear, 0xFE7F7F7F},
        {"draw alpha 0 over alpha 0: nothing left", 18, 0xFFFFFFFF, 0x00808080, k_white_vertices,
         clear, 0x00000000},
        {"the draw colour alone: factor 128", 18, 0xFFFFFFFF, 0xFF000000, k_white_vertices, half,
         0xFF3F3F3F},
        {"the draw colour on white vertices: factor 127", 22, 0xFFFFFFFF, 0xFF000000,
         k_white_vertices, half, 0xFF3E3E3E},
        {"vertex alpha exactly 240 blends", 4, 0, 0xFF000000, vertex_argb(240, 255, 255, 255),
         k_opaque, 0xFFEFEFEF},
        {"vertex alpha 241 is opaque", 4, 0, 0x12345678, vertex_argb(241, 255, 0, 255), k_opaque,
         0xFFFF00FF},
        {"the draw colour scales vertex alpha 240 to 239: blended", 6, 0, 0xFF000000,
         vertex_argb(240, 255, 255, 255), k_opaque, 0xFFEDEDED},
        {"241 scales to 0xF00F00: opaque", 6, 0, 0x12345678, vertex_argb(241, 255, 255, 255),
         k_opaque, 0xFFFEFEFE},
    });
    // A point sample outside the texture is transparent black: every blending entry skips it.
    for (int index : {24, 26, 28, 30})
        run({{"outside the texture", index, 0xFFFFFFFF, 0x80402010, k_white_vertices, k_opaque,
              0x80402010, 100 * k_one, 0}});
}

TEST_F(Drawers32, BilinearBlendingUsesThePremultipliedSample) {
    // At U = V = 0x8000 texel (0, 0) weighs 0xFFFE and the others nothing: the sample's alpha
    // is 127 for a texel alpha of 128, its colour (255, 128, 64) x 127 / 256.
    GuardedTexture texture(4, 4);
    // The other texels are opaque white, so a neighbour that wrongly got some weight would
    // brighten the sample and raise its alpha.
    texture.fill(0xFFFFFFFF);
    texture.texel(0, 0) = 0x80FF8040;
    // The alpha is 128 x 0xFFFE >> 16 = 127. The channels follow as 255 x 127 >> 8 = 126 (0x7E),
    // 128 x 127 >> 8 = 63 (0x3F) and 64 x 127 >> 8 = 31 (0x1F).
    EXPECT_EQ(Lumo::fetch_bilinear(0x8000, 0x8000, texture.record()), 0x7F7E3F1Fu);
    // The vertex colours are zero on purpose of the check: this entry must take its colour from
    // the texture alone, and using them would turn the pixel black.
    const RasterFixedVertex triangle[3] = {{0, 0, 0, 0, 0, 0, 0x8000, 0x8000},
                                           {8 * k_one, 0, 0, 0, 0, 0, 0x8000, 0x8000},
                                           {0, 8 * k_one, 0, 0, 0, 0, 0x8000, 0x8000}};
    GuardedSurface surface(Lumo::k_format_8888, 8, 8);
    surface.fill(0xFF000000);
    // Calls the drawer by name instead of through the table. Multiplying the sample by its alpha a
    // second time would leave red at 126 x 127 >> 8 = 62 instead of 126.
    Lumo::draw_tri_8888_tex_alpha_bilinear(triangle, surface.dest(), surface.pitch(),
                                           &texture.record(), &k_opaque);
    // Over opaque black: the premultiplied colour, undivided by its alpha.
    EXPECT_EQ(surface.pixel(1, 1), 0xFF7E3F1Fu);
    EXPECT_EQ(surface.damage(), "");
}

// The 0x8888 blend divides by the combined alpha through a reciprocal: exact for every
// divisor over the whole of the blue sums' range, and round every multiple of the divisor up to
// the largest numerator the red and green sums reach.
TEST(Drawers32Reciprocal, DividesExactlyWhereverTheBlendDivides) {
    using Lumo::pixels_32::divide_small;
    using Lumo::pixels_32::k_reciprocals;
    // Divisor 0 is left out, as n / c has no value there. FAIL leaves the test at the first wrong
    // quotient, and the trace names the divisor.
    for (std::uint32_t c = 1; c <= 256; ++c) {
        SCOPED_TRACE(c);
        const std::uint64_t r = k_reciprocals[c];
        // Each numerator below 131072 is compared with the plain integer division.
        for (std::uint32_t n = 0; n < (1u << 17); ++n)
            if (divide_small(n, r) != n / c)
                FAIL() << n;
        // Covers the last 300 or so quotients below 2^24, where the error of a rounded reciprocal
        // weighs most. For c = 256, q runs from 65236 to 65535. The three numerators are the last
        // one before a multiple, the multiple itself and the last one before the next, which are
        // the places where a quotient can tip over. The smallest start is 65236, so the
        // subtraction cannot wrap.
        for (std::uint32_t q = (1u << 24) / c - 300; q <= ((1u << 24) - 1) / c; ++q)
            for (std::uint32_t n : {q * c - 1, q * c, q * c + c - 1})
                if (n < (1u << 24) && divide_small(n, r) != n / c)
                    FAIL() << n;
    }
}

// Here the skip and the opaque test work on the 16.16 alpha, so the cases sit one unit, 1/65536 of
// a step, on either side of 8.0 and 240.0. A drawn pixel gets the top byte 0xFF, while a skipped
// one keeps its old top byte.
TEST_F(Drawers32, UntexturedVertexColourOn888) {
    // Takes the alpha unshifted, since vertex_argb cannot express 0xF00001 or 0x80001.
    const auto raw = [](std::int32_t a, std::uint32_t grey) {
        const auto c = static_cast<std::int32_t>(grey << 16);
        return std::array<std::int32_t, 4>{a, c, c, c};
    };
    // The weight k of the old pixel is 255 minus the whole alpha. White at 128 over white gives
    // 127 + (255 x 127 >> 8) = 127 + 126 = 253, or 0xFD. Global alpha 9 scales to 8.96, just above
    // the skip limit, and 8 scales to 7.97, just below it. A channel of -1 has all its bits set,
    // so the byte taken from bits 16 to 23 is 255.
    run({
        {"opaque red over anything", 36, 0, 0x12345678, vertex_argb(255, 255, 0, 0), k_opaque,
         0xFFFF0000},
        {"alpha exactly 240: black over white blends with k 15", 36, 0, 0xFFFFFFFF,
         raw(0xF00000, 0), k_opaque, 0xFF0E0E0E},
        {"one unit above 240 is opaque", 36, 0, 0xFFFFFFFF, raw(0xF00001, 0), k_opaque, 0xFF000000},
        {"alpha exactly 8: unchanged, top byte included", 36, 0, 0x00FFFFFF, raw(0x80000, 0),
         k_opaque, 0x00FFFFFF},
        {"one unit above 8 blends with k 247", 36, 0, 0xFFFFFFFF, raw(0x80001, 0), k_opaque,
         0xFFF6F6F6},
        {"white at 128 over black", 36, 0, 0x00000000, vertex_argb(128, 255, 255, 255), k_opaque,
         0xFF7F7F7F},
        {"white at 128 over white", 36, 0, 0x00FFFFFF, vertex_argb(128, 255, 255, 255), k_opaque,
         0xFFFDFDFD},
        {"the global colour tints",
         38,
         0,
         0x12345678,
         k_white_vertices,
         {255, 128, 255, 0},
         0xFF7FFE00},
        {"global alpha 241: opaque",
         38,
         0,
         0xFF000000,
         k_white_vertices,
         {241, 255, 255, 255},
         0xFFFEFEFE},
        {"global alpha 240: alpha 239",
         38,
         0,
         0xFF000000,
         k_white_vertices,
         {240, 255, 255, 255},
         0xFFEDEDED},
        {"global alpha 9: alpha 8",
         38,
         0,
         0xFF000000,
         k_white_vertices,
         {9, 255, 255, 255},
         0xFF070707},
        {"global alpha 8: nothing",
         38,
         0,
         0x12345678,
         k_white_vertices,
         {8, 255, 255, 255},
         0x12345678},
        {"a channel stepped below zero is 255 on the opaque path",
         36,
         0,
         0,
         {k_white, -1, 0, 0},
         k_opaque,
         0xFFFF0000},
    });
}

// The unfiltered entry 50 switches from blending to opaque between global alpha 240 and 241, so
// the result jumps from 0xED to 0xFE. The filtered entry 51 has no such jump, because its colour
// is still scaled by the alpha.
TEST_F(Drawers32, GlobalColourTexturesOn888) {
    // Alpha 200 becomes 255 x 200 >> 8 = 199, and 254 x 199 >> 8 = 197, or 0xC5. Filtered white is
    // 253, then 252 under the draw colour; 252 x 240 >> 8 = 236 and 252 x 241 >> 8 = 237 are 0xEC
    // and 0xED. Alpha 0 is not skipped: the old pixel is weighted by 255, so 0x34 falls to 0x33.
    run({
        {"alpha 128 over black", 50, 0xFFFFFFFF, 0, k_white_vertices, global(128), 0xFF7E7E7E},
        {"alpha 200 over black", 50, 0xFFFFFFFF, 0, k_white_vertices, global(200), 0xFFC5C5C5},
        {"alpha 240 over black", 50, 0xFFFFFFFF, 0, k_white_vertices, global(240), 0xFFEDEDED},
        {"alpha 241 is opaque", 50, 0xFFFFFFFF, 0, k_white_vertices, global(241), 0xFFFEFEFE},
        {"alpha 128 over white", 50, 0xFFFFFFFF, 0xFFFFFFFF, k_white_vertices, global(128),
         0xFFFDFDFD},
        {"alpha 240 over white", 50, 0xFFFFFFFF, 0xFFFFFFFF, k_white_vertices, global(240),
         0xFFFCFCFC},
        {"filtered (254; 253) at alpha 240", 51, 0xFFFFFFFF, 0, k_white_vertices, global(240),
         0xFFECECEC},
        {"at alpha 241, no jump", 51, 0xFFFFFFFF, 0, k_white_vertices, global(241), 0xFFEDEDED},
        {"at alpha 255", 51, 0xFFFFFFFF, 0, k_white_vertices, global(255), 0xFFFBFBFB},
        {"alpha 0 takes a step off every channel", 50, 0xFFFFFFFF, 0xFF345678, k_white_vertices,
         global(0), 0xFF335577},
        {"the texel's alpha has no effect",
         50,
         0x80FF8040,
         0x12345678,
         k_white_vertices,
         {255, 128, 255, 64},
         0xFF7F7F10},
        {"past the texels: black, opaque", 50, 0xFFFFFFFF, 0x12345678, k_white_vertices,
         global(255), 0xFF000000, 100 * k_one, 0},
        {"past the texels at alpha 128 over white", 50, 0xFFFFFFFF, 0xFFFFFFFF, k_white_vertices,
         global(128), 0xFF7F7F7F, 100 * k_one, 0},
    });
}

// Nothing is skipped for a low vertex alpha: even 0 rewrites the pixel, sets its top byte to 0xFF
// and takes one step off a channel of 255.
TEST_F(Drawers32, VertexColourTexturesOn888) {
    const auto alpha = [](std::uint32_t a) { return vertex_argb(a, 255, 255, 255); };
    // Out-of-range channels are not clamped. 255 x (258 << 16) is 0x100FE0000, whose low 32 bits
    // have a top byte of 0, hence black. 128 x -1 is 0xFFFFFF80 in 32 bits, with a top byte of
    // 255, hence full red.
    run({
        {"white on white", 52, 0xFFFFFFFF, 0, k_white_vertices, k_opaque, 0xFFFEFEFE},
        {"white on white, filtered", 53, 0xFFFFFFFF, 0, k_white_vertices, k_opaque, 0xFFFBFBFB},
        {"vertex alpha 128 over black", 52, 0xFFFFFFFF, 0, alpha(128), k_opaque, 0xFF7E7E7E},
        {"vertex alpha 128 over black, filtered", 53, 0xFFFFFFFF, 0, alpha(128), k_opaque,
         0xFF7E7E7E},
        {"vertex alpha 128 over white", 52, 0xFFFFFFFF, 0xFFFFFFFF, alpha(128), k_opaque,
         0xFFFDFDFD},
        {"vertex alpha 128 over white, filtered", 53, 0xFFFFFFFF, 0xFFFFFFFF, alpha(128), k_opaque,
         0xFFFDFDFD},
        {"vertex alpha 0 still writes", 52, 0xFFFFFFFF, 0x00FFFFFF, alpha(0), k_opaque, 0xFFFEFEFE},
        {"vertex alpha 0 still writes, filtered", 53, 0xFFFFFFFF, 0x00FFFFFF, alpha(0), k_opaque,
         0xFFFEFEFE},
        {"av 241: opaque", 52, 0xFFFFFFFF, 0, alpha(241), k_opaque, 0xFFFEFEFE},
        {"av 241: opaque, still scaled by av", 53, 0xFFFFFFFF, 0, alpha(241), k_opaque, 0xFFEDEDED},
        {"av 240 blends", 52, 0xFFFFFFFF, 0, alpha(240), k_opaque, 0xFFEDEDED},
        {"av 240 blends, filtered", 53, 0xFFFFFFFF, 0, alpha(240), k_opaque, 0xFFECECEC},
        {"the texel's alpha is ignored", 52, 0x00FF0000, 0, k_white_vertices, k_opaque, 0xFFFE0000},
        {"a red attribute at -1 unit tints 128 to 255",
         52,
         0xFF800000,
         0,
         {k_white, -1, k_white, k_white},
         k_opaque,
         0xFFFF0000},
        {"and filtered, premultiplied after",
         53,
         0xFF800000,
         0,
         {k_white, -1, k_white, k_white},
         k_opaque,
         0xFFFE0000},
        {"red 258.0 under 255 wraps to 0",
         52,
         0xFFFF0000,
         0,
         {k_white, 258 << 16, 0, 0},
         k_opaque,
         0xFF000000},
    });
}

// Two colours now scale the texel, so white loses two steps: 255, 254, 253.
TEST_F(Drawers32, VertexAndGlobalColourTexturesOn888) {
    // The opaque test looks at fa, the vertex alpha times the global alpha, before the texel's 255
    // lowers it once more. Global 241 gives fa 240, then 239, so k is 16 and white over white is
    // (253 x 239 >> 8) + (255 x 16 >> 8) = 236 + 15 = 251, or 0xFB.
    run({
        {"all 255: 253, opaque", 54, 0xFFFFFFFF, 0, k_white_vertices, k_opaque, 0xFFFDFDFD},
        {"fa 241 (global 242) is opaque", 54, 0xFFFFFFFF, 0, k_white_vertices, global(242),
         0xFFFDFDFD},
        {"fa 240 (global 241) blends with k 16", 54, 0xFFFFFFFF, 0xFFFFFFFF, k_white_vertices,
         global(241), 0xFFFBFBFB},
        {"vertex alpha 0", 54, 0xFFFFFFFF, 0x00FFFFFF, vertex_argb(0, 255, 255, 255), k_opaque,
         0xFFFEFEFE},
        {"global alpha 0", 55, 0xFFFFFFFF, 0x00FFFFFF, k_white_vertices, global(0), 0xFFFEFEFE},
    });
}

// The skip depends on the texel's alpha and not on its product with the global alpha: a texel
// alpha of 8 leaves the pixel alone, while global alpha 0 on an opaque texel still writes it.
TEST_F(Drawers32, AlphaTexturesOn888) {
    // Global 128 on alpha 200 blends at 200 x 128 >> 8 = 100, and 254 x 100 >> 8 = 99, or 0x63. At
    // texel alpha 240 the pixel jumps to the unscaled texel, from 0xEE at 239 to 0xFF.
    run({
        {"alpha 8: unchanged, top byte included", 56, white(8), 0x00000000, k_white_vertices,
         k_opaque, 0x00000000},
        {"alpha 9", 56, white(9), 0, k_white_vertices, k_opaque, 0xFF080808},
        {"alpha 239", 56, white(239), 0, k_white_vertices, k_opaque, 0xFFEEEEEE},
        {"alpha 240: the texel alone", 56, white(240), 0, k_white_vertices, k_opaque, 0xFFFFFFFF},
        {"black at 128 over white", 56, 0x80000000, 0xFFFFFFFF, k_white_vertices, k_opaque,
         0xFF7E7E7E},
        {"global alpha 0 over white", 58, white(255), 0xFFFFFFFF, k_white_vertices, global(0),
         0xFFFEFEFE},
        {"global 128 on alpha 200 over black", 58, white(200), 0, k_white_vertices, global(128),
         0xFF636363},
        {"uniform white filtered", 57, white(255), 0, k_white_vertices, k_opaque, 0xFFFDFDFD},
        {"filtered under global 255", 59, white(255), 0, k_white_vertices, k_opaque, 0xFFFBFBFB},
        {"filtered under global alpha 128", 59, white(255), 0, k_white_vertices, global(128),
         0xFF7E7E7E},
        {"past the texels: unchanged", 58, white(255), 0x12345678, k_white_vertices, k_opaque,
         0x12345678, 100 * k_one, 0},
    });
}

TEST_F(Drawers32, AlphaAndVertexColourTexturesOn888) {
    // In the first row the alpha is 128 x 255 >> 8 = 127 and the old pixel weighs 128. White adds
    // 254 x 127 >> 8 = 126, so red is 126 + (0x12 x 128 >> 8) = 126 + 9 = 135, or 0x87.
    run({
        {"over (0; 0x12, 0x34, 0x56) at blend alpha 127", 60, white(128), 0x00123456,
         k_white_vertices, k_opaque, 0xFF8798A9},
        {"alpha 9", 60, white(9), 0, k_white_vertices, k_opaque, 0xFF070707},
        {"alpha 240 blends at 239", 60, white(240), 0, k_white_vertices, k_opaque, 0xFFEDEDED},
        {"alpha 241 is opaque", 60, white(241), 0, k_white_vertices, k_opaque, 0xFFFEFEFE},
        {"vertex alpha 0 is not skipped", 60, white(200), 0x00FFFFFF, vertex_argb(0, 255, 255, 255),
         k_opaque, 0xFFFEFEFE},
        {"filtered, opaque", 61, white(255), 0, k_white_vertices, k_opaque, 0xFFFBFBFB},
    });
}

// The alpha passes through both colours, which moves the opaque limit up: texel alpha 241 falls to
// 240 and then 239 and blends, and 242 is the first opaque one.
TEST_F(Drawers32, EveryColourTogetherOn888) {
    const RasterColor half{128, 255, 255, 255};
    // Alpha 200 falls to 199 and then 198, so k is 57. Red over white is (253 x 198 >> 8) + (255 x
    // 57 >> 8) = 195 + 56 = 251, or 0xFB, and the channels without red keep just the 56, or 0x38.
    run({
        {"white texel", 62, white(255), 0, k_white_vertices, k_opaque, 0xFFFDFDFD},
        {"alpha 241 blends over black", 62, white(241), 0, k_white_vertices, k_opaque, 0xFFECECEC},
        {"alpha 241 blends over white", 62, white(241), 0xFFFFFFFF, k_white_vertices, k_opaque,
         0xFFFBFBFB},
        {"alpha 242 is opaque", 62, white(242), 0, k_white_vertices, k_opaque, 0xFFFDFDFD},
        {"global alpha 128 over black", 62, white(255), 0, k_white_vertices, half, 0xFF7C7C7C},
        {"global alpha 128 over white", 62, white(255), 0xFFFFFFFF, k_white_vertices, half,
         0xFFFCFCFC},
        {"vertex alpha 0", 62, white(255), 0x12345678, vertex_argb(0, 255, 255, 255), k_opaque,
         0xFF335577},
        {"red vertices on alpha 200 over black", 62, white(200), 0, vertex_argb(255, 255, 0, 0),
         k_opaque, 0xFFC30000},
        {"red vertices on alpha 200 over white", 62, white(200), 0xFFFFFFFF,
         vertex_argb(255, 255, 0, 0), k_opaque, 0xFFFB3838},
        {"filtered white", 63, white(255), 0, k_white_vertices, k_opaque, 0xFFF9F9F9},
    });
}

// A clipped fan through the untextured vertex- and draw-colour entry: the drawer scales copies of
// the records, so record 0, shared by the fan's triangles, carries the same colour into each.
TEST_F(Drawers32, AClippedFanUnderTheDrawColourShowsNoSeam) {
    GuardedSurface surface(Lumo::k_format_8888, 40, 40);
    surface.fill(0xFF000000);
    const std::uint32_t grey = 0xFFC08040;
    // The long side runs along x + y = 50 and passes inside the clip's far corner, so clipping
    // leaves a pentagon, which takes a fan of three triangles. If a drawer scaled record 0 in
    // place, the later triangles would start from a colour scaled twice.
    const Lumo::RasterVertex triangle[3] = {{5, 5, 0, 0, static_cast<std::int32_t>(grey)},
                                            {45, 5, 0, 0, static_cast<std::int32_t>(grey)},
                                            {5, 45, 0, 0, static_cast<std::int32_t>(grey)}};
    // Lumo::Color takes its alpha last, unlike RasterColor: this is green 128 and blue 200 at full
    // alpha.
    Lumo::rasterize_triangle_strip(triangle, 3, nullptr, Lumo::Color(255, 128, 200, 255), 0,
                                   Lumo::Rect(0, 0, 30, 30),
                                   static_cast<std::uint32_t*>(surface.dest()), surface.pitch(),
                                   Lumo::k_format_8888, false, true);
    // Collects the distinct colours other than the background; a seam between the fan's triangles
    // would add a second one.
    std::set<std::uint32_t> inside;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (surface.pixel(x, y) != 0xFF000000)
                inside.insert(surface.pixel(x, y));
    // Red (0xC0 << 16) x 255 >> 8 = 0xBF4000, green 0x80 x 128 / 256, blue 0x40 x 200 / 256, and
    // alpha 0xFEFF00, above 240: one colour, opaque.
    EXPECT_EQ(inside, (std::set<std::uint32_t>{0xFFBF4032}));
    EXPECT_EQ(surface.pixel(28, 28), 0xFF000000u); // cut off by the clip's corner
    EXPECT_EQ(surface.pixel(20, 6), 0xFFBF4032u);
    EXPECT_EQ(surface.damage(), "");
}

} // namespace

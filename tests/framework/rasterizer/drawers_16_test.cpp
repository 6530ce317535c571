// The drawers for 0x565 and 0x555 destinations: the packings, each family's thresholds and
// factors on known pixels, bit 15 of 0x555, and the oracle beside every case.
#include "framework/graphics/images/kernels/level_scope.h"
#include "framework/rasterizer/bilinear_rows.h"
#include "framework/rasterizer/drawers_555.h"
#include "framework/rasterizer/drawers_565.h"
#include "framework/rasterizer/pixels_16.h"
#include "framework/rasterizer/triangle_drawers.h"
#include "guarded_buffers.h"
#include "installed_rasterizer.h"
#include "reference_rasterizer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

using Lumo::RasterColor;
using Lumo::RasterFixedVertex;
using Lumo::pixel_kernels::KernelLevel;
using Lumo::pixel_kernels::LevelScope;
using raster_test::GuardedSurface;
using raster_test::GuardedTexture;

constexpr KernelLevel k_levels[] = {KernelLevel::k_scalar, KernelLevel::k_sse2,
                                    KernelLevel::k_avx2};
constexpr std::int32_t k_565 = Lumo::k_format_565;
constexpr std::int32_t k_555 = Lumo::k_format_555;

// A pixel from its fields.
std::uint32_t rgb(std::int32_t format, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return format == k_565 ? r << 11 | g << 5 | b : r << 10 | g << 5 | b;
}
constexpr std::uint32_t k_white_565 = 0xFFFF, k_white_555 = 0x7FFF;
std::uint32_t white_16(std::int32_t format) {
    return format == k_565 ? k_white_565 : k_white_555;
}

// 16.16 of a whole or fractional number.
constexpr std::int32_t fixed(double value) {
    return static_cast<std::int32_t>(value * 65536);
}

// One pixel's drawing: a triangle whose corners all hold the same attributes, so that every
// pixel inside sees exactly them, over a destination filled with one value.
struct Probe {
    int entry = 16;                              // within the format's block
    std::uint32_t texel = 0xFFFFFFFF;            // every texel of a 4 x 4 texture
    std::int32_t u = fixed(2.5), v = fixed(2.5); // the centre of an inner texel
    RasterColor color{255, 255, 255, 255};
    std::int32_t a = 255 << 16, r = 255 << 16, g = 255 << 16, b = 255 << 16;
    std::uint32_t dest = 0;
};

struct FieldCase {
    const char* what;
    Probe probe;
    std::uint32_t want_565;
    std::uint32_t want_555;
};

class Drawers16 : public ::testing::Test {
protected:
    // Each case on both formats.
    static void run(const std::vector<FieldCase>& cases) {
        for (const FieldCase& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(draw(k_565, c.probe), c.want_565);
            EXPECT_EQ(draw(k_555, c.probe), c.want_555);
        }
    }

    // Draws the probe through the table entry of the format, checks the oracle's pixels, the
    // guards, the records and that the pixel outside the triangle kept its value, and returns
    // the pixel inside.
    static std::uint32_t draw(std::int32_t format, const Probe& p,
                              const GuardedTexture* texture = nullptr) {
        const int index = (format == k_565 ? 0x40 : 0x60) + p.entry;
        GuardedTexture uniform(4, 4);
        uniform.fill(p.texel);
        const GuardedTexture& t = texture ? *texture : uniform;
        const RasterFixedVertex corner{0, 0, p.a, p.r, p.g, p.b, p.u, p.v};
        RasterFixedVertex triangle[3] = {corner, corner, corner};
        triangle[0].x = fixed(1), triangle[0].y = fixed(1);
        triangle[1].x = fixed(6), triangle[1].y = fixed(1);
        triangle[2].x = fixed(1), triangle[2].y = fixed(6);
        RasterFixedVertex before[3];
        std::memcpy(before, triangle, sizeof triangle);
        const RasterColor color_before = p.color;
        // An odd pitch gap: rows are pitch >> 1 pixels apart.
        GuardedSurface drawn(format, 8, 8, 3);
        GuardedSurface expected(format, 8, 8, 3);
        drawn.fill(p.dest);
        expected.fill(p.dest);
        const Lumo::TriangleDrawer drawer = Lumo::triangle_drawers[index].load();
        EXPECT_NE(drawer, nullptr) << index;
        if (!drawer)
            return 0xDEAD;
        drawer(triangle, drawn.dest(), drawn.pitch(), &t.record(), &p.color);
        EXPECT_EQ(std::memcmp(before, triangle, sizeof triangle), 0) << "records changed";
        EXPECT_EQ(std::memcmp(&color_before, &p.color, sizeof p.color), 0);
        EXPECT_TRUE(raster_test::reference_draw(index, triangle, expected.dest(), expected.pitch(),
                                                t.record(), p.color));
        EXPECT_EQ(drawn.pixels(), expected.pixels()) << "entry " << index;
        EXPECT_EQ(drawn.damage(), "");
        EXPECT_EQ(drawn.pixel(7, 7), p.dest & 0xFFFF) << "outside the triangle";
        // Every pixel inside is the same.
        EXPECT_EQ(drawn.pixel(4, 1), drawn.pixel(2, 2));
        return drawn.pixel(2, 2);
    }

    raster_test::InstalledRasterizer m_rasterizer;
};

TEST_F(Drawers16, PackingsKeepTheTopBitsOfEachChannel) {
    EXPECT_EQ(Lumo::pack_565(0xFFFFFFFF), 0xFFFF);
    EXPECT_EQ(Lumo::pack_555(0xFFFFFFFF), 0x7FFF);
    EXPECT_EQ(Lumo::pack_565(0x00FEFDFD), 0xFFFF);
    EXPECT_EQ(Lumo::pack_555(0x00FEFDFD), 0x7FFF);
    EXPECT_EQ(Lumo::pack_565(0x12345678), (0x34 >> 3) << 11 | (0x56 >> 2) << 5 | (0x78 >> 3));
    EXPECT_EQ(Lumo::pack_555(0x12345678), (0x34 >> 3) << 10 | (0x56 >> 3) << 5 | (0x78 >> 3));
    for (std::uint32_t red = 0; red < 256; ++red) {
        const std::uint32_t c = 0xFF000000u | red << 16 | 0xFFFF;
        EXPECT_EQ((Lumo::pack_565(c) & 0x8000) != 0, red >= 128) << red;
        EXPECT_EQ(Lumo::pack_555(c) & 0x8000, 0) << red;
    }
}

TEST_F(Drawers16, TheCopiesPackTheTexelAndIgnoreItsAlpha) {
    for (std::int32_t format : {k_565, k_555}) {
        SCOPED_TRACE(format);
        // Pure red of alpha 0 is written as red.
        EXPECT_EQ(draw(format, {.texel = 0x00FF0000, .dest = 0x1234}), rgb(format, 31, 0, 0));
        // u = -1.0 on row 0 of a 64 x 64 texture is column 65535, past the end: black.
        GuardedTexture large(64, 64);
        large.fill(0xFFFFFFFF);
        EXPECT_EQ(draw(format, {.u = fixed(-1), .v = 0, .dest = 0x1234}, &large), 0u);
        // Bilinear on uniform opaque white at an inner centre: (254; 253) packs to all ones.
        EXPECT_EQ(draw(format, {.entry = 17, .dest = 0x1234}), white_16(format));
    }
    // Halfway between opaque white and transparent black: (127; 126).
    GuardedTexture half(4, 4);
    for (int y = 0; y < 4; ++y)
        half.texel(0, y) = 0xFFFFFFFF;
    EXPECT_EQ(draw(k_565, {.entry = 17, .u = fixed(1), .v = fixed(1.5), .dest = 0xFFFF}, &half),
              0x7BEFu);
}

TEST_F(Drawers16, EntriesEightyAndOneTwelveAreTwoDrawers) {
    EXPECT_EQ(Lumo::triangle_drawers[80].load(), Lumo::draw_tri_565_tex);
    EXPECT_EQ(Lumo::triangle_drawers[112].load(), Lumo::draw_tri_555_tex);
    EXPECT_NE(Lumo::triangle_drawers[80].load(), Lumo::triangle_drawers[112].load());
    EXPECT_EQ(Lumo::triangle_drawers[64].load(), Lumo::draw_tri_16_none);
    EXPECT_EQ(Lumo::triangle_drawers[96].load(), Lumo::draw_tri_16_none);
    // Each untextured vertex drawer fills its four entries of each block.
    for (int block : {0x40, 0x60})
        for (int first : {4, 6})
            for (int entry : {first, first + 1, first + 8, first + 9})
                EXPECT_EQ(Lumo::triangle_drawers[block + entry].load(),
                          Lumo::triangle_drawers[block + first].load())
                    << block + entry;
}

constexpr std::uint32_t f565(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return r << 11 | g << 5 | b;
}
constexpr std::uint32_t f555(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return r << 10 | g << 5 | b;
}

TEST_F(Drawers16, VertexColourWithoutTexture) {
    auto black_at = [](std::int32_t a, std::uint32_t dest) {
        return Probe{.entry = 4, .a = a, .r = 0, .g = 0, .b = 0, .dest = dest};
    };
    auto global = [](std::int32_t alpha) {
        return Probe{.entry = 6, .color = {alpha, 255, 255, 255}};
    };
    run({
        {"red vertices of alpha 255", {.entry = 4, .g = 0, .b = 0, .dest = 0x1234}, 0xF800, 0x7C00},
        {"alpha exactly 240: blended with k 1", black_at(0xF00000, 0xFFFF), f565(0, 1, 0), 0},
        {"alpha 240 and a unit: opaque", black_at(0xF00001, 0xFFFF), 0, 0},
        {"alpha exactly 8: untouched", black_at(0x80000, 0xFFFF), 0xFFFF, 0xFFFF},
        {"alpha 8 and a unit: blended with k 30", black_at(0x80001, 0xFFFF), f565(29, 59, 29),
         f555(29, 29, 29)},
        {"white at 128 over black",
         {.entry = 4, .a = 128 << 16},
         f565(15, 31, 15),
         f555(15, 15, 15)},
        {"white at 128 over white",
         {.entry = 4, .a = 128 << 16, .dest = 0xFFFF},
         f565(29, 60, 29),
         f555(29, 29, 29)},
        {"bit 15 under white at 128",
         {.entry = 4, .a = 128 << 16, .dest = 0x8000},
         f565(22, 31, 15),
         f555(15, 15, 15)},
        {"bit 15 under alpha 8: kept", black_at(0x80000, 0x8000), 0x8000, 0x8000},
        {"the global colour (255, 128, 255, 0)",
         {.entry = 6, .color = {255, 128, 255, 0}},
         f565(15, 63, 0),
         f555(15, 31, 0)},
        {"global alpha 241: opaque", global(241), 0xFFFF, 0x7FFF},
        {"global alpha 240: alpha 239", global(240), f565(29, 59, 29), f555(29, 29, 29)},
        {"global alpha 9: alpha 8", global(9), f565(0, 1, 0), 0},
        {"global alpha 8: nothing",
         {.entry = 6, .color = {8, 255, 255, 255}, .dest = 0x4321},
         0x4321,
         0x4321},
        {"r just below zero, opaque", {.entry = 4, .r = -1, .g = 0, .b = 0}, 0xF800, 0x7C00},
    });
}

TEST_F(Drawers16, TheGlobalFoldLeavesTheRecordsForTheNextCall) {
    // The same records through a vertex-and-global drawer twice: the same pixels both times.
    Probe p{.entry = 6, .color = {200, 100, 50, 25}};
    for (std::int32_t format : {k_565, k_555})
        EXPECT_EQ(draw(format, p), draw(format, p));
}

TEST_F(Drawers16, TexturedWithTheDrawingColour) {
    auto over_black = [](std::int32_t alpha) {
        return Probe{.entry = 18, .color = {alpha, 255, 255, 255}};
    };
    auto bilinear = [](std::int32_t alpha) {
        return Probe{.entry = 19, .color = {alpha, 255, 255, 255}};
    };
    run({
        {"alpha 128", over_black(128), f565(15, 31, 15), f555(15, 15, 15)},
        {"alpha 200", over_black(200), f565(24, 49, 24), f555(24, 24, 24)},
        {"alpha 240", over_black(240), f565(29, 59, 29), f555(29, 29, 29)},
        {"alpha 241", over_black(241), 0xFFFF, 0x7FFF},
        {"alpha 240 over white",
         {.entry = 18, .color = {240, 255, 255, 255}, .dest = 0xFFFF},
         f565(30, 62, 30),
         f555(30, 30, 30)},
        {"bilinear (254; 253) at 240", bilinear(240), f565(29, 59, 29), f555(29, 29, 29)},
        {"bilinear (254; 253) at 241", bilinear(241), f565(29, 59, 29), f555(29, 29, 29)},
        {"bilinear (254; 253) at 255", bilinear(255), f565(31, 62, 31), f555(31, 31, 31)},
        {"colour alpha 0 over white",
         {.entry = 18, .color = {0, 255, 255, 255}, .dest = 0xFFFF},
         f565(30, 61, 30),
         f555(30, 30, 30)},
        {"the texel's alpha has no say",
         {.entry = 18, .texel = 0x80FF8040, .color = {255, 128, 255, 64}, .dest = 0x1234},
         f565(15, 31, 2),
         f555(15, 15, 2)},
        {"an index past the size at 128 over white",
         {.entry = 18, .u = fixed(-1), .color = {128, 255, 255, 255}, .dest = 0xFFFF},
         f565(15, 31, 15),
         f555(15, 15, 15)},
        {"bit 15 goes on the blend path",
         {.entry = 18, .color = {128, 255, 255, 255}, .dest = 0x8000},
         f565(23, 31, 15),
         f555(15, 15, 15)},
    });
}

TEST_F(Drawers16, TexturedWithVertexColour) {
    auto at_alpha = [](int entry, std::int32_t alpha, std::uint32_t dest) {
        return Probe{.entry = entry, .a = alpha << 16, .dest = dest};
    };
    run({
        {"white texel, white vertices", at_alpha(20, 255, 0), 0xFFFF, 0x7FFF},
        {"the same, bilinear", at_alpha(21, 255, 0), f565(31, 62, 31), 0x7FFF},
        {"vertex alpha 128 over black", at_alpha(20, 128, 0), f565(15, 31, 15), f555(15, 15, 15)},
        {"vertex alpha 128 over white", at_alpha(20, 128, 0xFFFF), f565(30, 62, 30),
         f555(30, 30, 30)},
        {"vertex alpha 128 over black, bilinear", at_alpha(21, 128, 0), f565(15, 31, 15),
         f555(15, 15, 15)},
        {"vertex alpha 0 over white", at_alpha(20, 0, 0xFFFF), f565(30, 61, 30), f555(30, 30, 30)},
        {"vertex alpha 0 over white, bilinear", at_alpha(21, 0, 0xFFFF), f565(30, 61, 30),
         f555(30, 30, 30)},
        {"av 241", at_alpha(20, 241, 0x1234), 0xFFFF, 0x7FFF},
        {"av 241, bilinear", at_alpha(21, 241, 0x1234), f565(29, 59, 29), f555(29, 29, 29)},
        {"av 240 over black", at_alpha(20, 240, 0), f565(29, 59, 29), f555(29, 29, 29)},
        {"channels of 8 under white", {.entry = 20, .texel = 0xFF080808}, f565(0, 1, 0), 0},
        {"a red attribute at -1 unit", {.entry = 20, .texel = 0xFF800000, .r = -1}, 0xF800, 0x7C00},
        {"a red attribute at exactly 258.0",
         {.entry = 20, .texel = 0xFFFF0000, .r = 258 << 16},
         0,
         0},
        {"an index past the size at 128 over white",
         {.entry = 20, .u = fixed(-1), .a = 128 << 16, .dest = 0xFFFF},
         f565(15, 31, 15),
         f555(15, 15, 15)},
    });
}

TEST_F(Drawers16, TexturedWithVertexAndGlobalColour) {
    run({
        {"all colours 255", {.entry = 22, .dest = 0x1234}, 0xFFFF, 0x7FFF},
        {"a red channel of 8 loses its field",
         {.entry = 22, .texel = 0xFF08FFFF},
         f565(0, 63, 31),
         f555(0, 31, 31)},
        {"global alpha 128 over black: A 126",
         {.entry = 22, .color = {128, 255, 255, 255}},
         f565(15, 31, 15),
         f555(15, 15, 15)},
        {"global alpha 128 over white: k 16",
         {.entry = 22, .color = {128, 255, 255, 255}, .dest = 0xFFFF},
         f565(30, 62, 30),
         f555(30, 30, 30)},
        {"fa 241: opaque", {.entry = 22, .a = 242 << 16, .dest = 0x1234}, 0xFFFF, 0x7FFF},
        {"fa 240: k 2 over white",
         {.entry = 22, .a = 241 << 16, .dest = 0xFFFF},
         f565(30, 62, 30),
         f555(30, 30, 30)},
        {"vertex alpha 0 over white",
         {.entry = 22, .a = 0, .dest = 0xFFFF},
         f565(30, 61, 30),
         f555(30, 30, 30)},
        {"global alpha 0 over white",
         {.entry = 22, .color = {0, 255, 255, 255}, .dest = 0xFFFF},
         f565(30, 61, 30),
         f555(30, 30, 30)},
        {"global alpha 0 over white, bilinear",
         {.entry = 23, .color = {0, 255, 255, 255}, .dest = 0xFFFF},
         f565(30, 61, 30),
         f555(30, 30, 30)},
    });
}

TEST_F(Drawers16, AlphaBlendedTextures) {
    auto white_at = [](int entry, std::uint32_t alpha, std::uint32_t dest) {
        return Probe{.entry = entry, .texel = alpha << 24 | 0xFFFFFF, .dest = dest};
    };
    run({
        {"88: alpha 8 untouched", white_at(24, 8, 0x1234), 0x1234, 0x1234},
        {"88: alpha 9", white_at(24, 9, 0), f565(1, 2, 1), f555(1, 1, 1)},
        {"88: alpha 239", white_at(24, 239, 0), f565(29, 59, 29), f555(29, 29, 29)},
        {"88: alpha 240", white_at(24, 240, 0x1234), 0xFFFF, 0x7FFF},
        {"88: alpha 255", white_at(24, 255, 0x1234), 0xFFFF, 0x7FFF},
        {"88: white at 128 over black", white_at(24, 128, 0), f565(15, 31, 15), f555(15, 15, 15)},
        {"88: black at 128 over white",
         {.entry = 24, .texel = 0x80000000, .dest = 0xFFFF},
         f565(14, 29, 14),
         f555(14, 14, 14)},
        {"88: bit 15 on the blend path", white_at(24, 128, 0x8000), f565(22, 31, 15),
         f555(15, 15, 15)},
        {"88: bit 15 on the opaque path", white_at(24, 255, 0x8000), 0xFFFF, 0x7FFF},
        {"88: bit 15 of a skipped pixel", white_at(24, 8, 0x8000), 0x8000, 0x8000},
        {"90: global alpha 0 over white",
         {.entry = 26, .color = {0, 255, 255, 255}, .dest = 0xFFFF},
         f565(30, 61, 30),
         f555(30, 30, 30)},
        {"90: global alpha 128, texel alpha 200, over black",
         {.entry = 26, .texel = 0xC8FFFFFF, .color = {128, 255, 255, 255}},
         f565(12, 24, 12),
         f555(12, 12, 12)},
        {"90: all 255", {.entry = 26, .dest = 0x1234}, 0xFFFF, 0x7FFF},
        {"89: uniform white at an inner centre", {.entry = 25}, f565(31, 63, 31), f555(31, 31, 31)},
        {"91: global 255", {.entry = 27}, f565(31, 62, 31), f555(31, 31, 31)},
        {"91: global alpha 128 over black",
         {.entry = 27, .color = {128, 255, 255, 255}},
         f565(15, 31, 15),
         f555(15, 15, 15)},
    });
}

TEST_F(Drawers16, AnIndexPastTheSizeLeavesEveryAlphaMemberAlone) {
    for (int entry = 24; entry < 32; ++entry)
        for (std::int32_t format : {k_565, k_555}) {
            SCOPED_TRACE(entry);
            EXPECT_EQ(draw(format, {.entry = entry, .u = fixed(-1000), .dest = 0x9234}), 0x9234u);
        }
}

TEST_F(Drawers16, AlphaBlendedTexturesWithVertexColour) {
    auto white_at = [](std::uint32_t alpha, std::uint32_t dest) {
        return Probe{.entry = 28, .texel = alpha << 24 | 0xFFFFFF, .dest = dest};
    };
    run({
        {"alpha 9 over black", white_at(9, 0), f565(0, 1, 0), 0},
        {"alpha 240 over black", white_at(240, 0), f565(29, 59, 29), f555(29, 29, 29)},
        {"alpha 241", white_at(241, 0x1234), 0xFFFF, 0x7FFF},
        {"texel alpha 200 under vertex alpha 0, over white",
         {.entry = 28, .texel = 0xC8FFFFFF, .a = 0, .dest = 0xFFFF},
         f565(30, 61, 30),
         f555(30, 30, 30)},
        {"the same, bilinear",
         {.entry = 29, .texel = 0xC8FFFFFF, .a = 0, .dest = 0xFFFF},
         f565(30, 61, 30),
         f555(30, 30, 30)},
        {"red vertices", {.entry = 28, .g = 0, .b = 0, .dest = 0x1234}, 0xF800, 0x7C00},
        {"white at vertex alpha 128 over black",
         {.entry = 28, .a = 128 << 16},
         f565(15, 31, 15),
         f555(15, 15, 15)},
        {"bilinear on uniform white", {.entry = 29}, f565(31, 62, 31), 0x7FFF},
        {"bit 15 of a skipped pixel", white_at(8, 0x8000), 0x8000, 0x8000},
        {"bit 15 under white at 128", white_at(128, 0x8000), f565(23, 31, 15), f555(15, 15, 15)},
    });
}

TEST_F(Drawers16, AlphaBlendedTexturesWithVertexAndGlobalColour) {
    auto white_at = [](std::uint32_t alpha, std::uint32_t dest) {
        return Probe{.entry = 30, .texel = alpha << 24 | 0xFFFFFF, .dest = dest};
    };
    run({
        {"texel alpha 241 over black", white_at(241, 0), f565(29, 59, 29), f555(29, 29, 29)},
        {"texel alpha 241 over white", white_at(241, 0xFFFF), f565(30, 62, 30), f555(30, 30, 30)},
        {"texel alpha 242: opaque", white_at(242, 0x1234), 0xFFFF, 0x7FFF},
        {"the global colour (255, 255, 0, 0)",
         {.entry = 30, .color = {255, 255, 0, 0}},
         f565(31, 0, 0),
         f555(31, 0, 0)},
        {"a red vertex without global red writes black",
         {.entry = 30, .color = {255, 255, 0, 0}, .r = 0, .dest = 0x1234},
         0,
         0},
        {"alpha 200 under red vertices over black",
         {.entry = 30, .texel = 0xC8FFFFFF, .g = 0, .b = 0},
         f565(24, 0, 0),
         f555(24, 0, 0)},
        {"alpha 200 under red vertices over white",
         {.entry = 30, .texel = 0xC8FFFFFF, .g = 0, .b = 0, .dest = 0xFFFF},
         f565(30, 13, 6),
         f555(30, 6, 6)},
        // Filtered at a texel centre: (201 - 1; 244 × 200 >> 8) = (200; 190).
        {"95: filtered (200; 190) over black",
         {.entry = 31, .texel = 0xC9F4F4F4},
         f565(23, 46, 23),
         f555(23, 23, 23)},
        {"95: filtered (200; 190) over white",
         {.entry = 31, .texel = 0xC9F4F4F4, .dest = 0xFFFF},
         f565(29, 59, 29),
         f555(29, 29, 29)},
        {"95: skipped at a filtered alpha of 8",
         {.entry = 31, .texel = 0x09FFFFFF, .dest = 0x8421},
         0x8421,
         0x8421},
    });
}

// Random triangles anywhere in the destination, random textures with the threshold alphas and
// random colours, on every entry of both blocks at every kernel level.
TEST_F(Drawers16, RandomTrianglesAgreeWithTheOracleAtEveryLevel) {
    const std::uint32_t alphas[] = {0, 8, 9, 128, 239, 240, 241, 255};
    int levels = 0;
    for (KernelLevel level : k_levels) {
        const LevelScope scope(level);
        if (!scope.set())
            continue;
        ++levels;
        SCOPED_TRACE(Lumo::pixel_kernels::level_name(level));
        for (int index = 0x40; index < 0x80; ++index) {
            SCOPED_TRACE(index);
            const Lumo::TriangleDrawer drawer = Lumo::triangle_drawers[index].load();
            std::mt19937 random(5900u + static_cast<unsigned>(index));
            for (int round = 0; round < 120; ++round) {
                GuardedTexture texture(1 + static_cast<std::int32_t>(random() % 40),
                                       1 + static_cast<std::int32_t>(random() % 9));
                const std::int32_t tw = texture.record().width, th = texture.record().height;
                for (std::int32_t y = 0; y < th; ++y)
                    for (std::int32_t x = 0; x < tw; ++x)
                        texture.texel(x, y) = alphas[random() % 8] << 24 | (random() & 0xFFFFFF);
                const RasterColor color{static_cast<std::int32_t>(random() % 256),
                                        static_cast<std::int32_t>(random() % 256),
                                        static_cast<std::int32_t>(random() % 256),
                                        static_cast<std::int32_t>(random() % 256)};
                const std::int32_t gap = static_cast<std::int32_t>(random() % 5);
                GuardedSurface drawn(index < 0x60 ? k_565 : k_555, 37, 29, gap);
                GuardedSurface expected(drawn.format(), 37, 29, gap);
                drawn.fill_random(random);
                for (std::int32_t y = 0; y < 29; ++y)
                    for (std::int32_t x = 0; x < 37; ++x)
                        expected.set_pixel(x, y, drawn.pixel(x, y));
                auto in = [&](std::int64_t low, std::int64_t high) {
                    return static_cast<std::int32_t>(
                        std::uniform_int_distribution<std::int64_t>(low, high)(random));
                };
                RasterFixedVertex triangle[3];
                for (RasterFixedVertex& v : triangle)
                    v = {in(0, fixed(36)),
                         in(0, fixed(28)),
                         in(0, 255) << 16,
                         in(0, 255) << 16,
                         in(0, 255) << 16,
                         in(0, 255) << 16,
                         in(-fixed(2), std::int64_t{tw + 2} << 16),
                         in(-fixed(2), std::int64_t{th + 2} << 16)};
                drawer(triangle, drawn.dest(), drawn.pitch(), &texture.record(), &color);
                ASSERT_TRUE(raster_test::reference_draw(index, triangle, expected.dest(),
                                                        expected.pitch(), texture.record(), color));
                ASSERT_EQ(drawn.damage(), "");
                ASSERT_EQ(drawn.pixels(), expected.pixels()) << "round " << round;
            }
        }
    }
    EXPECT_GE(levels, 2); // scalar and SSE2 at least, on any x86-64
}

// Every vector form of the bilinear row gives the scalar fetch's words: runs of every length
// up to 40 from anywhere round the texture, steps of either sign, and textures one texel wide
// and 32767 wide, whose texels lie in allocations of exactly their size.
TEST(BilinearRows, EveryLevelGivesTheScalarFetchsWords) {
    const Lumo::BilinearRow rows[] = {Lumo::bilinear_row_sse2(), Lumo::bilinear_row_avx2()};
    std::mt19937 random(5959);
    GuardedTexture textures[] = {GuardedTexture(1, 5), GuardedTexture(7, 3),
                                 GuardedTexture(32767, 2)};
    for (GuardedTexture& t : textures)
        for (std::int32_t y = 0; y < t.record().height; ++y)
            for (std::int32_t x = 0; x < t.record().width; ++x)
                t.texel(x, y) = static_cast<std::uint32_t>(random());
    int compared = 0;
    for (const Lumo::BilinearRow row : rows) {
        if (!row)
            continue;
        for (const GuardedTexture& t : textures)
            for (int round = 0; round < 400; ++round) {
                const Lumo::RasterTexture& r = t.record();
                const auto u = static_cast<std::uint32_t>(
                    static_cast<std::int32_t>(random() % (std::uint32_t(r.width + 4) << 16)) -
                    fixed(2));
                const auto v = static_cast<std::uint32_t>(
                    static_cast<std::int32_t>(random() % (std::uint32_t(r.height + 4) << 16)) -
                    fixed(2));
                const auto du = static_cast<std::uint32_t>(
                    static_cast<std::int32_t>(random() % 0x30000) - 0x18000);
                const auto dv = static_cast<std::uint32_t>(
                    static_cast<std::int32_t>(random() % 0x8000) - 0x4000);
                const std::int32_t n = static_cast<std::int32_t>(random() % 41);
                std::uint32_t want[40], got[40];
                Lumo::bilinear_row_scalar(r, u, v, du, dv, n, want);
                row(r, u, v, du, dv, n, got);
                for (std::int32_t i = 0; i < n; ++i)
                    ASSERT_EQ(got[i], want[i]) << "pixel " << i << " of " << n;
                ++compared;
            }
    }
    EXPECT_GT(compared, 0);
}

} // namespace

// The two texel fetches, and the two opaque copies that write them.
#include "framework/rasterizer/texel_fetch.h"

#include "framework/rasterizer/triangle_drawers.h"
#include "guarded_buffers.h"

#include <gtest/gtest.h>

namespace {

using Lumo::fetch_bilinear;
using Lumo::fetch_nearest;
using Lumo::RasterFixedVertex;
using raster_test::GuardedSurface;
using raster_test::GuardedTexture;

// A texture whose texel (x, y) is its index, opaque.
GuardedTexture numbered(std::int32_t width, std::int32_t height) {
    GuardedTexture t(width, height);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            t.texel(x, y) = 0xFF000000u | static_cast<std::uint32_t>(y * width + x);
    return t;
}

// What entry 16 or 17 writes into pixel (0, 0) sampling at (u, v): the triangle covers that one
// pixel, its corners all at (u, v).
std::uint32_t drawn(Lumo::TriangleDrawer drawer, const GuardedTexture& texture, std::int32_t u,
                    std::int32_t v) {
    const RasterFixedVertex triangle[3] = {
        {0, 0, 0, 0, 0, 0, u, v}, {1 << 16, 0, 0, 0, 0, 0, u, v}, {0, 1 << 16, 0, 0, 0, 0, u, v}};
    GuardedSurface surface(Lumo::k_format_8888, 2, 2);
    surface.fill(0x12345678);
    drawer(triangle, surface.dest(), surface.pitch(), &texture.record(), nullptr);
    EXPECT_EQ(surface.damage(), "");
    EXPECT_EQ(surface.pixel(1, 0), 0x12345678u);
    return surface.pixel(0, 0);
}

TEST(TexelFetch, FixedFloorClearsTheFraction) {
    const struct {
        std::int32_t value, floor;
    } cases[] = {{0, 0},
                 {-0x8000, -0x10000},
                 {0x18000, 0x10000},
                 {-0x10000, -0x10000},
                 {0x7FFFFFFF, 0x7FFF0000},
                 {INT32_MIN + 1, INT32_MIN}};
    for (const auto& c : cases)
        EXPECT_EQ(Lumo::fixed_floor(c.value), c.floor) << std::hex << c.value;
}

TEST(TexelFetch, NearestShiftsLogicallyAndBoundsBySize) {
    const GuardedTexture small = numbered(64, 64);
    const GuardedTexture large = numbered(256, 256);
    // u = -1.0 is column 65535: past a 64 x 64 texture, the last texel of a 256 x 256 one.
    EXPECT_EQ(fetch_nearest(-0x10000, 0, small.record()), 0u);
    EXPECT_EQ(drawn(Lumo::draw_tri_32_tex, small, -0x10000, 0), 0xFF000000u);
    EXPECT_EQ(fetch_nearest(-0x10000, 0, large.record()), 0xFF00FFFFu);
    // A column at the width reads on into the next row; on the last row it is past the end.
    EXPECT_EQ(fetch_nearest(64 << 16, 0, small.record()), 0xFF000040u);
    EXPECT_EQ(fetch_nearest(64 << 16, 63 << 16, small.record()), 0u);
    // A negative row is far past the end, not the row above.
    EXPECT_EQ(fetch_nearest(3 << 16, -0x10000, small.record()), 0u);
    EXPECT_EQ(fetch_nearest((5 << 16) + 0xFFFF, (2 << 16) + 0x8000, small.record()), 0xFF000085u);
}

TEST(TexelFetch, BilinearWeighsFourTexelsByAreaAndAlpha) {
    GuardedTexture grey(4, 4);
    grey.fill(0xFFFFFFFF);
    grey.texel(0, 0) = 0xFF808080;
    // The centre of texel (0, 0): that texel alone, weight 0xFFFE.
    EXPECT_EQ(fetch_bilinear(0x8000, 0x8000, grey.record()), 0xFE7F7F7Fu);
    GuardedTexture white(5, 3);
    white.fill(0xFFFFFFFF);
    // An inner texel's centre, and a last-row texel's, whose row below weighs 0.
    EXPECT_EQ(fetch_bilinear(0x28000, 0x18000, white.record()), 0xFEFDFDFDu);
    EXPECT_EQ(fetch_bilinear(0x28000, 0x28000, white.record()), 0xFEFDFDFDu);
    // Halfway between opaque white and transparent black: premultiplied.
    GuardedTexture half(2, 1);
    half.texel(0, 0) = 0xFFFFFFFF;
    half.texel(1, 0) = 0x00000000;
    EXPECT_EQ(fetch_bilinear(0x10000, 0x8000, half.record()), 0x7F7E7E7Eu);
    // Above the first row every tap is past the end: nothing.
    EXPECT_EQ(fetch_bilinear(0x8000, -0x20000, white.record()), 0u);
    // A colour under alpha 0 adds nothing.
    GuardedTexture hidden(2, 1);
    hidden.texel(0, 0) = 0x00FF0000;
    hidden.texel(1, 0) = 0xFF0000FF;
    EXPECT_EQ(fetch_bilinear(0x10000, 0x8000, hidden.record()), 0x7F00007Eu);
}

TEST(TexelFetch, TheOpaqueCopiesIgnoreTexelAlpha) {
    GuardedTexture red(3, 3);
    red.fill(0x80FF0000);
    EXPECT_EQ(drawn(Lumo::draw_tri_32_tex, red, 0x18000, 0x18000), 0xFFFF0000u);
    GuardedTexture white(3, 3);
    white.fill(0xFFFFFFFF);
    EXPECT_EQ(drawn(Lumo::draw_tri_32_tex_bilinear, white, 0x18000, 0x18000), 0xFFFDFDFDu);
}

} // namespace

// Every drawer of the table against the oracle, bit for bit, on random triangles inside guarded
// destinations of every format.
#include "framework/rasterizer/triangle_drawers.h"
#include "framework/rasterizer/triangle_walk.h"
#include "guarded_buffers.h"
#include "installed_rasterizer.h"
#include "reference_rasterizer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Lumo::RasterFixedVertex;
using raster_test::GuardedSurface;
using raster_test::GuardedTexture;
using raster_test::ReferenceFamily;

constexpr std::int32_t k_width = 37, k_height = 29;
const std::uint32_t k_alphas[] = {0, 8, 9, 128, 239, 240, 241, 255};

std::int32_t oracle_format_of(int index) {
    switch (index & 0x60) {
    case 0x20:
        return Lumo::k_format_888;
    case 0x40:
        return Lumo::k_format_565;
    case 0x60:
        return Lumo::k_format_555;
    default:
        return Lumo::k_format_8888;
    }
}

// A channel near either end of its range as often as anywhere in between.
std::uint32_t random_channel(std::mt19937& random) {
    const std::uint32_t ends[] = {0, 1, 2, 127, 128, 253, 254, 255};
    return random() % 2 ? ends[random() % 8] : random() % 256;
}

// Now and then one texel wide, or a single row of 32767.
GuardedTexture random_texture(std::mt19937& random) {
    const unsigned shape = random() % 16;
    const std::int32_t width = shape == 0   ? 1
                               : shape == 1 ? 32767
                                            : 1 + static_cast<std::int32_t>(random() % 17);
    const std::int32_t height = shape == 1 ? 1 : 1 + static_cast<std::int32_t>(random() % 13);
    // 64 random texels, repeated over the rows, keep the wide texture cheap to make.
    std::uint32_t texels[64];
    for (std::uint32_t& t : texels)
        t = k_alphas[random() % 8] << 24 | random_channel(random) << 16 |
            random_channel(random) << 8 | random_channel(random);
    GuardedTexture texture(width, height);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            texture.texel(x, y) = texels[(y * width + x) % 64];
    return texture;
}

// A corner anywhere inside the destination, its attributes anywhere near their ranges: colour
// channels 0-255 and texture coordinates a little past the texture on every side.
RasterFixedVertex random_corner(std::mt19937& random, const Lumo::RasterTexture& texture) {
    auto in = [&](std::int64_t low, std::int64_t high) {
        return static_cast<std::int32_t>(
            std::uniform_int_distribution<std::int64_t>(low, high)(random));
    };
    RasterFixedVertex v;
    // Now and then on a whole pixel, where the fill rule decides.
    const bool whole = random() % 4 == 0;
    v.x = in(0, std::int64_t{k_width - 1} << 16);
    v.y = in(0, std::int64_t{k_height - 1} << 16);
    if (whole) {
        v.x &= ~0xFFFF;
        v.y &= ~0xFFFF;
    }
    v.a = static_cast<std::int32_t>(random_channel(random) << 16);
    v.r = static_cast<std::int32_t>(random_channel(random) << 16);
    v.g = static_cast<std::int32_t>(random_channel(random) << 16);
    v.b = static_cast<std::int32_t>(random_channel(random) << 16);
    v.u = in(-(std::int64_t{2} << 16), std::int64_t{texture.width + 2} << 16);
    v.v = in(-(std::int64_t{2} << 16), std::int64_t{texture.height + 2} << 16);
    return v;
}

TEST(DrawerOracle, TheOracleKnowsEveryDrawerTheTableHolds) {
    const raster_test::InstalledRasterizer rasterizer;
    for (int i = 0; i < Lumo::k_triangle_drawer_count; ++i)
        EXPECT_EQ(Lumo::triangle_drawers[i].load() != nullptr,
                  raster_test::reference_family(i) != ReferenceFamily::unknown)
            << i;
}

TEST(DrawerOracle, EveryDrawerAgreesWithTheOracle) {
    const raster_test::InstalledRasterizer rasterizer;
    int entries = 0;
    for (int index = 0; index < Lumo::k_triangle_drawer_count; ++index) {
        const Lumo::TriangleDrawer drawer = Lumo::triangle_drawers[index].load();
        if (!drawer || raster_test::reference_family(index) == ReferenceFamily::unknown)
            continue;
        ++entries;
        const unsigned seed = 5700u + static_cast<unsigned>(index);
        SCOPED_TRACE("entry " + std::to_string(index) + ", seed " + std::to_string(seed));
        std::mt19937 random(seed);
        int changed = 0; // pixels the drawer wrote with a new value
        for (int round = 0; round < 300; ++round) {
            SCOPED_TRACE(round);
            const GuardedTexture texture = random_texture(random);
            const Lumo::RasterColor color{static_cast<std::int32_t>(random_channel(random)),
                                          static_cast<std::int32_t>(random_channel(random)),
                                          static_cast<std::int32_t>(random_channel(random)),
                                          static_cast<std::int32_t>(random_channel(random))};
            const std::int32_t gap = static_cast<std::int32_t>(random() % 8);
            GuardedSurface drawn(oracle_format_of(index), k_width, k_height, gap);
            GuardedSurface expected(oracle_format_of(index), k_width, k_height, gap);
            drawn.fill_random(random);
            const std::vector<std::uint32_t> start = drawn.pixels();
            for (std::int32_t y = 0; y < k_height; ++y)
                for (std::int32_t x = 0; x < k_width; ++x)
                    expected.set_pixel(x, y, drawn.pixel(x, y));
            RasterFixedVertex triangle[3];
            for (RasterFixedVertex& v : triangle)
                v = random_corner(random, texture.record());
            // Two triangles of a fan in one array, as the front end hands them over: record 0
            // stays, the other two move on.
            for (int fan = 0; fan < 2; ++fan) {
                if (fan == 1) {
                    triangle[1] = triangle[2];
                    triangle[2] = random_corner(random, texture.record());
                }
                RasterFixedVertex before[3];
                std::memcpy(before, triangle, sizeof triangle);
                drawer(triangle, drawn.dest(), drawn.pitch(), &texture.record(), &color);
                ASSERT_EQ(std::memcmp(before, triangle, sizeof triangle), 0) << "records changed";
                ASSERT_TRUE(raster_test::reference_draw(index, triangle, expected.dest(),
                                                        expected.pitch(), texture.record(), color));
            }
            ASSERT_EQ(drawn.damage(), "");
            const std::vector<std::uint32_t> got = drawn.pixels();
            const std::vector<std::uint32_t> want = expected.pixels();
            for (std::size_t i = 0; i < got.size(); ++i) {
                ASSERT_EQ(got[i], want[i])
                    << "pixel (" << i % k_width << ", " << i / k_width << ")";
                changed += got[i] != start[i];
            }
        }
        // The drawers that write wrote plenty; those that do not, nothing.
        if (raster_test::reference_family(index) == ReferenceFamily::none)
            EXPECT_EQ(changed, 0);
        else
            EXPECT_GT(changed, 10000);
    }
    // No entry is left out of the comparison: every one of them holds a drawer.
    EXPECT_EQ(entries, Lumo::k_triangle_drawer_count);
}

// Slivers far flatter than a 16.16 slope can follow, on every entry that draws: nothing lands
// outside the guarded pixels, and drawer and oracle agree.
TEST(DrawerOracle, SliversStayInsideOnEveryEntry) {
    const raster_test::InstalledRasterizer rasterizer;
    GuardedTexture texture(4, 4);
    texture.fill(0xC0FFFFFF);
    const Lumo::RasterColor color{200, 255, 128, 64};
    std::vector<std::array<RasterFixedVertex, 3>> slivers;
    for (std::int32_t height : {1, 16, 2048}) // in 1/65536
        for (std::int32_t width : {255, 1023}) {
            const std::int32_t y = (1 << 16) - height / 2 - 1;
            const std::int32_t c = 0xC00000;
            RasterFixedVertex a{0, y, c, c, c, c, 0, 0};
            RasterFixedVertex b{width << 16, y + height + 1, c, c, c, c, 3 << 16, 3 << 16};
            RasterFixedVertex m{(width / 3) << 16, y + (height + 1) / 2, c, c, c, c, 0, 2 << 16};
            slivers.push_back({a, b, m});
            slivers.push_back({m, a, b});
        }
    for (int index = 0; index < Lumo::k_triangle_drawer_count; ++index) {
        const Lumo::TriangleDrawer drawer = Lumo::triangle_drawers[index].load();
        if (!drawer || raster_test::reference_family(index) == ReferenceFamily::unknown)
            continue;
        SCOPED_TRACE(index);
        for (const auto& sliver : slivers) {
            GuardedSurface drawn(oracle_format_of(index), 1030, 3, 1);
            GuardedSurface expected(oracle_format_of(index), 1030, 3, 1);
            drawer(sliver.data(), drawn.dest(), drawn.pitch(), &texture.record(), &color);
            raster_test::reference_draw(index, sliver.data(), expected.dest(), expected.pitch(),
                                        texture.record(), color);
            ASSERT_EQ(drawn.damage(), "");
            ASSERT_EQ(drawn.pixels(), expected.pixels());
        }
    }
}

// The harness itself: a drawer that writes one pixel past the end of each span is caught.
void draw_one_too_many(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                       const Lumo::RasterTexture*, const Lumo::RasterColor*) {
    struct Overrun {
        void operator()(std::uint32_t* pixel, std::int32_t count,
                        const Lumo::RasterSpan<0>&) const {
            for (std::int32_t i = 0; i <= count; ++i)
                pixel[i] = 0xFFFFFFFF;
        }
    };
    Lumo::walk_triangle<std::uint32_t, Lumo::NoAttributes>(triangle, dest, pitch, Overrun{});
}

TEST(DrawerOracle, TheHarnessCatchesAWriteOnePixelPastASpan) {
    // Spans ending at the destination's right edge.
    const RasterFixedVertex triangle[3] = {{0, 0, 0, 0, 0, 0, 0, 0},
                                           {8 << 16, 0, 0, 0, 0, 0, 0, 0},
                                           {8 << 16, 8 << 16, 0, 0, 0, 0, 0, 0}};
    GuardedSurface surface(Lumo::k_format_8888, 8, 8);
    draw_one_too_many(triangle, surface.dest(), surface.pitch(), nullptr, nullptr);
    EXPECT_EQ(surface.damage(), "byte 0 of (8, 0) changed");
    GuardedSurface fine(Lumo::k_format_8888, 8, 8);
    Lumo::draw_tri_32_none(triangle, fine.dest(), fine.pitch(), nullptr, nullptr);
    EXPECT_EQ(fine.damage(), "");
}

} // namespace

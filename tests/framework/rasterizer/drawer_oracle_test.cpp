// Every drawer of the table against the oracle, bit for bit, on random triangles inside guarded
// destinations of every format, at every vector level the processor has and with vectors off.
#include "framework/rasterizer/triangle_drawers.h"
#include "framework/rasterizer/triangle_walk.h"
#include "guarded_buffers.h"
#include "installed_rasterizer.h"
#include "platform/simd/vector_level.h"
#include "reference_rasterizer.h"
#include "support/vector_level_scope.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Lumo::RasterColor;
using Lumo::RasterFixedVertex;
using raster_test::GuardedSurface;
using raster_test::GuardedTexture;
using raster_test::ReferenceFamily;
using win::simd::VectorLevel;

// The checks that the drawers give the same pixels whichever vector level they run at: one test
// a level, the scalar level the reference that the vector rows must match bit for bit.
class DrawerLevels : public ::testing::TestWithParam<VectorLevel> {
protected:
    void SetUp() override {
        if (!win::simd::vector_level_supported(GetParam()))
            GTEST_SKIP() << win::simd::vector_level_name(GetParam())
                         << " is not available on this processor";
        m_scope.emplace(GetParam());
        ASSERT_TRUE(m_scope->set());
    }

    raster_test::InstalledRasterizer m_rasterizer;
    std::optional<test_support::VectorLevelScope> m_scope;
};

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

// 16.16 of a whole number.
constexpr std::int32_t to_fixed(std::int32_t value) {
    return value * 65536;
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

void every_drawer_agrees_with_the_oracle() {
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

TEST_P(DrawerLevels, EveryDrawerAgreesWithTheOracle) {
    every_drawer_agrees_with_the_oracle();
}

// Thin and long triangles, fans sharing their first corner, and wide textures, on every entry of
// every block, against the oracle: spans of every length from one pixel to the destination's
// odd width, so the vector rows' tails and their whole vectors both meet every edge.
void slivers_fans_and_wide_textures() {
    std::mt19937 random(5916);
    GuardedTexture wide(32767, 2);
    for (std::int32_t x = 0; x < 32767; ++x)
        for (std::int32_t y = 0; y < 2; ++y)
            wide.texel(x, y) = static_cast<std::uint32_t>(random()) | (x % 3 == 0 ? 0xFF000000 : 0);
    GuardedTexture narrow(1, 9);
    const std::uint32_t alphas[] = {0, 8, 9, 128, 239, 240, 241, 255};
    for (std::int32_t y = 0; y < 9; ++y)
        narrow.texel(0, y) = alphas[y % 8] << 24 | (random() & 0xFFFFFF);
    for (int index = 0; index < Lumo::k_triangle_drawer_count; ++index) {
        SCOPED_TRACE(index);
        const Lumo::TriangleDrawer drawer = Lumo::triangle_drawers[index].load();
        ASSERT_NE(drawer, nullptr);
        for (int round = 0; round < 24; ++round) {
            const GuardedTexture& texture = round % 2 ? wide : narrow;
            const std::int32_t tw = texture.record().width, th = texture.record().height;
            const RasterColor color{static_cast<std::int32_t>(random() % 256),
                                    static_cast<std::int32_t>(random() % 256),
                                    static_cast<std::int32_t>(random() % 256),
                                    static_cast<std::int32_t>(random() % 256)};
            GuardedSurface drawn(oracle_format_of(index), 61, 7, 1);
            GuardedSurface expected(drawn.format(), 61, 7, 1);
            drawn.fill_random(random);
            for (std::int32_t y = 0; y < 7; ++y)
                for (std::int32_t x = 0; x < 61; ++x)
                    expected.set_pixel(x, y, drawn.pixel(x, y));
            auto corner = [&](std::int32_t x, std::int32_t y) {
                return RasterFixedVertex{x,
                                         y,
                                         static_cast<std::int32_t>(random() % 256) << 16,
                                         static_cast<std::int32_t>(random() % 256) << 16,
                                         static_cast<std::int32_t>(random() % 256) << 16,
                                         static_cast<std::int32_t>(random() % 256) << 16,
                                         static_cast<std::int32_t>(random() % (tw + 2)) << 16,
                                         static_cast<std::int32_t>(random() % (th + 2)) << 16};
            };
            // A sliver across the width a fraction of a row high, then a fan round its first
            // corner.
            const std::int32_t y =
                to_fixed(1 + round % 5) - 40 + static_cast<std::int32_t>(random() % 80);
            RasterFixedVertex fan[3] = {corner(0, y), corner(to_fixed(60), y + 1 + round * 7),
                                        corner(to_fixed(30), y + (round * 7) / 2)};
            for (int part = 0; part < 3; ++part) {
                RasterFixedVertex before[3];
                std::memcpy(before, fan, sizeof fan);
                drawer(fan, drawn.dest(), drawn.pitch(), &texture.record(), &color);
                ASSERT_EQ(std::memcmp(before, fan, sizeof fan), 0);
                ASSERT_TRUE(raster_test::reference_draw(index, fan, expected.dest(),
                                                        expected.pitch(), texture.record(), color));
                fan[1] = fan[2];
                fan[2] = corner(static_cast<std::int32_t>(random() % to_fixed(60)),
                                static_cast<std::int32_t>(random() % to_fixed(6)));
            }
            ASSERT_EQ(drawn.damage(), "");
            ASSERT_EQ(drawn.pixels(), expected.pixels()) << "round " << round;
        }
    }
}

TEST_P(DrawerLevels, SliversFansAndWideTexturesAgreeWithTheOracle) {
    slivers_fans_and_wide_textures();
}

INSTANTIATE_TEST_SUITE_P(Levels, DrawerLevels,
                         ::testing::Values(VectorLevel::k_scalar, VectorLevel::k_sse2,
                                           VectorLevel::k_avx2),
                         [](const ::testing::TestParamInfo<VectorLevel>& info) {
                             return std::string(win::simd::vector_level_name(info.param));
                         });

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

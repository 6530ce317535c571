// Scan conversion: which pixels a triangle covers and the attributes each of them gets, read
// through a walk whose span operation marks every pixel it is handed.
#include "framework/rasterizer/triangle_walk.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/graphics/images/test_services.h"
#include "framework/rasterizer/rasterize_triangle_strip.h"
#include "framework/rasterizer/triangle_drawers.h"
#include "guarded_buffers.h"
#include "installed_rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace {

using Lumo::RasterFixedVertex;
using Lumo::RasterSpan;
using raster_test::GuardedSurface;
using raster_test::GuardedTexture;

constexpr std::int32_t k_row = 40; // pixels per row of the marking walks

// The count adds up over every visit, while the values are those of the latest one.
struct Hit {
    int count = 0;
    std::vector<std::int32_t> values; // the attributes at the pixel
};
using Hits = std::map<std::pair<int, int>, Hit>; // by (x, y)

// A span operation that writes no pixels: it turns each pixel's address back into a column and row
// and records the visit there.
template <class Pixel>
struct MarkingSpan {
    Hits* hits;
    const Pixel* base;
    // Has to be the pitch in whole pixels, as the walk itself takes it, or the recovered columns
    // would drift from row to row.
    std::uint32_t row_length;

    template <std::size_t N>
    void operator()(Pixel* first, std::int32_t count, const RasterSpan<N>& span) const {
        for (std::int32_t i = 0; i < count; ++i) {
            // With 40 pixels per row, offset 83 is column 3 of row 2. A pixel left of column 0
            // would show up at the end of the row above.
            const auto offset = static_cast<std::uint32_t>(first - base + i);
            Hit& hit = (*hits)[{static_cast<int>(offset % row_length),
                                static_cast<int>(offset / row_length)}];
            ++hit.count;
            hit.values.clear();
            for (std::size_t k = 0; k < N; ++k)
                hit.values.push_back(span.at(k, static_cast<std::uint32_t>(i)));
        }
    }
};

// The pixels the walk hands over, and each one's u, v (or all six attributes).
template <class Attributes = Lumo::TextureAttributes, class Pixel = std::uint32_t>
Hits walk(const std::vector<RasterFixedVertex>& triangle,
          std::int32_t pitch = static_cast<std::int32_t>(k_row * sizeof(Pixel))) {
    Hits hits;
    // Supplies addresses only, 64 rows of them; nothing is stored through the pointers.
    std::vector<Pixel> buffer(k_row * 64);
    // Kept to show that the walk leaves the caller's corners as they were, even though it has to
    // order them.
    const std::vector<RasterFixedVertex> before = triangle;
    Lumo::walk_triangle<Pixel, Attributes>(
        triangle.data(), buffer.data(), pitch,
        MarkingSpan<Pixel>{
            &hits, buffer.data(),
            static_cast<std::uint32_t>(static_cast<std::uint32_t>(pitch) / sizeof(Pixel))});
    EXPECT_EQ(std::memcmp(before.data(), triangle.data(), sizeof(RasterFixedVertex) * 3), 0);
    return hits;
}

// Builds a corner from pixel units, cutting toward zero: 2.3 becomes 150732 of 65536ths. The
// colour channels are not set here, so a test that reads them has to fill them in.
RasterFixedVertex at(double x, double y, double u = 0, double v = 0) {
    RasterFixedVertex r;
    r.x = static_cast<std::int32_t>(x * 65536);
    r.y = static_cast<std::int32_t>(y * 65536);
    r.u = static_cast<std::int32_t>(u * 65536);
    r.v = static_cast<std::int32_t>(v * 65536);
    return r;
}

// Row -> its first and last column, from pixels each hit once.
std::map<int, std::pair<int, int>> spans_of(const Hits& hits) {
    // Rows without a hit get no entry, so an empty map means the triangle covered nothing. The
    // first hit of a row opens its range and later ones widen it.
    std::map<int, std::pair<int, int>> rows;
    for (const auto& [xy, hit] : hits) {
        EXPECT_EQ(hit.count, 1) << xy.first << ", " << xy.second;
        auto [it, fresh] = rows.try_emplace(xy.second, xy.first, xy.first);
        it->second.first = std::min(it->second.first, xy.first);
        it->second.second = std::max(it->second.second, xy.first);
    }
    // No holes within a row.
    for (const auto& [y, span] : rows)
        for (int x = span.first; x <= span.second; ++x)
            EXPECT_TRUE(hits.count({x, y})) << x << ", " << y;
    return rows;
}

using Spans = std::map<int, std::pair<int, int>>;

// Spans are inclusive here while the walk's are half open. In the right angle, row 1 runs from x =
// 0 to the slanted edge at x = 3, so columns 0 to 2 are hit; row 4, on the bottom corner, is not.
// The flat bottom's row 0 has no width and is missing too.
TEST(TriangleWalk, CoversThePixelsOfTheTopLeftRule) {
    const struct {
        const char* name;
        std::vector<RasterFixedVertex> triangle;
        Spans spans;
    } cases[] = {
        {"right angle",
         {at(0, 0), at(4, 0), at(0, 4)},
         {{0, {0, 3}}, {1, {0, 2}}, {2, {0, 1}}, {3, {0, 0}}}},
        {"half a pixel in",
         {at(0.5, 0.5), at(4.5, 0.5), at(0.5, 4.5)},
         {{1, {1, 3}}, {2, {1, 2}}, {3, {1, 1}}}},
        {"flat top",
         {at(0, 0), at(8, 0), at(4, 4)},
         {{0, {0, 7}}, {1, {1, 6}}, {2, {2, 5}}, {3, {3, 4}}}},
        {"flat bottom", {at(4, 0), at(8, 4), at(0, 4)}, {{1, {3, 4}}, {2, {2, 5}}, {3, {1, 6}}}},
        {"within one row", {at(0, 0.2), at(9, 0.5), at(3, 0.9)}, {}},
        {"on a line", {at(0, 0), at(2, 2), at(4, 4)}, {}},
        {"two equal corners", {at(1, 1), at(1, 1), at(5, 7)}, {}},
        {"two equal lower corners", {at(1, 1), at(5, 7), at(5, 7)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The triangles without area or without a row expect the empty map, so a single stray
        // pixel fails them.
        EXPECT_EQ(spans_of(walk(c.triangle)), c.spans);
    }
}

TEST(TriangleWalk, AttributesFollowTheSamplePoints) {
    // u equal to x at the corners: X · 65536 at every pixel, v likewise.
    const Hits hits = walk({at(0, 0, 0, 0), at(4, 0, 4, 0), at(0, 4, 0, 4)});
    // Rows of 4, 3, 2 and 1 pixels.
    ASSERT_EQ(hits.size(), 10u);
    for (const auto& [xy, hit] : hits) {
        // The exact comparison holds because the corners are 4.0 apart, a power of two, so neither
        // the reciprocals nor the slopes are rounded.
        EXPECT_EQ(hit.values[0], xy.first << 16);
        EXPECT_EQ(hit.values[1], xy.second << 16);
    }
}

// The halves share the edge from (4, 0) to (0, 4), which passes exactly through pixels such as (2,
// 2). It is a right edge for the first half, which leaves them out, and a left edge for the
// second, which takes them: 10 + 6 = 16 pixels.
TEST(TriangleWalk, TwoHalvesOfASquareCoverEachPixelOnce) {
    Hits hits = walk({at(0, 0), at(4, 0), at(0, 4)});
    for (const auto& [xy, hit] : walk({at(4, 0), at(4, 4), at(0, 4)}))
        hits[xy].count += hit.count;
    ASSERT_EQ(hits.size(), 16u);
    for (const auto& [xy, hit] : hits) {
        // Together with the 16 distinct pixels, these bounds leave just the square's own 4 by 4.
        EXPECT_LT(xy.first, 4);
        EXPECT_LT(xy.second, 4);
        EXPECT_EQ(hit.count, 1);
    }
}

TEST(TriangleWalk, EveryOrderOfTheCornersWalksAlike) {
    // The long edge on the left in the first, on the right in the second.
    for (const std::vector<RasterFixedVertex>& triangle :
         {std::vector<RasterFixedVertex>{at(2.3, 1.1, 3, 9), at(17.6, 6.4, 11, 2),
                                         at(5.2, 13.9, 0, 4)},
          std::vector<RasterFixedVertex>{at(14.7, 0.6, 5, 5), at(1.4, 7.5, 1, 8),
                                         at(12.2, 12.8, 9, 0)}}) {
        std::vector<RasterFixedVertex> colours = triangle;
        for (int i = 0; i < 3; ++i) {
            // Alpha rises and red falls from corner to corner, and green starts with a fraction,
            // so gradients of both signs and their rounding enter the comparison.
            colours[i].a = (40 + 70 * i) << 16;
            colours[i].r = (250 - 100 * i) << 16;
            colours[i].g = 0x123456 * (i + 1);
            colours[i].b = 0x7F0000 - 0x10000 * i;
        }
        // Has to start sorted, because next_permutation stops after the last arrangement; this way
        // all six orders are walked.
        std::vector<int> order = {0, 1, 2};
        const Hits first = walk<Lumo::ColorTextureAttributes>(colours);
        // Keeps the comparison from passing on a triangle that hits next to nothing.
        ASSERT_GT(first.size(), 20u);
        do {
            const std::vector<RasterFixedVertex> turned = {colours[order[0]], colours[order[1]],
                                                           colours[order[2]]};
            const Hits hits = walk<Lumo::ColorTextureAttributes>(turned);
            // Equal sizes, with every pixel of the first walk found again below, mean the two sets
            // of pixels are the same.
            ASSERT_EQ(hits.size(), first.size());
            for (const auto& [xy, hit] : first) {
                ASSERT_TRUE(hits.count(xy));
                EXPECT_EQ(hits.at(xy).values, hit.values) << order[0] << order[1] << order[2];
            }
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

TEST(TriangleWalk, RowsLieThePitchApartTakenInWholePixels) {
    const std::vector<RasterFixedVertex> triangle = {at(0, 0), at(4, 0), at(0, 4)};
    const Spans spans = {{0, {0, 3}}, {1, {0, 2}}, {2, {0, 1}}, {3, {0, 0}}};
    // 16 bits: a pitch of 2w + 1 is a row of w pixels; 32 bits: 4w + 3 likewise.
    EXPECT_EQ(spans_of(walk<Lumo::TextureAttributes, std::uint16_t>(triangle, 2 * k_row + 1)),
              spans);
    EXPECT_EQ(spans_of(walk<Lumo::TextureAttributes, std::uint32_t>(triangle, 4 * k_row + 3)),
              spans);
    // A drawer leaves the gap beyond each row alone.
    GuardedTexture texture(1, 1);
    // All corners carry u = v = 0, so every covered pixel samples this one texel and comes out
    // white.
    texture.fill(0xFFFFFFFF);
    for (std::int32_t gap : {4, 7, 13}) {
        GuardedSurface surface(Lumo::k_format_8888, 5, 5, gap);
        Lumo::draw_tri_32_tex(triangle.data(), surface.dest(), surface.pitch(), &texture.record(),
                              nullptr);
        EXPECT_EQ(surface.damage(), "") << gap;
        // The ends of the first row and of the first column; a wrong step from row to row would
        // miss the second of them.
        EXPECT_EQ(surface.pixel(3, 0), 0xFFFFFFFFu);
        EXPECT_EQ(surface.pixel(0, 3), 0xFFFFFFFFu);
    }
}

// A triangle whose long edge is far flatter than a 16.16 slope can follow: every span is cut to
// the triangle's columns, so no write leaves them.
TEST(TriangleWalk, SliversStayInsideTheirColumns) {
    GuardedTexture texture(1, 1);
    texture.fill(0xFFFFFFFF);
    // Both long edges cross 1000 columns in about 0.02 of a row, a slope near 50000 pixels per
    // row, while 16.16 ends below 32768.
    std::vector<std::vector<RasterFixedVertex>> slivers = {
        {at(0, 0.99), at(1000, 1.01), at(500, 1.0)},
        {at(3, 2.99), at(1003, 3.01), at(800, 2.995)},
    };
    for (std::int32_t height : {1, 2, 3, 16, 256, 1024, 2048}) // in 1/65536
        for (std::int32_t width : {40, 255, 700, 1023})
            for (std::int32_t x0 : {0, 37}) {
                // Places the top just above row 1 and the bottom just below it, so every sliver
                // crosses exactly that one row. For height 2 the corners lie at 65534, 65535 and
                // 65537.
                const std::int32_t y = (1 << 16) - height / 2 - 1;
                // The widest sliver ends at column 37 + 1023 = 1060, inside the surface's 1064, so
                // the whole of it can be checked.
                RasterFixedVertex a = at(x0, 0), b = at(x0 + width, 0), c = at(x0 + width / 3, 0);
                a.y = y;
                b.y = y + height + 1;
                c.y = y + (height + 1) / 2;
                slivers.push_back({a, b, c});
                // The same corners from another starting point, so the middle one no longer comes
                // last.
                slivers.push_back({c, a, b});
            }
    for (const auto& sliver : slivers) {
        GuardedSurface surface(Lumo::k_format_8888, 1064, 4, 3);
        Lumo::draw_tri_32_tex(sliver.data(), surface.dest(), surface.pitch(), &texture.record(),
                              nullptr);
        ASSERT_EQ(surface.damage(), "");
        const std::int32_t left = std::min({sliver[0].x, sliver[1].x, sliver[2].x});
        const std::int32_t right = std::max({sliver[0].x, sliver[1].x, sliver[2].x});
        for (int yy = 0; yy < 4; ++yy)
            for (int x = 0; x < 1064; ++x)
                if (surface.pixel(x, yy) != 0) {
                    // The left bound is inclusive and the right one exclusive, compared in 16.16
                    // to avoid rounding the corners.
                    ASSERT_GE(std::int64_t{x} << 16, left) << x << ", " << yy;
                    ASSERT_LT(std::int64_t{x} << 16, right) << x << ", " << yy;
                }
    }
}

// Twice the signed area of (a, b, p), exactly.
std::int64_t cross(const RasterFixedVertex& a, const RasterFixedVertex& b, std::int64_t px,
                   std::int64_t py) {
    // Positive for a point on the inner side of an edge when the corners go round by increasing
    // angle. For (0, 0), (4, 0) and (0, 4) it is 16 square pixels, scaled by 2^32. Divided by the
    // length of ab it is the point's distance from that edge's line.
    return (std::int64_t{b.x} - a.x) * (py - a.y) - (std::int64_t{b.y} - a.y) * (px - a.x);
}

// Cuts random convex quads along each diagonal in turn and compares the summed hits of both halves
// with an exact test of each pixel against the four edges. A gap along the cut shows as a count of
// 0, an overlap as 2.
TEST(TriangleWalkProperties, AQuadCutAlongEitherDiagonalCoversItsPixelsOnce) {
    // A fixed seed repeats the same quads in every run with the same library, and the trace names
    // it on failure.
    const unsigned seed = 5701;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    int tested = 0;
    for (int round = 0; round < 300; ++round) {
        // Four corners of a convex quad, in order round it: points on a circle.
        const double cx = 15, cy = 15;
        std::vector<double> angles(4);
        for (double& a : angles)
            a = std::uniform_real_distribution<double>(0, 6.283185307)(random);
        std::sort(angles.begin(), angles.end());
        std::vector<RasterFixedVertex> q;
        for (double a : angles) {
            // Radii of 6 to 14 round the centre 15 keep the corners between 1 and 29, inside the
            // 32 by 32 pixels examined below.
            const double r = std::uniform_real_distribution<double>(6, 14)(random);
            q.push_back(at(cx + r * std::cos(a), cy + r * std::sin(a)));
        }
        // Convex for sure only when every turn has one sign; skip the others.
        bool convex = true;
        // The differing radii can dent the quad, so each run of three corners must turn the same
        // way.
        for (int i = 0; i < 4; ++i)
            convex = convex && cross(q[i], q[(i + 1) % 4], q[(i + 2) % 4].x, q[(i + 2) % 4].y) > 0;
        if (!convex)
            continue;
        ++tested;
        for (int diagonal = 0; diagonal < 2; ++diagonal) {
            const int d = diagonal;
            // Diagonal 0 gives corners 0, 1, 2 and 0, 2, 3; diagonal 1 gives 1, 2, 3 and 1, 3, 0.
            Hits hits = walk({q[d], q[d + 1], q[(d + 2) % 4]});
            for (const auto& [xy, hit] : walk({q[d], q[(d + 2) % 4], q[(d + 3) % 4]}))
                hits[xy].count += hit.count;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    // Inside by more than a rounding of the stepped edges, or outside by more.
                    const std::int64_t px = std::int64_t{x} << 16, py = std::int64_t{y} << 16;
                    std::int64_t nearest = INT64_MAX;
                    bool inside = true;
                    for (int i = 0; i < 4; ++i) {
                        const RasterFixedVertex &a = q[i], &b = q[(i + 1) % 4];
                        const double length = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
                        // In 65536ths of a pixel, positive on the inner side.
                        const double distance = cross(a, b, px, py) / length;
                        inside = inside && distance > 0;
                        // Measured to the edge's endless line, so a pixel well outside but close
                        // to an extended edge also counts as near.
                        nearest = std::min<std::int64_t>(nearest, std::llround(std::abs(distance)));
                    }
                    const auto it = hits.find({x, y});
                    const int count = it == hits.end() ? 0 : it->second.count;
                    // Holds for every pixel, even those on an edge; only whether a near pixel is
                    // hit at all is left open below.
                    ASSERT_LE(count, 1) << round << ": " << x << ", " << y;
                    if (nearest > 256) { // 1/256 pixel
                        ASSERT_EQ(count, inside ? 1 : 0) << round << ": " << x << ", " << y;
                    }
                }
        }
    }
    // Rounds with a dented quad are skipped, so this makes sure enough were really compared.
    EXPECT_GT(tested, 100);
}

// Sends random triangles through the whole strip entry point, with a random clip, and checks every
// nonzero pixel against both the clip and the triangle's bounding box.
TEST(TriangleWalkProperties, NothingIsWrittenOutsideTheTrianglesBoxOrTheClip) {
    Lumo::testing::TestServices services;
    const raster_test::InstalledRasterizer rasterizer;
    const unsigned seed = 5702;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // The surface is 40 by 40, so triangles reach past it on every side and the clip has work to
    // do.
    std::uniform_real_distribution<float> coordinate(-20, 60);
    int drawn = 0;
    Lumo::MemoryImage texture;
    const std::vector<std::uint32_t> white(4, 0xFFFFFFFF);
    texture.set_bits(white.data(), 2, 2, true);
    texture.set_image_mode(false, false);
    for (int round = 0; round < 500; ++round) {
        GuardedSurface surface(Lumo::k_format_8888, 40, 40, round % 5);
        // The clip starts within the first 20 columns and rows and never passes the surface: from
        // 19 its width is 1 to 21, ending at 40 at most.
        const int cx = static_cast<int>(random() % 20), cy = static_cast<int>(random() % 20);
        const Lumo::Rect clip(cx, cy, 1 + static_cast<int>(random() % (40 - cx)),
                              1 + static_cast<int>(random() % (40 - cy)));
        Lumo::RasterVertex t[3];
        for (Lumo::RasterVertex& v : t)
            v = {coordinate(random), coordinate(random), 0.5f, 0.5f, -1};
        Lumo::rasterize_triangle_strip(t, 3, &texture, Lumo::Color(255, 255, 255, 255), 0, clip,
                                       static_cast<std::uint32_t*>(surface.dest()), surface.pitch(),
                                       Lumo::k_format_8888, false, false);
        ASSERT_EQ(surface.damage(), "") << round;
        const float left = std::min({t[0].x, t[1].x, t[2].x});
        const float right = std::max({t[0].x, t[1].x, t[2].x});
        const float top = std::min({t[0].y, t[1].y, t[2].y});
        const float bottom = std::max({t[0].y, t[1].y, t[2].y});
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                // The texture is white throughout, so a pixel that is still 0 is taken as not
                // written.
                if (surface.pixel(x, y) == 0)
                    continue;
                SCOPED_TRACE(std::to_string(round) + ": " + std::to_string(x) + ", " +
                             std::to_string(y));
                // The clip's last column and row are never written.
                ASSERT_GE(x, clip.m_x);
                ASSERT_LT(x, clip.m_x + clip.m_width - 1);
                ASSERT_GE(y, clip.m_y);
                ASSERT_LT(y, clip.m_y + clip.m_height - 1);
                // Positions convert toward zero: a left edge may move in by a 65536th.
                ASSERT_GE(x, left - 1e-4f);
                // The right and bottom need no slack, since cutting a positive position toward
                // zero only moves those edges inward.
                ASSERT_LT(x, right);
                ASSERT_GE(y, top - 1e-4f);
                ASSERT_LT(y, bottom);
                ++drawn;
            }
    }
    // Many triangles miss their clip, so this total shows that the checks above had plenty of
    // pixels to look at.
    EXPECT_GT(drawn, 10000);
}

} // namespace

// The software triangle renderer: exact coverage, seamless shared edges, the averaging of the
// texture under each pixel and the polygon helpers it clips and measures with.
#include "lumo/graphics/textured_triangle.h"

#include "framework/graphics/images/MemoryImage.h"
#include "framework/graphics/images/test_services.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

using zorva::lumo::TexturedPoint;
using P = zorva::math::Point2<float>;

// The services are a member, so they are there before a test body creates its images and outlive
// those local images.
class TexturedTriangleTest : public ::testing::Test {
protected:
    // An image of one colour everywhere.
    void fill(Lumo::MemoryImage& image, int width, int height, std::uint32_t argb) {
        image.Create(width, height);
        std::uint32_t* bits = image.GetBits();
        std::fill(bits, bits + image.pixel_count(), argb);
    }
    static int channel(std::uint32_t argb, int shift) {
        return static_cast<int>(argb >> shift & 0xFF);
    }
    // Each channel within a step of the expected one per contribution: every sum is truncated.
    static void expect_near(std::uint32_t actual, std::uint32_t expected, int steps = 1) {
        for (int shift : {0, 8, 16, 24})
            EXPECT_LE(std::abs(channel(actual, shift) - channel(expected, shift)), steps)
                << std::hex << actual << " against " << expected;
    }

    Lumo::testing::TestServices m_services;
};

TEST_F(TexturedTriangleTest, TwoTrianglesOverADiagonalFillTheSquareExactly) {
    Lumo::MemoryImage texture;
    fill(texture, 4, 4, 0xFFC08040);
    Lumo::MemoryImage frame;
    fill(frame, 10, 10, 0);
    // The square covers pixels 2 to 7 in both directions. Both triangles use the same two corners
    // for the diagonal, so a gap there would show as a pixel too dark and an overlap as one too
    // bright.
    const TexturedPoint top_left{{2, 2}, {0, 0}}, top_right{{8, 2}, {1, 0}};
    const TexturedPoint bottom_left{{2, 8}, {0, 1}}, bottom_right{{8, 8}, {1, 1}};
    zorva::lumo::draw_textured_triangle(&frame, &texture, top_left, top_right, bottom_right);
    zorva::lumo::draw_textured_triangle(&frame, &texture, top_left, bottom_right, bottom_left);
    const std::uint32_t* bits = frame.GetBits();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            SCOPED_TRACE(::testing::Message() << "pixel " << x << ", " << y);
            const bool inside = x >= 2 && x < 8 && y >= 2 && y < 8;
            // Pixels on the diagonal take a part from each triangle.
            expect_near(bits[y * 10 + x], inside ? 0xFFC08040u : 0u, x == y ? 2 : 1);
        }
}

TEST_F(TexturedTriangleTest, ATriangleInsideOnePixelAddsTheColourTimesItsArea) {
    Lumo::MemoryImage texture;
    fill(texture, 8, 8, 0xC8C8C8C8); // 200 in every channel
    Lumo::MemoryImage frame;
    fill(frame, 4, 4, 0x0A0A0A0A);
    // Area 1/8 of pixel (1, 2): 200 / 8 = 25 on top of 10. The whole pixel maps to texels 1 to
    // 5 of the texture.
    zorva::lumo::draw_textured_triangle(&frame, &texture, {{1.25f, 2.25f}, {0.25f, 0.25f}},
                                        {{1.75f, 2.25f}, {0.5f, 0.25f}},
                                        {{1.25f, 2.75f}, {0.25f, 0.5f}});
    const std::uint32_t* bits = frame.GetBits();
    // 10 + 25 = 35, which is 0x23.
    expect_near(bits[2 * 4 + 1], 0x23232323);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(bits[i], i == 2 * 4 + 1 ? bits[i] : 0x0A0A0A0Au) << i;
}

TEST_F(TexturedTriangleTest, SumsSaturateAt255) {
    Lumo::MemoryImage texture;
    fill(texture, 1, 1, 0xFFFFFFFF);
    Lumo::MemoryImage frame;
    fill(frame, 2, 2, 0xF0F0F0F0);
    zorva::lumo::draw_textured_triangle(&frame, &texture, {{0, 0}, {0, 0}}, {{2, 0}, {1, 0}},
                                        {{0, 2}, {0, 1}});
    // Pixel (0, 0) lies wholly inside, as the long side x + y = 2 only touches its corner at (1,
    // 1). The sum 240 + 255 = 495 has to stop at 255; wrapped into a byte it would be 239.
    EXPECT_EQ(frame.GetBits()[0], 0xFFFFFFFFu);
}

TEST_F(TexturedTriangleTest, ADegenerateTextureMappingAddsNothing) {
    Lumo::MemoryImage texture;
    fill(texture, 4, 4, 0xFF00FF00);
    Lumo::MemoryImage frame;
    fill(frame, 4, 4, 0x01020304);
    // All three vertices take the texture's centre: the texture under each pixel has no area.
    const P centre{0.5f, 0.5f};
    zorva::lumo::draw_textured_triangle(&frame, &texture, {{0, 0}, centre}, {{4, 0}, centre},
                                        {{0, 4}, centre});
    const std::uint32_t* bits = frame.GetBits();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(bits[i], 0x01020304u) << i;
    // The same case asked of the averaging function directly: four equal corners enclose no area
    // to divide by, and the answer is a zero colour.
    EXPECT_EQ(zorva::lumo::texture_average(&texture, {2, 2}, {2, 2}, {2, 2}, {2, 2}),
              zorva::g::RgbaF{});
}

TEST_F(TexturedTriangleTest, TheTextureAverageWeighsTexelsByTheirOverlap) {
    Lumo::MemoryImage texture;
    fill(texture, 2, 1, 0);
    // The values 100 and 200 sit in the lowest byte, the blue channel, and both texels are opaque,
    // so the mean alpha must stay 255 however the weights fall.
    texture.GetBits()[0] = 0xFF000000 | 100;
    texture.GetBits()[1] = 0xFF000000 | 200;
    // Three quarters over the first texel, one over the second.
    const zorva::g::RgbaF mean =
        zorva::lumo::texture_average(&texture, {0.5f, 0}, {1.5f, 0}, {1.5f, 1}, {0.5f, 1});
    // The quadrilateral runs from x 0.5 to 1.5, so half its area lies on each texel: 100 * 0.5 +
    // 200 * 0.5 = 150.
    EXPECT_NEAR(mean.b, 150, 0.01);
    EXPECT_NEAR(mean.a, 255, 0.01);
    const zorva::g::RgbaF left =
        zorva::lumo::texture_average(&texture, {0, 0}, {0.5f, 0}, {0.5f, 1}, {0, 1});
    // The area covered is only 0.5, yet the result is 100 and not 50, because the sum is divided
    // by the covered area.
    EXPECT_NEAR(left.b, 100, 0.01);
}

TEST(TriangleTextureMap, MapsTheCornersAndWhatLiesBetween) {
    // No side of the triangle runs along an axis, so texture x and y each depend on both pixel
    // coordinates.
    const TexturedPoint a{{10, 10}, {0.2f, 0.1f}}, b{{30, 12}, {0.8f, 0.1f}},
        c{{14, 40}, {0.2f, 0.9f}};
    const zorva::lumo::TriangleTextureMap map(a, b, c);
    for (const TexturedPoint& corner : {a, b, c}) {
        const P t = map.texture_at(corner.position);
        EXPECT_NEAR(t.x, corner.texture.x, 1e-5);
        EXPECT_NEAR(t.y, corner.texture.y, 1e-5);
    }
    // Halfway between b and c the texture point must be halfway too: (0.8 + 0.2) / 2 = 0.5 and
    // (0.1 + 0.9) / 2 = 0.5.
    const P middle =
        map.texture_at({(b.position.x + c.position.x) / 2, (b.position.y + c.position.y) / 2});
    EXPECT_NEAR(middle.x, 0.5f, 1e-5);
    EXPECT_NEAR(middle.y, 0.5f, 1e-5);
}

TEST(PolygonHelpers, OverlapWithTheUnitSquare) {
    // The square under test spans 1 to 2 on both axes. For the cut corner, the line x + y = 2.5
    // leaves a triangle at (1, 1) with legs of 0.5, hence 0.5 * 0.5 / 2 = 0.125. The strip is 0.5
    // high over the full width, hence 0.5. Sharing only the side x = 2 counts as no overlap.
    const struct {
        const char* what;
        std::list<P> polygon;
        float overlap;
    } cases[] = {
        {"covers the square", {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}}, 1},
        {"outside", {{3, 3}, {4, 3}, {4, 4}}, 0},
        {"touches one side only", {{2, 0}, {3, 0}, {3, 1}, {2, 1}}, 0},
        {"half along the diagonal", {{1, 1}, {2, 1}, {2, 2}}, 0.5f},
        {"a corner cut off", {{0, 0}, {2.5f, 0}, {0, 2.5f}}, 0.125f},
        {"a strip across", {{0, 1.25f}, {3, 1.25f}, {3, 1.75f}, {0, 1.75f}}, 0.5f},
        {"fewer than three points", {{0, 0}, {9, 9}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(zorva::lumo::square_polygon_overlap({1, 1}, c.polygon), c.overlap, 1e-5);
    }
}

TEST(PolygonHelpers, AreasByFanAndHeron) {
    // With sides 3, 4 and 5 the half perimeter is 6, and the root of 6 * 3 * 2 * 1 is 6.
    EXPECT_FLOAT_EQ(zorva::lumo::triangle_area({0, 0}, {3, 0}, {0, 4}), 6);
    // Points on one line must give exactly zero. The comparison would also fail on a NaN, which
    // the root of a slightly negative product would yield.
    EXPECT_EQ(zorva::lumo::triangle_area({0, 0}, {1, 1}, {2, 2}), 0);
    const std::vector<P> square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    // A fan from the first corner splits the square into two triangles of area 2 each. The vector
    // and the list must give the same result.
    EXPECT_NEAR(zorva::lumo::polygon_area(square), 4, 1e-5);
    EXPECT_NEAR(zorva::lumo::polygon_area(std::list<P>(square.begin(), square.end())), 4, 1e-5);
    // Two points make no triangle, so the area is zero and not an error.
    EXPECT_EQ(zorva::lumo::polygon_area(std::vector<P>{{0, 0}, {1, 1}}), 0);
}

TEST(PolygonHelpers, PointsInPixelsAndSegmentHits) {
    EXPECT_TRUE(zorva::lumo::point_in_pixel({2, 3}, {2.5f, 3.5f}));
    EXPECT_FALSE(zorva::lumo::point_in_pixel({2, 3}, {2, 3.5f})); // on the border
    EXPECT_FALSE(zorva::lumo::point_in_pixel({2, 3}, {3.5f, 3.5f}));
    P hit;
    // The first pair is a segment with limits, the second only gives the direction and place of a
    // line. The crossing point is returned through the last argument.
    ASSERT_TRUE(zorva::lumo::segment_hit({{0, 0}, {4, 0}}, {{1, -1}, {1, 1}}, hit));
    EXPECT_EQ(hit, P(1, 0));
    // The line may cross far from its own two points; the segment's ends do not count.
    ASSERT_TRUE(zorva::lumo::segment_hit({{0, 0}, {4, 0}}, {{3, 5}, {3, 6}}, hit));
    EXPECT_EQ(hit, P(3, 0));
    // The crossing falls on (4, 0), the segment's own end, and so is no hit.
    EXPECT_FALSE(zorva::lumo::segment_hit({{0, 0}, {4, 0}}, {{4, -1}, {4, 1}}, hit));
    // Parallel lines have no crossing point.
    EXPECT_FALSE(zorva::lumo::segment_hit({{0, 0}, {4, 0}}, {{0, 1}, {4, 1}}, hit));
    std::ostringstream out;
    zorva::lumo::print_texture_map_point(out, {{1.5f, 2}, {0.25f, 1}});
    EXPECT_EQ(out.str(), "pixel = (1.5; 2)   texel = (0.25; 1)");
}

} // namespace

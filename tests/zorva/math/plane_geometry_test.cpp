// The plane geometry at its tolerances: crossings found exactly at the ends of a segment and
// lost just beyond them, nearly parallel lines, segments that differ only in both their points,
// quads that count as rectangles, turns about a point and the small conversions.
#include "zorva/math/intersect_lines.h"
#include "zorva/math/plane_geometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

namespace {

namespace math = zorva::math;
using Point = math::Point2<float>;
using Segment = math::Segment2<float>;

TEST(PlaneGeometryTest, LinesCrossUnlessCloserToParallelThanTheTolerance) {
    const struct {
        const char* name;
        // A line is a point followed by a direction, not two points.
        math::Line2 a;
        math::Line2 b;
        bool crosses;
    } rows[] = {
        {"diagonals of the unit square", {{0, 0}, {1, 1}}, {{1, 0}, {-1, 1}}, true},
        {"parallel", {{0, 0}, {1, 1}}, {{1, 0}, {2, 2}}, false},
        // e = 2e-6, just above the tolerance: a crossing far away.
        {"nearly parallel", {{0, 0}, {1, 0}}, {{0, 1}, {1, 0.000002f}}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A marker value: rows without a crossing must leave it as it is.
        Point crossing(7, 7);
        EXPECT_EQ(math::intersect_lines(row.a, row.b, crossing), row.crosses);
        if (!row.crosses) {
            EXPECT_EQ(crossing, Point(7, 7)) << "untouched";
        }
    }
    Point centre;
    // (0, 0) + t(1, 1) meets (1, 0) + s(-1, 1) halfway along both.
    ASSERT_TRUE(math::intersect_lines(math::Line2{{0, 0}, {1, 1}}, {{1, 0}, {-1, 1}}, centre));
    EXPECT_FLOAT_EQ(centre.x, 0.5f);
    EXPECT_FLOAT_EQ(centre.y, 0.5f);
    Point far;
    ASSERT_TRUE(math::intersect_lines(math::Line2{{0, 0}, {1, 0}}, {{0, 1}, {1, 0.000002f}}, far));
    // The second line falls from height 1 by 0.000002 per unit, so it reaches 0 near x = -500000.
    // Only a loose bound is checked, since so small a slope magnifies rounding.
    EXPECT_LT(far.x, -100000.0f);
    EXPECT_NEAR(far.y, 0.0f, 1e-3f);
}

TEST(PlaneGeometryTest, ASegmentIsCrossedAtItsEndsButNotJustBeyond) {
    // A segment holds its two end points, here (0, 0) and (1, 0).
    const Segment segment{0, 0, 1, 0};
    const struct {
        const char* name;
        float x; // where the upright line stands
        bool found;
    } rows[] = {
        {"first end", 0.0f, true},  {"second end", 1.0f, true}, {"inside", 0.25f, true},
        {"before", -0.001f, false}, {"beyond", 1.001f, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Point crossing(-5, -5);
        // The line starts at (x, 3) and points down, away from no part of the segment's height: it
        // is endless both ways, and only the segment's ends limit the crossing.
        EXPECT_EQ(math::intersect_segment_line(segment, {{row.x, 3}, {0, -1}}, crossing),
                  row.found);
        // On a miss the output keeps its marker value of (-5, -5).
        EXPECT_EQ(crossing, row.found ? Point(row.x, 0) : Point(-5, -5));
    }
    Point crossing;
    EXPECT_FALSE(math::intersect_segment_line(segment, {{0, 1}, {1, 0}}, crossing)) << "parallel";
}

TEST(PlaneGeometryTest, SegmentsDifferOnlyWhenBothPointsDo) {
    // The rows bracket two separate tolerances: for the first points a gap of 0.09 counts as equal
    // and 0.11 does not, for the second points 0.0009 counts as equal and 0.01 does not. One equal
    // pair is enough for the segments not to differ, however far apart the other pair lies.
    const Segment s{1, 1, 5, 5};
    const struct {
        const char* name;
        Segment t;
        bool differ;
    } rows[] = {
        {"itself", s, false},
        {"same first point", {1, 1, 50, -50}, false},
        {"first 0.09 apart", {1.09f, 1, 50, -50}, false},
        {"first 0.11 and second 0.01 apart", {1.11f, 1, 5.01f, 5}, true},
        {"first far, second 0.0009 apart", {9, 9, 5.0009f, 5}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(math::segments_differ(s, row.t), row.differ);
    }
}

TEST(PlaneGeometryTest, RectanglesAreKnownTurnedAndWithinATenthPerEdge) {
    using Quad = std::array<Point, 4>;
    // The corners go round the quad in order, so neighbours in the array are joined by an edge.
    const Quad upright{Point(0, 0), Point(40, 0), Point(40, 20), Point(0, 20)};
    Quad turned;
    // A turn about a point off the centre shifts the quad as well, so neither upright edges nor a
    // corner at the origin can be relied on.
    for (std::size_t i = 0; i < 4; ++i)
        turned[i] = math::rotate_about(upright[i], {7, 3}, std::numbers::pi_v<float> / 6);
    const struct {
        const char* name;
        Quad quad;
        bool rectangle;
    } rows[] = {
        {"upright", upright, true},
        {"turned by 30 degrees", turned, true},
        {"a square off by 0.09 per edge",
         {Point(0, 0), Point(10.09f, 0), Point(10.09f, 10.09f), Point(0, 10)},
         true},
        {"a trapezium", {Point(0, 0), Point(40, 0), Point(30, 20), Point(10, 20)}, false},
    };
    // In the square that is off, opposite edges differ by 0.09 in one coordinate, (10.09, 0)
    // against (10.09, 0.09), which still passes. The trapezium has opposite edges of 40 and 20.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(math::quad_is_rectangle(row.quad), row.rectangle);
    }
}

TEST(PlaneGeometryTest, TurnsAndScalesAboutAPoint) {
    // The offset from the centre is zero, so the result is exact for any angle.
    EXPECT_EQ(math::rotate_about({3, 4}, {3, 4}, 1.0f), Point(3, 4)) << "the centre stays";
    const Point turned = math::rotate_about({1, 0}, {0, 0}, std::numbers::pi_v<float> / 2);
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-6f);

    const math::Box2<float> box(10, 20, 30, 60);
    // Each edge keeps twice its distance from the centre: left 20 - 2 * 10 = 0, top 40 - 2 * 20 =
    // 0, right 20 + 2 * 10 = 40 and bottom 40 + 2 * 20 = 80.
    const math::Box2<float> scaled = math::scale_box_about(box, 2.0f, {20, 40});
    EXPECT_EQ(scaled, math::Box2<float>(0, 0, 40, 80));
    // The box was already centred on (20, 40), so scaling about that point must leave its middle
    // there.
    EXPECT_EQ((scaled.left + scaled.right) / 2, 20.0f);
    EXPECT_EQ((scaled.top + scaled.bottom) / 2, 40.0f);
}

TEST(PlaneGeometryTest, TurnsAboutTheOriginAndAnglesOfDirections) {
    const float pi = std::numbers::pi_v<float>;
    struct Turn {
        Point point;
        float angle;
        Point turned; // (x cos a - y sin a, x sin a + y cos a)
    } const turns[] = {
        {{1, 0}, pi / 2, {0, 1}},
        {{2, 3}, pi / 2, {-3, 2}},
        {{2, 3}, pi, {-2, -3}},
        {{2, 3}, -pi / 2, {3, -2}},
        {{1, 1}, pi / 4, {0, std::sqrt(2.0f)}},
        {{0, 0}, 1.0f, {0, 0}},
        {{-4, 5}, 0, {-4, 5}},
    };
    // For (2, 3) and a quarter turn the cosine is 0 and the sine 1, which gives (-3, 2); the
    // negative quarter gives (3, -2).
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.angle);
        const Point turned = math::rotated(t.point, t.angle);
        EXPECT_NEAR(turned.x, t.turned.x, 1e-5f);
        EXPECT_NEAR(turned.y, t.turned.y, 1e-5f);
    }

    // Angles run from -pi to pi, negative for directions with y below zero. The length plays no
    // part: (3, 3) gives pi / 4 as (1, 1) would.
    struct Angle {
        math::Vector2<float> direction;
        float angle;
    } const angles[] = {
        {{1, 0}, 0},        {{0, 1}, pi / 2},        {{-1, 0}, pi}, // pi, not -pi
        {{0, -2}, -pi / 2}, {{-1, -1}, -3 * pi / 4}, {{3, 3}, pi / 4},
    };
    for (const Angle& a : angles)
        EXPECT_FLOAT_EQ(math::angle(a.direction), a.angle) << a.direction.x << "," << a.direction.y;
}

TEST(PlaneGeometryTest, ConversionsKeepTheirFieldsInPlace) {
    // The channels come out as alpha, red, green, blue and keep their range of 0 to 255: 0x80
    // becomes 128, not 0.5.
    EXPECT_EQ(math::argb_to_floats(0x80FF0000u), (math::ArgbF{128, 255, 0, 0}));
    math::ArgbF colour = math::argb_to_floats(0x40010203u);
    math::set_rgb(colour, 9, 8, 7);
    EXPECT_EQ(colour, (math::ArgbF{64, 9, 8, 7})) << "alpha unchanged";
    math::set_zero(colour);
    EXPECT_EQ(colour, math::ArgbF{});

    // Takes a corner and a size, so the far corner is 1 + 3 = 4 and 2 + 4 = 6.
    EXPECT_EQ(math::box_from_rect(1, 2, 3, 4), math::Box2<int>(1, 2, 4, 6));
    EXPECT_EQ(math::box_float({1, 2, 4, 6}), math::Box2<float>(1, 2, 4, 6));
    EXPECT_EQ(math::box_size_f({1, 2, 4, 6}), math::Vector2<float>(3, 4));
    EXPECT_EQ(math::box_height_f({1, 2, 4, 6}), 4.0f);

    Segment segment{1, 2, 4, 6};
    // The ends are 3 apart in x and 4 in y, so the square is 9 + 16 = 25 and the length 5.
    EXPECT_EQ(math::distance_squared_between(segment), 25.0f);
    EXPECT_EQ(math::segment_length(segment), 5.0f);
    EXPECT_EQ(math::distance({1, 2}, {4, 6}), 5.0f);
    // The direction is the plain difference of the end points, not a unit vector, so its length is
    // that of the segment.
    EXPECT_EQ(math::line_of_segment(segment), (math::Line2{{1, 2}, {3, 4}}));
    math::set_second_point(segment, {7, 8});
    EXPECT_EQ(math::second_point(segment), Point(7, 8));
    math::Box2<float> box(1, 2, 3, 4);
    // For a box the second point is the right bottom corner; left and top stay, so the size
    // changes.
    math::set_second_point(box, {9, 10});
    EXPECT_EQ(box, math::Box2<float>(1, 2, 9, 10));
    EXPECT_EQ(math::second_point(box), Point(9, 10));

    // The inverse of angle for unit vectors: the cosine goes to x and the sine to y.
    const math::Vector2<float> up = math::vector_from_angle(std::numbers::pi_v<float> / 2);
    EXPECT_NEAR(up.x, 0.0f, 1e-6f);
    EXPECT_NEAR(up.y, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(math::atan2f(1, 1), std::numbers::pi_v<float> / 4);
}

} // namespace

// The walk's geometry values, helpers and slide paths at their edge cases, and the cut of a piece
// at its first contact with an obstacle, one table per pair of kinds.
#include "zorva/log_capture.h"

#include "minigames/walk/geometry.h"
#include "zorva/math/small_helpers.h"
#include "zorva/refs/CloneMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace walk_geometry_test {

using namespace zorva::walk;

// Asks through the base class, as code that holds no more than a Path does.
Point finish_of(Path& path) {
    return path.finish();
}

TEST(WalkGeometryTest, DegeneratePiecesBoxesAndQuadratics) {
    struct Piece {
        float length;
        bool degenerate;
    };
    // The limit for a degenerate piece lies between 0.0005 and 0.002; shorter than that, it counts
    // as standing still.
    for (const Piece& row : {Piece{0.002f, false}, Piece{0.0005f, true}, Piece{0, true}}) {
        // The support segment keeps its length of 1 in each row, so the answer must come from the
        // piece itself.
        PathSegment piece({{10, 10}, {10 + row.length, 10}}, {{10, 10}, {11, 10}});
        EXPECT_EQ(piece.is_degenerate(), row.degenerate) << row.length;
        PathCircleArc arc({{0, 0}, 5}, {5, 0}, {5, row.length}, {0, 1});
        EXPECT_EQ(arc.is_degenerate(), row.degenerate) << row.length;
    }

    // Segment boxes order their ends and reach 1 further on the far sides, so even a single point
    // has a box with an area; the circle's box below is exact.
    EXPECT_EQ(segment_box({{0, 0}, {0, 0}}), Box(0, 0, 1, 1));
    EXPECT_EQ(segment_box({{5, 8}, {2, 3}}), Box(2, 3, 6, 9));
    EXPECT_EQ(circle_box({{10, 20}, 5}), Box(5, 15, 15, 25));
    // The wall behind an obstacle segment is in its box.
    EXPECT_EQ(ObstacleSegment({{0, 10}, {20, 10}}, {0, 1}).box(10), Box(0, 0, 21, 11));

    struct Quadratic {
        float a, b, c;
        int count;
        float r0, r1;
    };
    // The count is -1 when every number solves the equation and 0 when none does. With a = 0 it is
    // solved as linear (2x - 4 gives 2), a double root counts once, and two roots come in rising
    // order.
    for (const Quadratic& row : {Quadratic{0, 0, 0, -1, 0, 0}, Quadratic{0, 0, 1, 0, 0, 0},
                                 Quadratic{0, 2, -4, 1, 2, 0}, Quadratic{1, 0, -4, 2, -2, 2},
                                 Quadratic{1, -2, 1, 1, 1, 0}, Quadratic{1, 0, 4, 0, 0, 0}}) {
        float roots[2] = {99, 99};
        const int count = solve_quadratic(row.a, row.b, row.c, roots);
        EXPECT_EQ(count, row.count) << row.a << " " << row.b << " " << row.c;
        // Slots beyond the count are not compared; the zeros in the table merely fill them.
        if (count >= 1) {
            EXPECT_FLOAT_EQ(roots[0], row.r0);
        }
        if (count == 2) {
            EXPECT_FLOAT_EQ(roots[1], row.r1);
        }
    }
}

TEST(WalkGeometryTest, SegmentsCrossAtSharedEndsButNotWhenParallel) {
    struct Case {
        const char* what;
        Segment a, b;
        bool crossing;
    };
    // Touching counts as crossing, but parallel segments do not cross even where they overlap. A
    // segment of zero length has no direction and is treated like a parallel one.
    const Case cases[] = {
        {"crossing", {{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}, true},
        {"shared end", {{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, true},
        {"touching in the middle", {{0, 0}, {10, 0}}, {{5, 0}, {5, 10}}, true},
        {"parallel overlapping", {{0, 0}, {10, 0}}, {{5, 0}, {15, 0}}, false},
        {"vertical both ways", {{0, 0}, {0, 10}}, {{0, 15}, {0, 5}}, false},
        {"apart", {{0, 0}, {10, 0}}, {{0, 1}, {-10, 20}}, false},
        {"zero segment on the other", {{5, 0}, {5, 0}}, {{0, 0}, {10, 0}}, false},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(segments_intersect(row.a, row.b), row.crossing) << row.what;
        // The answer must not depend on which segment comes first.
        EXPECT_EQ(segments_intersect(row.b, row.a), row.crossing) << row.what << " swapped";
    }
}

TEST(WalkGeometryTest, TangentPointsAndCircleCrossings) {
    Point points[2];
    ASSERT_EQ(tangent_points({{0, 0}, 3}, {5, 0}, points), 2);
    EXPECT_NEAR(points[0].x, 2, 1e-5);
    EXPECT_NEAR(points[0].y, -2.4, 1e-5);
    EXPECT_NEAR(points[1].x, 2, 1e-5);
    EXPECT_NEAR(points[1].y, 2.4, 1e-5);
    // A point on the circle is its own single tangent point, and one inside has none.
    EXPECT_EQ(tangent_points({{0, 0}, 3}, {3, 0}, points), 1);
    EXPECT_EQ(points[0], Point(3, 0));
    EXPECT_EQ(tangent_points({{0, 0}, 3}, {1, 1}, points), 0);

    struct Circles {
        const char* what;
        Circle a, b;
        int count;
    };
    // Equal circles share all their points and answer -1, which also skips the loop below. The row
    // "above" puts the centres on a vertical line, where their x difference is zero.
    for (const Circles& row : {Circles{"same", {{0, 0}, 5}, {{0, 0}, 5}, -1},
                               Circles{"concentric", {{0, 0}, 5}, {{0, 0}, 3}, 0},
                               Circles{"side by side", {{0, 0}, 5}, {{8, 0}, 5}, 2},
                               Circles{"touching", {{0, 0}, 5}, {{10, 0}, 5}, 1},
                               Circles{"above", {{0, 0}, 5}, {{0, 8}, 5}, 2},
                               Circles{"far", {{0, 0}, 5}, {{0, 20}, 5}, 0}}) {
        const int count = intersect_circles(row.a, row.b, points);
        EXPECT_EQ(count, row.count) << row.what;
        for (int i = 0; i < count; ++i) {
            // Checks that a point lies on both circles instead of naming it, so the order of the
            // two crossings is left open; for "side by side" they are (4, 3) and (4, -3).
            EXPECT_NEAR(std::sqrt(distance2(points[i], row.a.center)), row.a.radius, 1e-4)
                << row.what;
            EXPECT_NEAR(std::sqrt(distance2(points[i], row.b.center)), row.b.radius, 1e-4)
                << row.what;
        }
    }
}

TEST(WalkGeometryTest, SlidePathsOfBothObstacleKinds) {
    // The normal points to negative y, so the wanted points below, with positive y, lie behind the
    // line.
    const ObstacleSegment wall({{0, 0}, {100, 0}}, {0, -1});
    struct SegmentCase {
        const char* what;
        Point to;
        Point finish;
        bool stop_at_end;
    };
    // The slide goes to the wanted point's projection on the line, held to the line's ends: x =
    // 130 becomes 100. Within the line the person stops there; at an end that was passed, the move
    // may go on.
    for (const SegmentCase& row : {SegmentCase{"beside the wall", {30, 20}, {30, 0}, true},
                                   SegmentCase{"past its end", {130, 20}, {100, 0}, false},
                                   SegmentCase{"before its start", {-5, 5}, {0, 0}, false}}) {
        const SlidePath slide = wall.slide_path({50, 0}, row.to, 10);
        EXPECT_EQ(slide.path->type, Path::k_segment) << row.what;
        EXPECT_NEAR(slide.path->finish().x, row.finish.x, 1e-4) << row.what;
        EXPECT_NEAR(slide.path->finish().y, row.finish.y, 1e-4) << row.what;
        // The cast relies on the type tag tested above; the support is the obstacle's line, not
        // the shorter stretch that is walked.
        EXPECT_EQ(static_cast<PathSegment&>(*slide.path).m_support, wall.m_segment) << row.what;
        EXPECT_EQ(slide.stop_at_end, row.stop_at_end) << row.what;
    }

    const ObstacleCircle circle({{0, 0}, 20});
    struct CircleCase {
        const char* what;
        Point from, to;
        bool standing, stop_at_end;
    };
    // A wanted point inside the circle ends the move at the nearest point of the circle, or at the
    // contact itself when the centre gives no direction. A wanted point outside does not stop
    // there, even where no sliding is needed to get clear.
    const CircleCase cases[] = {
        {"at the centre", {20, 0}, {0, 0}, true, true},
        {"inside", {20, 0}, {0, 10}, false, true},
        {"0.000005 outside counts as inside", {20, 0}, {0, 20.000005f}, false, true},
        {"inside at the contact", {20, 0}, {10, 0}, true, true},
        {"outside, round the circle", {20, 0}, {-10, 30}, false, false},
        {"outside, straight away", {20, 0}, {40, 0}, true, false},
    };
    for (const CircleCase& row : cases) {
        const SlidePath slide = circle.slide_path(row.from, row.to, 10);
        EXPECT_EQ(slide.path->type, Path::k_circle_arc) << row.what;
        EXPECT_EQ(slide.path->start(), row.from) << row.what;
        EXPECT_EQ(slide.path->is_degenerate(), row.standing) << row.what;
        EXPECT_EQ(slide.stop_at_end, row.stop_at_end) << row.what;
        // The finish of the remaining row, round the circle, is compared with the tangent point
        // further down.
        if (row.stop_at_end || row.standing) {
            EXPECT_NEAR(std::sqrt(distance2(slide.path->finish(), {0, 0})), 20, 1e-4) << row.what;
        }
    }
    // Outside: the slide runs the short way round to the tangent point on the contact's side
    // (both tangent points lie equally far from the wanted point).
    struct Round {
        Point from, to;
    };
    for (const Round& row : {Round{{20, 0}, {-10, 30}}, Round{{0, 20}, {30, -10}},
                             Round{{0, -20}, {40, 40}}, Round{{0, -20}, {-40, 40}}}) {
        Point tangents[2];
        ASSERT_EQ(tangent_points(circle.m_circle, row.to, tangents), 2);
        // For the contact (20, 0) and the wanted point (-10, 30) the tangent points are about
        // (10.7, 16.9) and (-18.7, 7.1); the first is nearer to the contact and is the one to
        // slide to.
        const Point& near_side = distance2(row.from, tangents[1]) < distance2(row.from, tangents[0])
                                     ? tangents[1]
                                     : tangents[0];
        const SlidePath slide = circle.slide_path(row.from, row.to, 10);
        EXPECT_EQ(slide.path->finish(), near_side) << row.to.x << " " << row.to.y;
        const Vec tangent = static_cast<PathCircleArc&>(*slide.path).m_tangent;
        // The tangent gives the direction of travel. Pointing against the chord, it would describe
        // the long way round between the same two ends.
        EXPECT_GT(zorva::math::dot(tangent, vec(row.from, near_side)), 0) << row.to.x;
    }
    // Inside: the slide ends at the circle point nearest the wanted point, turning towards it.
    const SlidePath inside = circle.slide_path({20, 0}, {0, 10}, 10);
    // From the centre through (0, 10) the circle is met at (0, 20), a quarter turn from the
    // contact.
    EXPECT_NEAR(inside.path->finish().x, 0, 1e-4);
    EXPECT_NEAR(inside.path->finish().y, 20, 1e-4);
    EXPECT_GT(static_cast<PathCircleArc&>(*inside.path).m_tangent.y, 0);
}

TEST(WalkGeometryTest, CircleArcsHoldTheirStartAndNotTheirEnd) {
    zorva::testing::LogCapture log;
    // A quarter turn counter-clockwise (y up) from (10, 0) to (0, 10).
    CircleArc arc({{0, 0}, 10}, {10, 0}, {0, 10}, {0, 1});
    EXPECT_TRUE(arc.is_ccw());
    EXPECT_FALSE(arc.is_empty());
    struct Case {
        Vec v;
        bool inside;
    };
    // The start belongs to the arc and the end does not, so two arcs joined end to end do not both
    // claim the joint. The third vector has length 10 and lies at 45 degrees, in the middle of the
    // turn.
    for (const Case& row : {Case{{10, 0}, true}, Case{{0, 10}, false},
                            Case{{std::sqrt(50.0f), std::sqrt(50.0f)}, true}, Case{{0, -10}, false},
                            Case{{-10, 0}, false}}) {
        EXPECT_EQ(arc.contains(row.v), row.inside) << row.v.x << " " << row.v.y;
    }
    // Ends off the radius are brought to it.
    CircleArc fitted({{0, 0}, 10}, {5, 0}, {0, 20}, {0, 1});
    EXPECT_EQ(fitted.v0(), Vec(10, 0));
    EXPECT_EQ(fitted.v1(), Vec(0, 10));
    // Collapsing leaves an arc that reports itself empty, unlike the quarter turn above.
    fitted.collapse();
    EXPECT_TRUE(fitted.is_empty());
    EXPECT_EQ(log.count("EXPECT: "), 0u) << log.messages();
}

TEST(WalkGeometryTest, PiecesCopyDeeplyThroughTheirFactories) {
    const PathSegment segment({{1, 2}, {3, 4}}, {{0, 0}, {9, 9}});
    // The clone comes back as a bare pointer that the caller owns. It is asked for as a Path, so
    // the copy must find the real class by itself.
    std::unique_ptr<Path> copy(zorva::clone<Path>(&segment));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->type, Path::k_segment);
    EXPECT_EQ(static_cast<PathSegment&>(*copy).m_segment, segment.m_segment);
    // The support differs from the walked segment, so a copy that mixed up the two would fail.
    EXPECT_EQ(static_cast<PathSegment&>(*copy).m_support, segment.m_support);

    const PathCircleArc arc({{5, 5}, 3}, {8, 5}, {5, 8}, {0, 1});
    std::unique_ptr<Path> arc_copy(zorva::clone<Path>(&arc));
    ASSERT_NE(arc_copy, nullptr);
    const auto& copied = static_cast<PathCircleArc&>(*arc_copy);
    EXPECT_EQ(copied.type, Path::k_circle_arc);
    EXPECT_EQ(copied.m_circle, arc.m_circle);
    EXPECT_EQ(copied.m_start, arc.m_start);
    EXPECT_EQ(copied.m_finish, arc.m_finish);
    EXPECT_EQ(copied.m_tangent, arc.m_tangent);
}

// The wall obstacle of these tables: the line y = 0 from x = 0 to 100, its normal pointing to
// negative y, so the forbidden strip (radius 10) is 0 < y < 10.
const ObstacleSegment g_line({{0, 0}, {100, 0}}, {0, -1});
// The radius handed to intersect(); for a segment obstacle it is the depth of the strip behind the
// line.
constexpr float k_radius = 10;

// The finish is where the piece must end after the cut; without a hit it equals the wanted end.
struct StraightCase {
    const char* what;
    Point from, to;
    bool hit;
    Point finish;
};

// intersect() shortens the piece in place, so a new one is built for each row and its finish is
// read after the call. The support plays no part here and simply repeats the piece.
void check_straight(const Obstacle& obstacle, const StraightCase& row) {
    PathSegment piece({row.from, row.to}, {row.from, row.to});
    EXPECT_EQ(piece.intersect(obstacle, k_radius), row.hit) << row.what;
    EXPECT_NEAR(finish_of(piece).x, row.finish.x, 1e-3) << row.what;
    EXPECT_NEAR(finish_of(piece).y, row.finish.y, 1e-3) << row.what;
}

TEST(WalkIntersectTest, StraightPieceAgainstSegmentObstacle) {
    // A hit needs a crossing into the strip: moving along it or out of it is free, even from
    // inside. "At an angle" meets y = 0 halfway, at x = 30. A start exactly on the line passes,
    // but one 0.01 deep is stopped where it stands.
    const StraightCase cases[] = {
        {"straight in", {50, -20}, {50, 5}, true, {50, 0}},
        {"at an angle", {20, -20}, {40, 20}, true, {30, 0}},
        {"parallel, on the line", {10, 0}, {90, 0}, false, {90, 0}},
        {"parallel, inside the strip", {10, 5}, {90, 5}, false, {90, 5}},
        {"moving away", {50, 5}, {50, -20}, false, {50, -20}},
        {"starting on the line, heading in", {50, 0}, {50, 8}, false, {50, 8}},
        {"starting 0.01 deep, heading in", {50, 0.01f}, {50, 8}, true, {50, 0.01f}},
        {"contact within 0.001 of the end", {99.9995f, -20}, {99.9995f, 5}, false, {99.9995f, 5}},
        {"finishing on the line", {50, -20}, {50, 0}, false, {50, 0}},
        {"past the end", {110, -20}, {110, 5}, false, {110, 5}},
    };
    for (const StraightCase& row : cases)
        check_straight(g_line, row);
}

TEST(WalkIntersectTest, StraightPieceAgainstCircleObstacle) {
    // The radius is already the distance to keep: the straight row stops at x = -10, so k_radius
    // is not added to it.
    const ObstacleCircle circle({{0, 0}, 10});
    // "Off centre" stops at (-8, 6), since 64 + 36 = 100. A path that dips less than 0.001 into
    // the circle passes, and one that starts inside and heads further in is cut to its own start.
    const StraightCase cases[] = {
        {"straight at it", {-30, 0}, {0, 0}, true, {-10, 0}},
        {"off centre", {-30, 6}, {30, 6}, true, {-8, 6}},
        {"grazing within 0.001", {-30, 9.9995f}, {30, 9.9995f}, false, {30, 9.9995f}},
        {"missing", {-30, 20}, {30, 20}, false, {30, 20}},
        {"stopping short", {-30, 0}, {-15, 0}, false, {-15, 0}},
        {"moving away", {-12, 0}, {-30, 0}, false, {-30, 0}},
        {"starting on it, heading past the centre", {-10, 0}, {30, 1}, true, {-10, 0}},
        {"starting inside", {-5, 0}, {30, 0}, true, {-5, 0}},
        {"past the closest point", {1, -20}, {1, -40}, false, {1, -40}},
    };
    for (const StraightCase& row : cases)
        check_straight(circle, row);
}

// The arc is given by its circle, start, end and the direction in which it leaves the start; the
// finish is the expected end after the cut.
struct ArcCase {
    const char* what;
    PathCircleArc arc;
    bool hit;
    Point finish;
};

void check_arc(const Obstacle& obstacle, const ArcCase& row) {
    // The cut changes the arc, so the table's constant row is copied first.
    PathCircleArc arc = row.arc;
    EXPECT_EQ(arc.intersect(obstacle, k_radius), row.hit) << row.what;
    EXPECT_NEAR(arc.finish().x, row.finish.x, 1e-2) << row.what;
    EXPECT_NEAR(arc.finish().y, row.finish.y, 1e-2) << row.what;
}

TEST(WalkIntersectTest, ArcAgainstCircleObstacle) {
    zorva::testing::LogCapture log;
    const ObstacleCircle obstacle({{20, 0}, 10});
    // Arcs on the circle of radius 20 round the origin; the obstacle sits on it at (20, 0).
    const Circle path{{0, 0}, 20};
    // The circles x² + y² = 400 and (x - 20)² + y² = 100 meet where 40x = 700, so x = 17.5 and y =
    // -9.682458 on the side the person comes from. Moving along the obstacle's own circle keeps
    // the distance and is no hit, while a start inside it, heading in, stops at once.
    const ArcCase cases[] = {
        {"turning into it", {path, {0, -20}, {20, 0}, {1, 0}}, true, {17.5f, -9.682458f}},
        {"turning away", {path, {0, -20}, {-20, 0}, {-1, 0}}, false, {-20, 0}},
        {"the obstacle's own circle",
         {obstacle.m_circle, {10, 0}, {20, 10}, {0, 1}},
         false,
         {20, 10}},
        {"starting inside, heading in",
         {path, {18.5f, -7.6f}, {0, 20}, {7.6f, 18.5f}},
         true,
         {18.5f, -7.6f}},
    };
    for (const ArcCase& row : cases)
        check_arc(obstacle, row);
    EXPECT_EQ(log.count("EXPECT: "), 0u) << log.messages();
}

TEST(WalkIntersectTest, ArcAgainstSegmentObstacleOnBothSides) {
    zorva::testing::LogCapture log;
    // A person on a circle of radius 20 round (50, -15): its lowest point, y = 5, lies inside
    // the strip 0 < y < 10.
    const Circle path{{50, -15}, 20};
    // 20² - 15² = 175, so dip is about 13.23 and the wall is met near x = 63.23 from the right and
    // x = 36.77 from the left.
    const float dip = std::sqrt(400.0f - 225.0f); // the circle meets y = 0 at x = 50 -+ dip
    // The first two rows set off towards positive y from opposite sides, so each must find its own
    // crossing and not the far one. The third starts on the line itself, but its direction leads
    // out of the strip, so the contact does not count.
    const ArcCase cases[] = {
        {"turning into the wall from the right",
         {path, {70, -15}, {30, -15}, {0, 1}},
         true,
         {50 + dip, 0}},
        {"turning into the wall from the left",
         {path, {30, -15}, {70, -15}, {0, 1}},
         true,
         {50 - dip, 0}},
        {"rotating away from the wall",
         {path, {50 + dip, 0}, {70, -15}, {15, -dip}},
         false,
         {70, -15}},
        {"above the band", {path, {70, -15}, {50, -35}, {0, -1}}, false, {50, -35}},
    };
    for (const ArcCase& row : cases)
        check_arc(g_line, row);
    EXPECT_EQ(log.count("EXPECT: "), 0u) << log.messages();
}

TEST(WalkIntersectTest, ForbiddenArcsAreClampedToTheBandOnBothSides) {
    // The circle of radius 10; the band -9 <= y <= -3 crosses the lower-left quarter partly, so
    // the second arc (from (t0, -y0) downwards) must be cut to the band, not dropped.
    std::vector<CircleArc> arcs;
    // The last two arguments are the band's upper edge and its depth: -3 and 6 give -9 to -3. At x
    // = -8 the circle stands at y = 6 and y = -6, and only the lower point lies in the band, so
    // the arc runs from there to y = -9, where x is -sqrt(100 - 81).
    forbidden_arcs(arcs, 10, -8, 5, -3, 6);
    ASSERT_EQ(arcs.size(), 1u); // the n-side arc (y >= 6) lies wholly above the band
    EXPECT_NEAR(arcs[0].v0().x, -8, 1e-4);
    EXPECT_NEAR(arcs[0].v0().y, -6, 1e-4);
    EXPECT_NEAR(arcs[0].v1().x, -std::sqrt(19.0f), 1e-4);
    EXPECT_NEAR(arcs[0].v1().y, -9, 1e-4);

    // The band 3 <= y <= 9 cuts the first arc at its upper end and drops the second.
    arcs.clear();
    // An upper edge of 9 and a depth of 6 give 3 to 9. This time the point (-8, 6) is in the band,
    // and the arc is stored from its cut at y = 9 down to that point. The function appends, hence
    // the clear() before each call.
    forbidden_arcs(arcs, 10, -8, 5, 9, 6);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(arcs[0].v0().y, 9, 1e-4);
    EXPECT_NEAR(arcs[0].v1().y, 6, 1e-4);

    // A band that misses the circle's half adds nothing.
    arcs.clear();
    forbidden_arcs(arcs, 10, 2, 5, -3, 6);
    EXPECT_TRUE(arcs.empty());
}

TEST(WalkIntersectTest, UnknownObstacleTypesAreReportedAndAnswerTrue) {
    zorva::testing::LogCapture log;
    ObstacleCircle odd({{0, 0}, 1});
    // A tag that fits neither kind of obstacle, set on an otherwise complete object.
    odd.type = 7;
    PathSegment piece({{50, 50}, {60, 50}}, {{50, 50}, {60, 50}});
    // The cast picks the general overload, which chooses by the type tag; the circle's own
    // overload would not look at it.
    EXPECT_TRUE(piece.intersect(static_cast<const Obstacle&>(odd), k_radius));
    // The answer is true, yet the piece keeps its full length, so a hit alone does not prove that
    // something was cut.
    EXPECT_EQ(piece.finish(), Point(60, 50));
    EXPECT_EQ(log.count("EXPECT: Path::intersect: unknown obstacle type"), 1u) << log.messages();
}

} // namespace walk_geometry_test

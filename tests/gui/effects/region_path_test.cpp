// The random path over a region: where its random points fall, that its keys are timed by their
// lengths along the curve and that a mover keeps its speed along it, and the single run of go_to.
#include "gui/effects/RegionPath.h"

#include "logic/objdata/curves/CubicInterpolator.h"
#include "platform/crt/stdlib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
using RegionPoint = gui::RegionPath::Point;

constexpr float k_region_step = 0.01f; // the application's fixed step

// The region is given by three corners: p0 to p1 is its first edge, p1 to p2 its second. The
// limits keep the box's centre half its size from each edge: 40 by 20 in 100 to 300 by 50 to 150
// leaves 120 to 280 and 60 to 140.
TEST(RegionPathTest, RandomPointsKeepABoxInsideAndTakeTheMiddleOfAnEdgeTooShortForIt) {
    struct Case {
        const char* what;
        RegionPoint p0, p1, p2;
        RegionPoint box;
        float x_low, x_high, y_low, y_high;
    } const cases[] = {
        {"a point anywhere", {100, 50}, {300, 50}, {300, 150}, {0, 0}, 100, 300, 50, 150},
        {"a 40 by 20 box inside", {100, 50}, {300, 50}, {300, 150}, {40, 20}, 120, 280, 60, 140},
        {"an edge narrower than the box: its centre line",
         {100, 50},
         {120, 50},
         {120, 250},
         {40, 40},
         110,
         110,
         70,
         230},
        {"both edges too short: the middle", {0, 0}, {10, 0}, {10, 10}, {40, 40}, 5, 5, 5, 5},
        {"a region of no size: its corner", {7, 9}, {7, 9}, {7, 9}, {4, 4}, 7, 7, 9, 9},
    };
    // Seeded once for the whole table, so a case added or moved changes the draws of those after
    // it.
    win::srand(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gui::RegionPath path(k_region_step);
        EXPECT_EQ(path.random_point(c.box), RegionPoint()) << "no region yet";
        path.set_region(c.p0, c.p1, c.p2);
        // The pair starts the wrong way round, so that the first point replaces both ends.
        float x_seen[2] = {1e9f, -1e9f};
        for (int i = 0; i < 400; ++i) {
            const RegionPoint p = path.random_point(c.box);
            EXPECT_GE(p.x, c.x_low - 1e-3f);
            EXPECT_LE(p.x, c.x_high + 1e-3f);
            EXPECT_GE(p.y, c.y_low - 1e-3f);
            EXPECT_LE(p.y, c.y_high + 1e-3f);
            x_seen[0] = std::min(x_seen[0], p.x);
            x_seen[1] = std::max(x_seen[1], p.x);
        }
        // Spread over the whole range, not only inside it.
        EXPECT_NEAR(x_seen[0], c.x_low, (c.x_high - c.x_low) * 0.05f + 1e-3f);
        // The slack is a twentieth of the range, 10 pixels for a range of 200. That 400 even draws
        // would all miss such a strip is next to impossible. Where the range is a single value,
        // only the rounding slack is left.
        EXPECT_NEAR(x_seen[1], c.x_high, (c.x_high - c.x_low) * 0.05f + 1e-3f);
    }
}

// Edges of 32767 turn a draw divided by 32767 back into the draw itself, so each coordinate shows
// which number it was made from.
TEST(RegionPathTest, ThePointsDrawTheSecondEdgesFractionFirst) {
    gui::RegionPath path(k_region_step);
    path.set_region({0, 0}, {32767, 0}, {32767, 32767});
    win::srand(5);
    const int first = win::rand();
    const int second = win::rand();
    win::srand(5);
    const RegionPoint p = path.random_point({0, 0});
    EXPECT_FLOAT_EQ(p.y, static_cast<float>(first));
    EXPECT_FLOAT_EQ(p.x, static_cast<float>(second));
}

// The length of the curve between two of its clock times, measured finely.
float measured_length(gui::RegionPath& path, float from, float to) {
    // The cast gives value_at the path's own curve without the const that path() puts on it; no
    // copy is made.
    auto& curve = const_cast<zorva::g::CubicInterpolator<RegionPoint>&>(path.path());
    float length = 0;
    RegionPoint last = curve.value_at(from);
    // Straight pieces cut the corners of a curve and come out short, so there have to be many of
    // them to match the key times closely.
    constexpr int k_pieces = 20000;
    for (int i = 1; i <= k_pieces; ++i) {
        const RegionPoint at =
            curve.value_at(from + (to - from) * static_cast<float>(i) / k_pieces);
        length += (at - last).length();
        last = at;
    }
    return length;
}

TEST(RegionPathTest, KeyTimesAreLengthsAlongTheCurveAndTheMoverKeepsItsSpeed) {
    win::srand(1);
    gui::RegionPath path(k_region_step);
    path.set_region(zorva::math::Box2<float>(0, 0, 400, 300));
    path.set_start({200, 150});
    path.set_motion(100.0f, 8);
    // Building by hand lets the keys be checked before any update has moved the mover.
    path.build();
    const auto& keys = path.path().keys();
    ASSERT_EQ(keys.size(), 8u);
    EXPECT_EQ(keys.front().value, RegionPoint(200, 150)) << "from the current point";
    for (std::size_t i = 1; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        // Key times are counted in pixels, not seconds: a span of 200 has to measure 200 along the
        // curve, give or take 1.05.
        const float span = keys[i].time - keys[i - 1].time;
        EXPECT_NEAR(span, measured_length(path, keys[i - 1].time, keys[i].time),
                    span * 0.005f + 0.05f);
    }
    EXPECT_FLOAT_EQ(path.length(), keys.back().time);

    // Equal times, equal distances: each hundredth of a second takes the mover 1 pixel along
    // the curve (measured in tenths, so that the curve's turns do not shorten it), within 1 %.
    RegionPoint last = path.position();
    int steps = 0;
    // Stopping with a pixel still to go keeps the mover on this path, as running off its end would
    // start another in the middle of a measurement.
    while (path.path_time() + 1.0f < path.length()) {
        float moved = 0.0f;
        for (int tenth = 0; tenth < 10; ++tenth) {
            path.update(k_region_step / 10.0f);
            moved += (path.position() - last).length();
            last = path.position();
        }
        ASSERT_NEAR(moved, 1.0f, 0.01f) << "at " << path.path_time() << " of " << path.length();
        ++steps;
    }
    // Without this, a path that was too short would pass with hardly a step checked.
    EXPECT_GT(steps, 500);
}

// No build() here: the first update has to make the path itself. A new path is then recognised by
// its length, as two random ones are most unlikely to be equally long.
TEST(RegionPathTest, AUsedUpPathMakesWayForANewOneFromWhereTheMoverIs) {
    win::srand(2);
    gui::RegionPath path(k_region_step);
    path.set_region(zorva::math::Box2<float>(0, 0, 100, 100));
    path.set_start({50, 50});
    path.set_motion(100.0f, 4);
    path.update(k_region_step);
    const float first_length = path.length();
    ASSERT_GT(first_length, 0.0f);
    for (int i = 0; i < 10000 && path.length() == first_length; ++i)
        path.update(k_region_step);
    ASSERT_NE(path.length(), first_length) << "a second path";
    // Each update covers 1 pixel, and the loop ends on the update that brought the new path, so
    // its clock can have run only a little.
    EXPECT_LT(path.path_time(), 2.0f) << "it starts at its beginning";
    // The new path's first key must lie by the mover, or it would jump when the paths change.
    EXPECT_LT((path.path().keys().front().value - path.position()).length(), 2.0f);
}

TEST(RegionPathTest, GoToRunsOnceStraightToThePointAndStaysThere) {
    win::srand(3);
    gui::RegionPath path(k_region_step);
    path.set_region(zorva::math::Box2<float>(0, 0, 500, 500));
    path.set_start({10, 20});
    path.set_motion(200.0f, 16);
    // This is the first number after the seed. If go_to drew one, the same seed would give the
    // second number afterwards, and the comparison would fail.
    const int rand_before = win::rand();
    win::srand(3);
    path.go_to({310, 420});
    EXPECT_EQ(win::rand(), rand_before) << "no random point for a straight run";
    EXPECT_EQ(path.path().keys().size(), 2u);
    EXPECT_NEAR(path.length(), 500.0f, 0.01f);
    // Each update covers 10 pixels, so the 500 are done after about 50 and the other half checks
    // that the mover stays.
    for (int i = 0; i < 100; ++i) {
        path.update(0.05f);
        // On the line from the start to the point.
        const RegionPoint at = path.position() - RegionPoint(10, 20);
        // The run goes 300 across and 400 down, so 4 times x equals 3 times y all the way: at (30,
        // 40) both are 120.
        EXPECT_NEAR(at.x * 4.0f, at.y * 3.0f, 0.05f);
    }
    EXPECT_EQ(path.position(), RegionPoint(310, 420));
    EXPECT_EQ(path.path().keys().size(), 2u) << "no new path after the run";
}

} // namespace

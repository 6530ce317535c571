// The random flyer: where its random points fall in an area, with the box they keep clear of
// the edges, the draw order of the two sides, the final flight that ends exactly at its target
// at the set speed, and the wandering that keeps the set speed on average.
#include "gui/effects/RandomFlight.h"

#include "platform/crt/stdlib.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace gui = zorva::game::gui;
using Box = zorva::math::Box2<float>;
using Point = zorva::math::Point2<float>;
using Vector = zorva::math::Vector2<float>;

// The corners go round from the top left, so the side from corner 0 to corner 1 is horizontal and
// the side from corner 0 to corner 3 vertical. random_point measures from corner 0 along these two
// sides.
gui::FlightArea box_area(const Box& box) {
    gui::FlightArea area;
    area.corners = {Vector{box.left, box.top}, Vector{box.right, box.top},
                    Vector{box.right, box.bottom}, Vector{box.left, box.bottom}};
    area.unset = false;
    return area;
}

// The bounds and means hold for the 100 by 50 area that the test builds. A change to that area
// means working them out again.
struct PointCase {
    const char* name;
    bool unset;
    Vector size;
    float x_min, x_max; // every draw within
    float y_min, y_max;
    float mean_x, mean_y; // of the draws, within 2
};

// In the last case the box is 200 wide against an area of 100, so x is pinned to 50. Its height of
// 10 keeps y half of that, 5, from the top and bottom, which gives 5 to 45.
const PointCase k_point_cases[] = {
    {"an unset area gives the origin", true, {0, 0}, 0, 0, 0, 0, 0, 0},
    {"no box: the whole area, its middle on average", false, {0, 0}, 0, 100, 0, 50, 50, 25},
    {"a box too wide for the area: the middle of that side; kept 5 from the others",
     false,
     {200, 10},
     50,
     50,
     5,
     45,
     50,
     25},
};

TEST(RandomFlightTest, RandomPointsFallInsideTheAreaClearOfTheEdgesForTheBox) {
    for (const PointCase& c : k_point_cases) {
        SCOPED_TRACE(c.name);
        // Seeding inside the loop gives each case the same draws, whatever cases stand before it.
        win::srand(7);
        gui::FlightArea area = box_area({0, 0, 100, 50});
        // The corners stay filled in for the unset case too, so the origin it expects comes from
        // the flag alone.
        area.unset = c.unset;
        double sum_x = 0;
        double sum_y = 0;
        constexpr int k_draws = 10000;
        for (int i = 0; i < k_draws; ++i) {
            const Point p = gui::RandomFlight::random_point(area, c.size);
            ASSERT_GE(p.x, c.x_min);
            ASSERT_LE(p.x, c.x_max);
            ASSERT_GE(p.y, c.y_min);
            ASSERT_LE(p.y, c.y_max);
            sum_x += p.x;
            sum_y += p.y;
        }
        // Even draws over a width of 100 spread by about 29, so the mean of 10000 strays by about
        // 0.3, well within 2.
        EXPECT_NEAR(sum_x / k_draws, c.mean_x, 2.0);
        EXPECT_NEAR(sum_y / k_draws, c.mean_y, 2.0);
    }
}

TEST(RandomFlightTest, TheSideTowardsTheFourthCornerIsDrawnFirst) {
    // A slanted area: the first side runs right, the side towards corner 3 down and left.
    gui::FlightArea area;
    area.corners = {Vector{900, 20}, Vector{1000, 20}, Vector{900, 60}, Vector{800, 60}};
    area.unset = false;
    win::srand(11);
    const float first = static_cast<float>(win::rand()) / 32767.0f;
    const float second = static_cast<float>(win::rand()) / 32767.0f;
    // The same seed again makes random_point draw the two numbers just taken, in the same order.
    win::srand(11);
    const Point p = gui::RandomFlight::random_point(area, {0, 0});
    // The first number goes along the side (-100, 40), the second along (100, 0). With 0.25 and
    // 0.5 the point would be (925, 30); swapped draws would give (875, 40).
    EXPECT_FLOAT_EQ(p.x, 900 + 100 * second - 100 * first);
    EXPECT_FLOAT_EQ(p.y, 20 + 40 * first);
}

TEST(RandomFlightTest, AFinalFlightEndsExactlyAtItsTargetAtTheSetSpeed) {
    gui::RandomFlight flight(0.01f);
    flight.set_area(Box{0, 0, 400, 400});
    flight.set_point({0, 0});
    flight.set_speed(100, 3);
    win::srand(3);
    for (int i = 0; i < 1000; ++i) {
        flight.update(0.01f);
        ASSERT_FALSE(flight.is_finished()) << "a wandering flyer never finishes";
    }
    EXPECT_FALSE(flight.is_flying_to_target());

    // The wandering has moved the point by a random way. Back at the origin, the distance to the
    // target is known, and so is the time.
    flight.set_point({0, 0});
    flight.fly_to({300, 300});
    EXPECT_TRUE(flight.is_flying_to_target());
    float time = 0;
    // The limit of 10 seconds keeps a flight that never finishes from hanging the test; the time
    // check below then fails.
    while (!flight.is_finished() && time < 10) {
        flight.update(0.01f);
        time += 0.01f;
    }
    EXPECT_NEAR(time, 4.24f, 0.02f) << "300 times the square root of 2, at 100 a second";
    // At 1 pixel a step the 424.26 pixels are no whole number of steps, so the last step has to be
    // cut short to land on the target.
    EXPECT_EQ(flight.point(), (Point{300, 300}));
    flight.update(1.0f);
    EXPECT_EQ(flight.point(), (Point{300, 300})) << "it stays there";
}

TEST(RandomFlightTest, AWanderingFlyerKeepsItsSpeedOnAverage) {
    for (const unsigned points : {1u, 2u, 5u}) {
        SCOPED_TRACE(points);
        win::srand(points);
        gui::RandomFlight flight(0.01f);
        flight.set_area(Box{100, 100, 900, 600});
        flight.set_point({500, 350});
        flight.set_speed(150, points);
        // Summed over 20 seconds, about 3000 pixels at a speed of 150. Single steps may differ, as
        // only the average is held to within a tenth.
        double travelled = 0;
        Point last = flight.point();
        constexpr int k_steps = 2000;
        for (int i = 0; i < k_steps; ++i) {
            flight.update(0.01f);
            travelled += std::hypot(flight.point().x - last.x, flight.point().y - last.y);
            last = flight.point();
            // The bounds leave 100 pixels on either side of the area's 100 to 900, since a curve
            // may swing out beyond its points.
            ASSERT_GE(last.x, 0.0f) << "the curves stay near the area";
            ASSERT_LE(last.x, 1000.0f);
        }
        EXPECT_NEAR(travelled / (k_steps * 0.01), 150.0, 15.0);
    }
}

TEST(RandomFlightTest, WithoutSpeedOrAreaThePointStays) {
    gui::RandomFlight still(0.01f);
    still.set_point({10, 20});
    still.set_speed(100, 2);
    still.update(1.0f);
    EXPECT_EQ(still.point(), (Point{10, 20})) << "no area to wander in";
    still.set_area(Box{0, 0, 100, 100});
    still.set_speed(0);
    still.update(1.0f);
    EXPECT_EQ(still.point(), (Point{10, 20})) << "no speed";
    // The speed is still 0 here and no update follows, so fly_to itself has to notice that the
    // target is already reached.
    still.fly_to({10, 20});
    EXPECT_TRUE(still.is_finished()) << "a target where it is: there at once";
}

} // namespace

#include "zorva/math/line_through.h"
#include "zorva/math/plateau_profile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using zorva::math::plateau_profile;

TEST(PlateauProfileTest, CoreRimAndOutside) {
    struct Case {
        float d;
        float size;
        float height;
        float fall_off;
        float expected;
    };
    // Size 10: half 5. A fall-off of 5 starts the rim at the centre, 2 at distance 3.
    for (const Case& c : {
             Case{0, 10, 255, 5, 255},
             Case{3, 10, 255, 5, 255 * (1 - 0.6f * 0.6f)},
             Case{5, 10, 255, 5, 0},     // the edge: t = 1
             Case{5.01f, 10, 255, 5, 0}, // beyond half
             Case{1, 10, 200, 2, 200},   // inside the core
             Case{3, 10, 200, 2, 200},   // the core's border belongs to it
             Case{4, 10, 200, 2, 150},   // t = 0.5
             Case{5.5f, 10, 200, 2, 0},  // beyond half
             Case{5, 10, 200, 0, 200},   // no rim: a hard disc up to half
             Case{5.5f, 10, 200, 0, 0},
             Case{1000, 10, 255, 5, 0},
         }) {
        EXPECT_FLOAT_EQ(plateau_profile(c.d, c.size, c.height, c.fall_off), c.expected)
            << "d " << c.d << " fall-off " << c.fall_off;
    }
    // The brush's pinned strength: every step in float truncates to 163.
    EXPECT_EQ(static_cast<int>(plateau_profile(3, 10, 255, 5)), 163);
    EXPECT_FALSE(std::isnan(plateau_profile(5, 10, 255, 0)));
}

TEST(LineThroughTest, OriginIsTheFirstPointAndDirectionReachesTheSecond) {
    const zorva::math::Line2 line = zorva::math::line_through({1, 1}, {4, 5});
    EXPECT_EQ(line.origin, zorva::math::Point2<float>(1, 1));
    EXPECT_EQ(line.direction, zorva::math::Vector2<float>(3, 4));
}

} // namespace

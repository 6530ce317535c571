/*
 * Checks where two endless lines, each given as a point and a direction, cross, and that parallel
 * ones report false.
 */
#include "zorva/math/intersect_lines.h"

#include <gtest/gtest.h>

namespace {

using zorva::math::Point2;
using zorva::math::Vector2;

TEST(IntersectLinesTest, DiagonalsOfTheUnitSquareCrossInItsCentre) {
    Point2<float> crossing;
    // (0, 0) + t(1, 1) meets (1, 0) + s(-1, 1) at t = s = 0.5.
    ASSERT_TRUE(zorva::math::intersect_lines({0, 0}, {1, 1}, {1, 0}, {-1, 1}, crossing));
    EXPECT_FLOAT_EQ(crossing.x, 0.5f);
    EXPECT_FLOAT_EQ(crossing.y, 0.5f);
    // The crossing may lie outside both segments.
    ASSERT_TRUE(zorva::math::intersect_lines({0, 0}, {1, 0}, {5, 3}, {0, 2}, crossing));
    EXPECT_FLOAT_EQ(crossing.x, 5.0f);
    EXPECT_FLOAT_EQ(crossing.y, 0.0f);
}

TEST(IntersectLinesTest, ParallelLinesDoNotCross) {
    // A value no crossing here would give, so the last check shows that a failed call leaves the
    // output alone.
    Point2<float> crossing(7, 7);
    EXPECT_FALSE(zorva::math::intersect_lines({0, 0}, {1, 1}, {1, 0}, {2, 2}, crossing));
    // Below the threshold counts as parallel.
    EXPECT_FALSE(zorva::math::intersect_lines({0, 0}, {1, 0}, {0, 1}, {1, 0.0000005f}, crossing));
    EXPECT_EQ(crossing, Point2<float>(7, 7));
}

} // namespace

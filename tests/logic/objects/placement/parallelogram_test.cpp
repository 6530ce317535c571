/*
 * Checks that a parallelogram set from three corners derives the fourth as first + (third -
 * second), and that it counts as empty only before corners are set.
 */
#include "logic/objects/placement/Parallelogram.h"

#include <gtest/gtest.h>

namespace {

using zorva::game::gui::Parallelogram;
using Corner = Parallelogram::Corner;

TEST(ParallelogramTest, TheFourthCornerCompletesTheFirstThree) {
    struct Case {
        Corner first, second, third, fourth;
    };
    for (const Case& c :
         {Case{{0, 0}, {10, 0}, {10, 5}, {0, 5}}, Case{{1, 1}, {4, 2}, {5, 6}, {2, 5}},
          Case{{3, 3}, {3, 3}, {3, 3}, {3, 3}},
          // Each step rounded to float: 0.1 + (0.3 - 0.2) as floats.
          Case{{0.1f, 0}, {0.2f, 0}, {0.3f, 0}, {0.1f + (0.3f - 0.2f), 0}}}) {
        Parallelogram area;
        area.set_from_corners(c.first, c.second, c.third);
        // Even the case with all corners at (3, 3) must not be empty, so zero extent alone does
        // not make it so.
        EXPECT_FALSE(area.empty());
        EXPECT_EQ(area.corner(0), c.first);
        EXPECT_EQ(area.corner(1), c.second);
        EXPECT_EQ(area.corner(2), c.third);
        EXPECT_EQ(area.corner(3), c.fourth);
    }
    EXPECT_TRUE(Parallelogram().empty());
}

} // namespace

// The controls array: cells centre their controls, overhang evenly, and only ever widen the
// array; an empty control is refused.
#include "lumo/controls/control_fixture.h"
#include "zorva/log_capture.h"

#include "lib/controls/ControlsArray.h"
#include "lumo/controls/StaticControls.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using zorva::game::lib::ControlsArray;
using ArrayPoint = zorva::math::Point2<int>;
using ArraySize = zorva::math::Dimensions2<int>;
using ArrayBox = zorva::math::Box2<int>;

// A bare static control with a fixed size, so that the expected positions depend only on the cell
// and this size.
std::shared_ptr<zorva::lumo::Control> array_cell_control(int width, int height) {
    auto control = std::make_shared<zorva::lumo::BasicStatic>();
    control->set_dimensions(ArraySize(width, height));
    return control;
}

class ControlsArrayTest : public lumo_test::ControlTest {};

TEST_F(ControlsArrayTest, CellsCentreTheirControlsAndTheArrayOnlyGrows) {
    ControlsArray array;
    EXPECT_EQ(array.dimensions(), ArraySize(0, 0));

    auto first = array_cell_control(20, 10);
    array.add(first, ArrayBox(0, 0, 40, 40));
    // Half of the space left over on each axis: (40 - 20) / 2 = 10 and (40 - 10) / 2 = 15.
    EXPECT_EQ(first->position(), ArrayPoint(10, 15));
    EXPECT_EQ(first->parent(), &array);
    EXPECT_EQ(array.dimensions(), ArraySize(40, 40));

    auto second = array_cell_control(20, 10);
    array.add(second, ArrayBox(40, 0, 80, 40));
    // The offset is added to the cell's own corner, 40 + 10. The array's width follows the cell's
    // right edge, 80, not the control's.
    EXPECT_EQ(second->position(), ArrayPoint(50, 15));
    EXPECT_EQ(array.dimensions(), ArraySize(80, 40));

    // A smaller cell leaves the size; a larger control overhangs evenly, truncating odd halves.
    auto large = array_cell_control(50, 51);
    array.add(large, ArrayBox(0, 0, 40, 40));
    // (40 - 50) / 2 is -5, and (40 - 51) / 2 is -5.5, cut toward zero to -5.
    EXPECT_EQ(large->position(), ArrayPoint(-5, -5));
    EXPECT_EQ(array.dimensions(), ArraySize(80, 40));

    // Each axis grows by itself: the bottom edge 90 raises the height, while the right edge 20
    // leaves the width at 80.
    array.add(array_cell_control(4, 4), ArrayBox(10, 30, 20, 90));
    EXPECT_EQ(array.dimensions(), ArraySize(80, 90));
    EXPECT_EQ(array.controls().size(), 4u);
    // Controls are kept in the order they were added.
    EXPECT_EQ(array.controls()[0], first);
}

TEST_F(ControlsArrayTest, AnEmptyControlIsRefused) {
    zorva::testing::LogCapture log;
    ControlsArray array;
    // The refusal comes before any growth, so the valid 40 by 40 cell leaves no trace in the size.
    array.add(nullptr, ArrayBox(0, 0, 40, 40));
    EXPECT_EQ(log.messages(), "EXPECT: control\n");
    EXPECT_TRUE(array.controls().empty());
    EXPECT_EQ(array.dimensions(), ArraySize(0, 0));
}

} // namespace

#include "lib/drawing/color_from_ints.h"

#include <gtest/gtest.h>

namespace {

// The channels land in their own places and the colour is opaque, whatever was given.
TEST(ColorFromIntsTest, ChannelsInOrderAndOpaque) {
    const Lumo::Color colour = zorva::game::lib::color_from_ints(10, 20, 30);
    EXPECT_EQ(colour, Lumo::Color(10, 20, 30, 255));
    EXPECT_EQ(colour.to_argb(), 0xFF0A141Eu);
    EXPECT_EQ(zorva::game::lib::color_from_ints(0, 0, 0), Lumo::Color());
}

} // namespace

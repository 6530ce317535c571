/*
 * Checks that a packed colour reads as alpha, red, green, blue from the top byte down, and that
 * alpha defaults to 255.
 */
#include "framework/graphics/drawing/Color.h"

#include <gtest/gtest.h>

namespace Lumo {
namespace {

TEST(ColorTest, PackingAndComparison) {
    const Color c(0x80112233u);
    EXPECT_EQ(c, Color(0x11, 0x22, 0x33, 0x80));
    EXPECT_EQ(c.to_argb(), 0x80112233u);
    EXPECT_NE(c, Color(0x11, 0x22, 0x33));
    EXPECT_EQ(Color(), Color(0, 0, 0, 255));
    EXPECT_EQ(Color::White.to_argb(), 0xFFFFFFFFu);
}

} // namespace
} // namespace Lumo

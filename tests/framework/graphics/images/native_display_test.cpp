/*
 * Checks that set_pixel_format derives shifts and bit counts from channel masks: 0x07E0 has its
 * lowest set bit at 5 and six bits set.
 */
#include "framework/graphics/images/NativeDisplay.h"

#include <gtest/gtest.h>

namespace Lumo {
namespace {

TEST(NativeDisplayTest, ShiftAndBitCountFromMasks) {
    NativeDisplay d;
    EXPECT_EQ(d.m_red_mask, 0u);
    d.set_pixel_format(16, 0xF800, 0x07E0, 0x001F);
    EXPECT_EQ(d.m_red_shift, 11u);
    EXPECT_EQ(d.m_red_bits, 5u);
    EXPECT_EQ(d.m_green_shift, 5u);
    EXPECT_EQ(d.m_green_bits, 6u);
    EXPECT_EQ(d.m_blue_shift, 0u);
    EXPECT_EQ(d.m_blue_bits, 5u);
}

} // namespace
} // namespace Lumo

/*
 * Turns the three colour masks of a pixel format into a shift and a width per channel, so the
 * masks and the values derived from them change together.
 */
#include "framework/graphics/images/NativeDisplay.h"

#include <bit>

namespace Lumo {

namespace {

void describe_mask(std::uint32_t mask, std::uint32_t& shift, std::uint32_t& bits) {
    // Without this case a zero mask would give a shift of 32 and a wrapped bit count.
    if (mask == 0) {
        shift = 0;
        bits = 0;
        return;
    }
    shift = static_cast<std::uint32_t>(std::countr_zero(mask));
    // 0x00FF0000 has 8 leading zeros and shift 16, so 32 - 8 - 16 = 8 bits.
    bits = 32 - static_cast<std::uint32_t>(std::countl_zero(mask)) - shift;
}

} // namespace

void NativeDisplay::set_pixel_format(std::uint32_t bit_count, std::uint32_t red_mask,
                                     std::uint32_t green_mask, std::uint32_t blue_mask) {
    m_bit_count = bit_count;
    m_red_mask = red_mask;
    m_green_mask = green_mask;
    m_blue_mask = blue_mask;
    describe_mask(red_mask, m_red_shift, m_red_bits);
    describe_mask(green_mask, m_green_shift, m_green_bits);
    describe_mask(blue_mask, m_blue_shift, m_blue_bits);
}

} // namespace Lumo

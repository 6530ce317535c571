// The screen's pixel format, base of the display interface; memory images prepare their
// premultiplied native pixels in it.
#pragma once

#include <cstdint>

namespace Lumo {

class NativeDisplay {
public:
    NativeDisplay() = default;
    virtual ~NativeDisplay() = default;

    // Stores the masks and derives each one's shift (lowest set bit) and bit count (from there to
    // the highest set bit); the display calls this when it sets up a mode.
    void set_pixel_format(std::uint32_t bit_count, std::uint32_t red_mask, std::uint32_t green_mask,
                          std::uint32_t blue_mask);

    std::uint32_t m_bit_count = 0; // bits per pixel
    std::uint32_t m_red_mask = 0;
    std::uint32_t m_green_mask = 0;
    std::uint32_t m_blue_mask = 0;
    std::uint32_t m_red_bits = 0;
    std::uint32_t m_green_bits = 0;
    std::uint32_t m_blue_bits = 0;
    std::uint32_t m_red_shift = 0;
    std::uint32_t m_green_shift = 0;
    std::uint32_t m_blue_shift = 0;
};

} // namespace Lumo

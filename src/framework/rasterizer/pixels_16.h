// The pixel steps of the span drawers for 16-bit destinations: packing a texel-layout colour into
// a pixel, the destination weight in 32nds and its scaling, and the packed blend. The two
// formats differ only in the shifts and masks their traits hold, so one drawer template serves
// both. All arithmetic is unsigned 32-bit with truncating shifts, as the drawers' results rely on.
#pragma once

#include <cstdint>

namespace Lumo {

// Red in bits 11-15, green 5-10, blue 0-4.
struct Format565 {
    static constexpr std::uint32_t red_shift = 8; // texel word to the red field
    static constexpr std::uint32_t red_mask = 0xF800;
    static constexpr std::uint32_t green_shift = 5; // texel word to the green field
    static constexpr std::uint32_t green_mask = 0x7E0;
    static constexpr std::uint32_t rb_mask = 0xF81F; // red and blue, scaled in one product
};

// Red in bits 10-14, green 5-9, blue 0-4; bit 15 belongs to no channel, and every pixel written
// has it clear, because the packing never sets it and both destination masks drop it.
struct Format555 {
    static constexpr std::uint32_t red_shift = 9;
    static constexpr std::uint32_t red_mask = 0x7C00;
    static constexpr std::uint32_t green_shift = 6;
    static constexpr std::uint32_t green_mask = 0x3E0;
    static constexpr std::uint32_t rb_mask = 0x7C1F;
};

namespace pixels_16 {

constexpr std::uint32_t k_opaque_alpha = 240; // from here a pixel is written without the blend
constexpr std::uint32_t k_skip_alpha = 8;     // a texel alpha up to here leaves the pixel alone

// The top 5 or 6 bits of each channel of 0x??RRGGBB; the top byte is ignored.
template <class Format>
inline std::uint32_t pack(std::uint32_t c) {
    return ((c >> Format::red_shift) & Format::red_mask) |
           ((c >> Format::green_shift) & Format::green_mask) | ((c >> 3) & 0x1Fu);
}

// The untextured opaque store packs straight from the 16.16 attributes; their fractions fall
// off in the shifts.
template <class Format>
inline std::uint32_t pack_attributes(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return ((r >> Format::red_shift) & Format::red_mask) |
           ((g >> (Format::green_shift + 8)) & Format::green_mask) | ((b >> 19) & 0x1Fu);
}

// The destination's share in 32nds: never 32, so even alpha 0 darkens by a step.
inline std::uint32_t dest_weight(std::uint32_t alpha) {
    return (255u - alpha) >> 3;
}

// Every field of the pixel times k / 32, red and blue in one product.
template <class Format>
inline std::uint32_t scale_dest(std::uint32_t d, std::uint32_t k) {
    return ((((d & Format::rb_mask) * k) >> 5) & Format::rb_mask) |
           ((((d & Format::green_mask) * k) >> 5) & Format::green_mask);
}

// The packed source plus the weighted destination. The fields never carry (at most 30 in a
// 5-bit field, 62 in the 6-bit one), so a plain addition is the field-by-field sum.
template <class Format>
inline std::uint16_t blend(std::uint32_t source, std::uint16_t dest, std::uint32_t alpha) {
    return static_cast<std::uint16_t>(pack<Format>(source) +
                                      scale_dest<Format>(dest, dest_weight(alpha)));
}

} // namespace pixels_16

inline std::uint16_t pack_565(std::uint32_t c) {
    return static_cast<std::uint16_t>(pixels_16::pack<Format565>(c));
}

inline std::uint16_t pack_555(std::uint32_t c) {
    return static_cast<std::uint16_t>(pixels_16::pack<Format555>(c));
}

} // namespace Lumo

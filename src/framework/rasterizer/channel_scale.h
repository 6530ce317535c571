// The two channel scalings that the 32-bit and the 16-bit pixel steps share, on colours laid out
// as texels (0x??RRGGBB). Unsigned 32-bit arithmetic with truncating shifts, as the drawers'
// results rely on.
#pragma once

#include <cstdint>

namespace Lumo {

// Each channel times its own factor / 256, truncated; the top byte drops out. The masks keep a
// product inside its channel even for a factor far past 255 (an attribute stepped below zero),
// where it wraps.
inline std::uint32_t tint_channels(std::uint32_t c, std::uint32_t fr, std::uint32_t fg,
                                   std::uint32_t fb) {
    return ((((c & 0xFF0000u) * fr) >> 8) & 0xFF0000u) | ((((c & 0xFF00u) * fg) >> 8) & 0xFF00u) |
           ((((c & 0xFFu) * fb) >> 8) & 0xFFu);
}

// Every channel times f / 256, red and blue in one product; f is below 256.
inline std::uint32_t scale_channels(std::uint32_t c, std::uint32_t f) {
    return ((((c & 0xFF00FFu) * f) >> 8) & 0xFF00FFu) | ((((c & 0xFF00u) * f) >> 8) & 0xFF00u);
}

} // namespace Lumo

// The two texel fetches every textured span drawer samples with: the nearest texel, and the
// bilinear filter whose colour comes out premultiplied by its alpha. Neither clamps nor wraps:
// an index at or past the texture's size reads as 0, which is how borders fade.
#pragma once

#include "framework/rasterizer/raster_records.h"

#include <cstdint>

namespace Lumo {

// The floor of a 16.16 value, kept in 16.16, for either sign: the fraction bits cleared.
inline std::int32_t fixed_floor(std::int32_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) & 0xFFFF0000u);
}

// The texel at index i, or 0 when the index is not below the size as an unsigned number (a
// negative index counts as too large).
inline std::uint32_t texel_at(const RasterTexture& texture, std::uint32_t index) {
    return index < static_cast<std::uint32_t>(texture.size) ? texture.bits[index] : 0u;
}

// u and v in 16.16 texel units, taken unsigned: a negative v is a row far past the last, not
// row -1, and a column past the width reads on into the next row.
inline std::uint32_t fetch_nearest(std::int32_t u, std::int32_t v, const RasterTexture& texture) {
    const std::uint32_t index =
        (static_cast<std::uint32_t>(v) >> 16) * static_cast<std::uint32_t>(texture.width) +
        (static_cast<std::uint32_t>(u) >> 16);
    return texel_at(texture, index);
}

// The four texels round the sample point, weighted by area and by their own alpha; the sums are
// shifted by 8, so even an opaque area comes out a step dark (white gives 0xFEFDFDFD).
inline std::uint32_t fetch_bilinear(std::int32_t u, std::int32_t v, const RasterTexture& texture) {
    // Half a texel back, so that the taps lie round the texel centres.
    const std::uint32_t uu = static_cast<std::uint32_t>(u) - 0x8000u;
    const std::uint32_t vv = static_cast<std::uint32_t>(v) - 0x8000u;
    const std::int32_t fu = fixed_floor(static_cast<std::int32_t>(uu));
    const std::int32_t fv = fixed_floor(static_cast<std::int32_t>(vv));
    const auto width = static_cast<std::uint32_t>(texture.width);
    // Arithmetic shifts: above the first row the index is negative and every tap reads 0.
    const std::uint32_t index =
        static_cast<std::uint32_t>(fv >> 16) * width + static_cast<std::uint32_t>(fu >> 16);
    const std::uint32_t t00 = texel_at(texture, index);
    const std::uint32_t t10 = texel_at(texture, index + 1);
    const std::uint32_t t01 = texel_at(texture, index + width);
    const std::uint32_t t11 = texel_at(texture, index + width + 1);
    // Odd fractions, 1 to 0xFFFF, keep every product below 2^32.
    const std::uint32_t wu = ((uu - static_cast<std::uint32_t>(fu)) & 0xFFFEu) + 1;
    const std::uint32_t wv = ((vv - static_cast<std::uint32_t>(fv)) & 0xFFFEu) + 1;
    const std::uint32_t w00 = ((0x10000u - wu) * (0x10000u - wv)) >> 16;
    const std::uint32_t w10 = (wu * (0x10000u - wv)) >> 16;
    const std::uint32_t w01 = ((0x10000u - wu) * wv) >> 16;
    const std::uint32_t w11 = (wu * wv) >> 16;
    const std::uint32_t k00 = ((t00 >> 24) * w00) >> 16;
    const std::uint32_t k10 = ((t10 >> 24) * w10) >> 16;
    const std::uint32_t k01 = ((t01 >> 24) * w01) >> 16;
    const std::uint32_t k11 = ((t11 >> 24) * w11) >> 16;
    // Red and blue in one product per tap: the weights sum to at most 254, so a channel's sum
    // stays below 2^16 and blue's never reaches red's bits.
    auto channels = [&](std::uint32_t mask) {
        return (((t00 & mask) * k00 + (t10 & mask) * k10 + (t01 & mask) * k01 +
                 (t11 & mask) * k11) >>
                8) &
               mask;
    };
    return (k00 + k10 + k01 + k11) << 24 | channels(0xFF00FFu) | channels(0xFF00u);
}

} // namespace Lumo

// One pixel of the software device's pixel pipeline, in the fixed point the device has always
// used: the reference the vector spans match byte for byte, and what their tails fall back on.
#pragma once

#include "platform/d3d8/d3d8.h"

#include <algorithm>
#include <cstdint>

namespace win::d3d8_detail::raster {

// a · b / 255, rounded.
inline std::uint32_t mul8(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// The 16.16 value's integer part held to 0..255.
inline std::uint32_t clamp8(std::int32_t fixed) {
    const std::int32_t v = fixed >> 16;
    return static_cast<std::uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

inline std::uint32_t pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

// Blends two packed colours by f / 256 of b, two channels per multiply: each channel is
// floor((a · (256 - f) + b · f) / 256).
inline std::uint32_t lerp_packed(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    const std::uint32_t g = 256 - f;
    const std::uint32_t rb = (((a & 0xFF00FFu) * g + (b & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
    const std::uint32_t ag =
        (((a >> 8) & 0xFF00FFu) * g + ((b >> 8) & 0xFF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

// The interpolated colour of a Gouraud span after `steps` pixels, wrapping as the running sums
// of 32-bit registers do.
inline std::int32_t step_fixed(std::int32_t start, std::int32_t step, std::int32_t steps) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(start) +
                                     static_cast<std::uint32_t>(step) *
                                         static_cast<std::uint32_t>(steps));
}

inline std::uint32_t gouraud_pixel(const std::int32_t c[4]) {
    return pack(clamp8(c[0]), clamp8(c[1]), clamp8(c[2]), clamp8(c[3]));
}

// The stage operations, by channel. k_blend_factor weighs x by f and y by 256 - f, f the
// texture factor's alpha a as a + a / 128 (factor_weight), as blend_over weighs its source.
enum Op { k_select1, k_select2, k_modulate, k_add, k_add_signed, k_blend_factor, k_op_count };

inline std::uint32_t factor_weight(std::uint32_t factor) {
    const std::uint32_t a = factor >> 24;
    return a + (a >> 7);
}

template <int O>
inline std::uint32_t channel_op(std::uint32_t x, std::uint32_t y, std::uint32_t f = 0) {
    if constexpr (O == k_blend_factor) {
        return (y * (256 - f) + x * f) >> 8;
    } else if constexpr (O == k_select1) {
        return x;
    } else if constexpr (O == k_select2) {
        return y;
    } else if constexpr (O == k_modulate) {
        return mul8(x, y);
    } else if constexpr (O == k_add) {
        return std::min(x + y, 255u);
    } else {
        const std::int32_t v = static_cast<std::int32_t>(x + y) - 128;
        return static_cast<std::uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
}

// The colour operation on red, green and blue of x and y, the alpha one on the alphas of a1, a2;
// f is k_blend_factor's weight.
template <int C, int A>
inline std::uint32_t combine_pixel(std::uint32_t x, std::uint32_t y, std::uint32_t a1,
                                   std::uint32_t a2, std::uint32_t f = 0) {
    const std::uint32_t a = channel_op<A>(a1 >> 24, a2 >> 24, f);
    const std::uint32_t r = channel_op<C>((x >> 16) & 0xFF, (y >> 16) & 0xFF, f);
    const std::uint32_t g = channel_op<C>((x >> 8) & 0xFF, (y >> 8) & 0xFF, f);
    const std::uint32_t b = channel_op<C>(x & 0xFF, y & 0xFF, f);
    return pack(a, r, g, b);
}

// The three blends the renderer sets, of source s over destination d.
inline std::uint32_t blend_over(std::uint32_t d, std::uint32_t s) {
    const std::uint32_t a = s >> 24;
    if (a == 255)
        return s;
    if (a == 0)
        return d;
    return lerp_packed(d, s, a + (a >> 7));
}

inline std::uint32_t blend_add(std::uint32_t d, std::uint32_t s) {
    const std::uint32_t a = s >> 24;
    if (a == 0)
        return d;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t v = ((d >> shift) & 0xFF) + mul8((s >> shift) & 0xFF, a);
        out |= std::min(v, 255u) << shift;
    }
    return out;
}

inline std::uint32_t blend_modulate(std::uint32_t d, std::uint32_t s) {
    return pack(mul8(d >> 24, s >> 24), mul8((d >> 16) & 0xFF, (s >> 16) & 0xFF),
                mul8((d >> 8) & 0xFF, (s >> 8) & 0xFF), mul8(d & 0xFF, s & 0xFF));
}

// blend_over of one source colour over many pixels, its weight and its part of each channel
// worked out once. The formula of lerp_packed with the source's products kept: at alpha 0 and
// 255 too it gives what blend_over does.
struct FlatOver {
    explicit FlatOver(std::uint32_t s)
        : keep(256 - ((s >> 24) + (s >> 31))), low((s & 0xFF00FFu) * (256 - keep)),
          high(((s >> 8) & 0xFF00FFu) * (256 - keep)) {}

    std::uint32_t operator()(std::uint32_t d) const {
        return ((((d & 0xFF00FFu) * keep + low) >> 8) & 0xFF00FFu) |
               ((((d >> 8) & 0xFF00FFu) * keep + high) & 0xFF00FF00u);
    }

    std::uint32_t keep; // the destination's weight, 256 - f
    std::uint32_t low;  // the source's blue and red times f, in their 16-bit halves
    std::uint32_t high; // its green and alpha times f
};

// blend_add's product of one source colour: each of its channels times its alpha, which every
// pixel adds, held to 255.
inline std::uint32_t flat_add_part(std::uint32_t s) {
    const std::uint32_t a = s >> 24;
    return pack(mul8(a, a), mul8((s >> 16) & 0xFF, a), mul8((s >> 8) & 0xFF, a), mul8(s & 0xFF, a));
}

// Texel addressing: wrap repeats the texture, clamp holds the edge texel.
template <bool Wrap>
inline std::int64_t address(std::int64_t i, std::int32_t size, bool pow2) {
    if constexpr (Wrap) {
        if (pow2)
            return i & (size - 1);
        i %= size;
        return i < 0 ? i + size : i;
    } else {
        return i < 0 ? 0 : (i >= size ? size - 1 : i);
    }
}

inline bool is_pow2(std::int32_t n) {
    return n > 0 && (n & (n - 1)) == 0;
}

} // namespace win::d3d8_detail::raster

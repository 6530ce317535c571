// The set-up and span walk that every span drawer shares: the triangle's rows from top to bottom
// in two halves along its long edge, in 16.16 fixed point with 64-bit products, each span handed
// whole to the drawer's span operation. A drawer is one instantiation of walk_triangle with its
// attribute set and its span operation, so no pixel loop tests an option.
#pragma once

#include "framework/rasterizer/raster_records.h"
#include "framework/rasterizer/texel_fetch.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace Lumo {

// The fixed-point steps of the walk. Additions wrap in 32 bits as the drawers' arithmetic always
// has; they go through unsigned numbers, where wrapping is defined.
namespace raster_fixed {

inline std::int32_t add(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t sub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
// A whole number as 16.16.
inline std::int32_t whole(std::int32_t n) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(n) << 16);
}
// The first whole number at or after the value.
inline std::int32_t ceil(std::int32_t value) {
    return add(value, 0xFFFF) >> 16;
}
// The same, kept in 16.16.
inline std::int32_t ceil16(std::int32_t value) {
    return fixed_floor(add(value, 0xFFFF));
}
// 2^48 / d, so that a slope is one multiplication and a shift; d is never 0.
inline std::int64_t recip(std::int32_t d) {
    return (std::int64_t{1} << 48) / d;
}
// delta / dy in 16.16 with r = recip(dy): the low 64 bits of the product, shifted by 32.
inline std::int32_t slope(std::int32_t delta, std::int64_t r) {
    const auto product = static_cast<std::int64_t>(static_cast<std::uint64_t>(std::int64_t{delta}) *
                                                   static_cast<std::uint64_t>(r));
    return static_cast<std::int32_t>(product >> 32);
}
// A value moved dist (16.16) along a gradient of step per unit.
inline std::int32_t advance(std::int32_t base, std::int32_t dist, std::int32_t step) {
    return add(base, static_cast<std::int32_t>((std::int64_t{dist} * step) >> 16));
}

} // namespace raster_fixed

// The attributes a drawer interpolates, named by the record's fields, always in the record's
// order a, r, g, b, u, v.
template <auto... Fields>
struct RasterAttributes {
    static constexpr std::size_t count = sizeof...(Fields);
    static constexpr std::array<std::int32_t RasterFixedVertex::*, count> fields{Fields...};
};

using NoAttributes = RasterAttributes<>;
using ColorAttributes = RasterAttributes<&RasterFixedVertex::a, &RasterFixedVertex::r,
                                         &RasterFixedVertex::g, &RasterFixedVertex::b>;
using TextureAttributes = RasterAttributes<&RasterFixedVertex::u, &RasterFixedVertex::v>;
using ColorTextureAttributes =
    RasterAttributes<&RasterFixedVertex::a, &RasterFixedVertex::r, &RasterFixedVertex::g,
                     &RasterFixedVertex::b, &RasterFixedVertex::u, &RasterFixedVertex::v>;

// One span's attributes: each at the first pixel and its change per pixel. Attribute k at
// pixel i is start + i · dcdx modulo 2^32, the same as stepping i times, so a span operation may
// compute any pixel's values directly.
template <std::size_t N>
struct RasterSpan {
    std::array<std::uint32_t, N> start{};
    std::array<std::uint32_t, N> dcdx{};

    std::int32_t at(std::size_t k, std::uint32_t i) const {
        return static_cast<std::int32_t>(start[k] + i * dcdx[k]);
    }
};

// The span operation of the drawers that walk and write nothing.
struct EmptySpan {
    template <class Pixel, std::size_t N>
    void operator()(Pixel*, std::int32_t, const RasterSpan<N>&) const {}
};

// Walks the triangle and calls span(first_pixel, count, RasterSpan) for every span of at least
// one pixel, rows top to bottom. Pixels are 16 or 32 bits; rows lie pitch / sizeof(Pixel) pixels
// apart, the pitch taken unsigned. Every span is cut to the columns [ceil(min x), ceil(max x))
// of the three vertices, so that an edge too flat for a 16.16 slope cannot send it past the
// triangle (and with it past the clip rectangle, inside which the caller keeps the triangle).
template <class Pixel, class Attributes, class SpanOp>
void walk_triangle(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                   const SpanOp& span) {
    using namespace raster_fixed;
    constexpr std::size_t n = Attributes::count;
    constexpr auto fields = Attributes::fields;
    const std::uint32_t row_length = static_cast<std::uint32_t>(pitch) / sizeof(Pixel);

    // Sorted by y; equal rows keep their order.
    const RasterFixedVertex* top = &triangle[0];
    const RasterFixedVertex* mid = &triangle[1];
    const RasterFixedVertex* bottom = &triangle[2];
    if (top->y > mid->y)
        std::swap(top, mid);
    if (mid->y > bottom->y)
        std::swap(mid, bottom);
    if (top->y > mid->y)
        std::swap(top, mid);
    const std::int32_t y0 = ceil(top->y);
    const std::int32_t y2 = ceil(bottom->y);
    if (y0 == y2)
        return;
    const std::int32_t y1 = ceil(mid->y);

    // The long edge, top to bottom, and every attribute along it.
    const std::int64_t long_recip = recip(sub(bottom->y, top->y));
    const std::int32_t slope_long = slope(sub(bottom->x, top->x), long_recip);
    std::array<std::int32_t, n> dcdy{};
    for (std::size_t k = 0; k < n; ++k)
        dcdy[k] = slope(sub(bottom->*fields[k], top->*fields[k]), long_recip);
    const std::int32_t dym = sub(mid->y, top->y);
    const std::int32_t x_mid = advance(top->x, dym, slope_long);
    if (mid->x == x_mid)
        return; // no width
    const std::int32_t py = sub(whole(y0), top->y);
    std::int32_t x_long = advance(top->x, py, slope_long);
    std::array<std::int32_t, n> c_long{};
    for (std::size_t k = 0; k < n; ++k)
        c_long[k] = advance(top->*fields[k], py, dcdy[k]);

    // Gradients along a row, from the width at the middle vertex.
    std::array<std::uint32_t, n> dcdx{};
    if constexpr (n > 0) {
        const std::int64_t w = recip(sub(mid->x, x_mid));
        for (std::size_t k = 0; k < n; ++k) {
            const std::int64_t c_mid =
                std::int64_t{top->*fields[k]} + ((std::int64_t{dym} * dcdy[k]) >> 16);
            const std::uint64_t product =
                static_cast<std::uint64_t>(mid->*fields[k] - c_mid) * static_cast<std::uint64_t>(w);
            dcdx[k] = static_cast<std::uint32_t>(static_cast<std::int64_t>(product) >> 32);
        }
    }

    const std::int32_t box_left = ceil16(std::min({top->x, mid->x, bottom->x}));
    const std::int32_t box_right = ceil16(std::max({top->x, mid->x, bottom->x}));
    const bool long_on_left = x_mid < mid->x;
    std::int32_t y = y0;
    auto walk_rows = [&](std::int32_t rows, std::int32_t x_short, std::int32_t slope_short) {
        for (; rows > 0; --rows, ++y) {
            const std::int32_t xl = std::max(ceil16(long_on_left ? x_long : x_short), box_left);
            const std::int32_t xr = std::min(ceil16(long_on_left ? x_short : x_long), box_right);
            const std::int64_t count = (std::int64_t{xr} - xl) >> 16;
            if (count > 0) {
                // Measured from the long edge on either side: only there are the values known.
                const std::int32_t px = sub(xl, x_long);
                RasterSpan<n> values;
                values.dcdx = dcdx;
                for (std::size_t k = 0; k < n; ++k)
                    values.start[k] = static_cast<std::uint32_t>(
                        advance(c_long[k], px, static_cast<std::int32_t>(dcdx[k])));
                Pixel* first = static_cast<Pixel*>(dest) +
                               (static_cast<std::ptrdiff_t>(y) * row_length + (xl >> 16));
                span(first, static_cast<std::int32_t>(count), values);
            }
            x_long = add(x_long, slope_long);
            x_short = add(x_short, slope_short);
            for (std::size_t k = 0; k < n; ++k)
                c_long[k] = add(c_long[k], dcdy[k]);
        }
    };
    if (y1 != y0) {
        const std::int32_t slope_short = slope(sub(mid->x, top->x), recip(dym));
        walk_rows(sub(y1, y0), advance(top->x, py, slope_short), slope_short);
    }
    if (y2 != y1) {
        // The long edge and its attributes carry on; only the short edge starts afresh.
        const std::int32_t slope_short =
            slope(sub(bottom->x, mid->x), recip(sub(bottom->y, mid->y)));
        walk_rows(sub(y2, y1), advance(mid->x, sub(whole(y1), mid->y), slope_short), slope_short);
    }
}

} // namespace Lumo

// The pixel steps of the 32-bit span drawers, shared by the 0x8888 and the 0x888 blocks: the
// colour factors, the tint, the two blends over the destination and the span operations built
// from them. Everything per pixel is unsigned 32-bit arithmetic with logical shifts: a channel
// stepped below zero reads as a huge number and takes the opaque path, as it always has.
#pragma once

#include "framework/rasterizer/bilinear_rows.h"
#include "framework/rasterizer/channel_scale.h"
#include "framework/rasterizer/raster_records.h"
#include "framework/rasterizer/texel_fetch.h"
#include "framework/rasterizer/triangle_walk.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Lumo::pixels_32 {

// Which colours modulate the texel (or, without texture, which colours the pixel has).
enum class Modulation { none, global, vertex, both };

struct Factors {
    std::uint32_t a, r, g, b;
};

inline std::uint32_t u32(std::int32_t value) {
    return static_cast<std::uint32_t>(value);
}

// The factors at one pixel; values are the span's attributes in the record's order a, r, g, b.
template <Modulation M>
inline Factors factors(const std::uint32_t* values, const RasterColor& color) {
    if constexpr (M == Modulation::global)
        return {u32(color.alpha), u32(color.red), u32(color.green), u32(color.blue)};
    else if constexpr (M == Modulation::vertex)
        return {values[0] >> 16, values[1] >> 16, values[2] >> 16, values[3] >> 16};
    else
        // The draw colour applied once, to the interpolated vertex colour.
        return {(u32(color.alpha) * values[0]) >> 24, (u32(color.red) * values[1]) >> 24,
                (u32(color.green) * values[2]) >> 24, (u32(color.blue) * values[3]) >> 24};
}

// Blends over 0x888 pixels: the weights a / 256 and (255 - a) / 256, so even white over white
// comes out 253; the top byte is always written 0xFF.
struct Blend888 {
    // source: already scaled (or premultiplied) channels.
    static std::uint32_t over(std::uint32_t source, std::uint32_t alpha, std::uint32_t dest) {
        return (source + scale_channels(dest, 255 - alpha)) | 0xFF000000u;
    }
    // A straight colour at alpha, or a premultiplied one, over the pixel.
    template <bool Premultiplied>
    static std::uint32_t texel_over(std::uint32_t c, std::uint32_t alpha, std::uint32_t dest) {
        const std::uint32_t source =
            Premultiplied ? (c & 0xFF00FFu) | (c & 0xFF00u) : scale_channels(c, alpha);
        return over(source, alpha, dest);
    }
    // The untextured blend on the 16.16 channels, 8 < alpha <= 240.
    static std::uint32_t vertex_over(const std::uint32_t* values, std::uint32_t dest) {
        const std::uint32_t alpha = values[0] >> 16;
        const std::uint32_t rb =
            ((((values[1] & 0xFF0000u) | (values[3] >> 16)) * alpha) >> 8) & 0xFF00FFu;
        const std::uint32_t g = (((values[2] & 0xFF0000u) * alpha) >> 16) & 0xFF00u;
        return over(rb | g, alpha, dest);
    }
};

// ceil(2^32 / c) for c from 1 to 256. n · k_reciprocals[c] >> 32 is n / c for every n below
// 2^24: the product, over 2^32, exceeds n / c by less than n / 2^32 < 2^-8, and n / c lies at
// least 1 / c ≥ 2^-8 below the next whole number.
inline constexpr std::array<std::uint64_t, 257> k_reciprocals = [] {
    std::array<std::uint64_t, 257> r{};
    for (std::uint64_t c = 1; c <= 256; ++c)
        r[c] = ((std::uint64_t{1} << 32) + c - 1) / c;
    return r;
}();

// n / c through the reciprocal: n below 2^24, c from 1 to 256.
inline std::uint32_t divide_small(std::uint32_t n, std::uint64_t reciprocal) {
    return static_cast<std::uint32_t>((n * reciprocal) >> 32);
}

// Blends over 0x8888 pixels: source over destination with the destination's own alpha, the
// colours not premultiplied, divided by the combined alpha.
struct Blend8888 {
    // sr, sg, sb: the source terms at 8 bits above their channels; alpha at most 240, so the
    // blue sum stays below 2^17.
    static std::uint32_t over(std::uint32_t sr, std::uint32_t sg, std::uint32_t sb,
                              std::uint32_t alpha, std::uint32_t dest) {
        const std::uint32_t da = dest >> 24;
        const std::uint32_t combined = 256 - (((256 - alpha) * (256 - da)) >> 8);
        if (combined == 0)
            return 0;
        const std::uint32_t dr = (((dest & 0xFF0000u) * da) >> 8) & 0xFF0000u;
        const std::uint32_t dg = (((dest & 0xFF00u) * da) >> 8) & 0xFF00u;
        const std::uint32_t db = ((dest & 0xFFu) * da) >> 8;
        const std::uint32_t keep = 256 - alpha;
        // Only a quotient's own channel is kept, so red and green divide their sums shifted
        // down to it: (x / c) >> k is (x >> k) / c, and the shifted sums are below 2^24.
        const std::uint64_t reciprocal = k_reciprocals[combined];
        return ((combined - 1) << 24) |
               ((divide_small((keep * dr + sr) >> 16, reciprocal) & 0xFFu) << 16) |
               ((divide_small((keep * dg + sg) >> 8, reciprocal) & 0xFFu) << 8) |
               (divide_small(keep * db + sb, reciprocal) & 0xFFu);
    }
    template <bool Premultiplied>
    static std::uint32_t texel_over(std::uint32_t c, std::uint32_t alpha, std::uint32_t dest) {
        const std::uint32_t red = c & 0xFF0000u, green = c & 0xFF00u, blue = c & 0xFFu;
        if constexpr (Premultiplied)
            return over(red << 8, green << 8, blue << 8, alpha, dest);
        else
            return over((red * alpha) & 0xFF000000u, (green * alpha) & 0xFF0000u,
                        (blue * alpha) & 0xFF00u, alpha, dest);
    }
    // The untextured blend keeps fraction bits in its source terms: red all, green eight, blue
    // none.
    static std::uint32_t vertex_over(const std::uint32_t* values, std::uint32_t dest) {
        const std::uint32_t alpha = values[0] >> 16;
        return over((values[1] * alpha) & 0xFF000000u, ((values[2] >> 8) * alpha) & 0xFF0000u,
                    ((values[3] >> 16) * alpha) & 0xFF00u, alpha, dest);
    }
};

// Runs a pixel step over a span. The step sees the attributes at the pixel, as unsigned words in
// the record's order.
template <std::size_t N, class Step>
struct PixelSpan {
    Step step;

    void operator()(std::uint32_t* pixel, std::int32_t count, const RasterSpan<N>& span) const {
        std::array<std::uint32_t, N> values = span.start;
        for (std::int32_t i = 0; i < count; ++i) {
            step(pixel[i], values.data());
            for (std::size_t k = 0; k < N; ++k)
                values[k] += span.dcdx[k];
        }
    }
};

// The untextured vertex-colour step: opaque above alpha 240, unchanged at 8 or less, blended
// between.
template <class Blend>
struct VertexStep {
    void operator()(std::uint32_t& pixel, const std::uint32_t* values) const {
        const std::uint32_t a = values[0];
        if (a > 0xF00000u)
            pixel = (values[1] & 0xFF0000u) | ((values[2] >> 8) & 0xFF00u) |
                    ((values[3] >> 16) & 0xFFu) | 0xFF000000u;
        else if (a > 0x80000u)
            pixel = Blend::vertex_over(values, pixel);
    }
};

// The textured step on the texel fetched at the pixel. TextureAlpha: the texel's alpha blends,
// and at 8 or less the pixel is skipped, before any modulation. The opaque test looks at the
// modulated alpha. A bilinear sample comes premultiplied by its alpha, and modulation scales it
// once more by the alpha factor.
template <class Blend, bool Bilinear, bool TextureAlpha, Modulation M>
struct TextureStep {
    const RasterColor* color;

    void operator()(std::uint32_t& pixel, const std::uint32_t* values, std::uint32_t t) const {
        std::uint32_t alpha = TextureAlpha ? t >> 24 : 255;
        if (TextureAlpha && alpha <= 8)
            return;
        std::uint32_t c = t;
        if constexpr (M != Modulation::none) {
            const Factors f = factors<M>(values, *color);
            alpha = (alpha * f.a) >> 8;
            c = tint_channels(t, f.r, f.g, f.b);
            if constexpr (Bilinear)
                c = tint_channels(c, f.a, f.a, f.a);
        }
        if (alpha >= 240)
            pixel = c | 0xFF000000u;
        else
            pixel = Blend::template texel_over<Bilinear>(c, alpha, pixel);
    }
};

// The attribute set a textured step walks.
template <Modulation M>
using TextureStepAttributes = std::conditional_t<M == Modulation::none || M == Modulation::global,
                                                 TextureAttributes, ColorTextureAttributes>;

// The bilinear textured step over 0x8888 pixels, n at a time whose texels the bilinear row
// fetched, in vector lanes: start and dcdx hold the colour attributes a, r, g, b at the first
// pixel and their steps, read only with vertex colours. Null where the build or the processor
// lacks the level.
using TexelRow8888 = void (*)(std::uint32_t* pixel, std::int32_t n, const std::uint32_t* texels,
                              const std::uint32_t* start, const std::uint32_t* dcdx,
                              const RasterColor& color);
// By texture alpha, then by modulation.
struct TexelRows8888 {
    std::array<std::array<TexelRow8888, 4>, 2> row;
};
const TexelRows8888* texel_rows_8888_sse2();
const TexelRows8888* texel_rows_8888_avx2();

template <class Blend, bool Bilinear, bool TextureAlpha, Modulation M>
inline void draw_textured(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                          const RasterTexture* texture, const RasterColor* color) {
    using Attributes = TextureStepAttributes<M>;
    constexpr std::size_t n = Attributes::count;
    if constexpr (Bilinear && std::is_same_v<Blend, Blend8888>) {
        // The 0x8888 blend divides; its vector form, where the level has one, pays for itself.
        const TexelRows8888* rows = row_of_level(texel_rows_8888_sse2, texel_rows_8888_avx2);
        if (rows) {
            const TexelRow8888 lanes = rows->row[TextureAlpha][static_cast<std::size_t>(M)];
            const BilinearRow bilinear = bilinear_row();
            walk_triangle<std::uint32_t, Attributes>(
                triangle, dest, pitch,
                [&](std::uint32_t* pixel, std::int32_t count, const RasterSpan<n>& span) {
                    bilinear_runs(
                        pixel, count, span, *texture, bilinear,
                        [&](std::uint32_t* first, std::int32_t run, const std::uint32_t* texels,
                            const std::array<std::uint32_t, n>& values) {
                            lanes(first, run, texels, values.data(), span.dcdx.data(), *color);
                        });
                });
            return;
        }
    }
    const TextureStep<Blend, Bilinear, TextureAlpha, M> step{color};
    const BilinearRow bilinear = Bilinear ? bilinear_row() : nullptr;
    walk_triangle<std::uint32_t, Attributes>(
        triangle, dest, pitch,
        [&](std::uint32_t* pixel, std::int32_t count, const RasterSpan<n>& span) {
            textured_span<Bilinear>(pixel, count, span, *texture, bilinear,
                                    [&](std::uint32_t& p, const std::array<std::uint32_t, n>& at,
                                        std::uint32_t t) { step(p, at.data(), t); });
        });
}

template <class Blend>
inline void draw_vertex(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch) {
    if constexpr (std::is_same_v<Blend, Blend8888>) {
        // The 0x8888 blend divides; its vector form, where the level has one, pays for itself.
        if (const VertexRow row = vertex_row_8888()) {
            walk_triangle<std::uint32_t, ColorAttributes>(
                triangle, dest, pitch,
                [row](std::uint32_t* pixel, std::int32_t count,
                      const RasterSpan<ColorAttributes::count>& span) {
                    row(pixel, count, span.start.data(), span.dcdx.data());
                });
            return;
        }
    }
    walk_triangle<std::uint32_t, ColorAttributes>(
        triangle, dest, pitch, PixelSpan<ColorAttributes::count, VertexStep<Blend>>{});
}

// The vertex colours scaled by the draw colour once per triangle, on copies: the records handed
// in stay as they were, so the next triangle of a fan finds them unchanged.
template <class Blend>
inline void draw_vertex_global(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                               const RasterColor* color) {
    RasterFixedVertex scaled[3] = {triangle[0], triangle[1], triangle[2]};
    for (RasterFixedVertex& v : scaled) {
        v.a = static_cast<std::int32_t>((u32(v.a) * u32(color->alpha)) >> 8);
        v.r = static_cast<std::int32_t>((u32(v.r) * u32(color->red)) >> 8);
        v.g = static_cast<std::int32_t>((u32(v.g) * u32(color->green)) >> 8);
        v.b = static_cast<std::int32_t>((u32(v.b) * u32(color->blue)) >> 8);
    }
    draw_vertex<Blend>(scaled, dest, pitch);
}

} // namespace Lumo::pixels_32

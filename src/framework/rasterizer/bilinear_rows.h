// The bilinear texel fetch for a run of pixels along a span, the costliest step of the bilinear
// drawers: a scalar form calling fetch_bilinear pixel by pixel (the reference), and SSE2 and AVX2
// forms that give its bits lane for lane, chosen by the pixel kernels' level; and the textured
// span that every textured drawer runs its pixel step in.
#pragma once

#include "framework/rasterizer/raster_records.h"
#include "framework/rasterizer/texel_fetch.h"
#include "framework/rasterizer/triangle_walk.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace Lumo {

// out[i] = fetch_bilinear(u + i · du, v + i · dv) for i below n, the sums wrapping in 32 bits.
using BilinearRow = void (*)(const RasterTexture& texture, std::uint32_t u, std::uint32_t v,
                             std::uint32_t du, std::uint32_t dv, std::int32_t n,
                             std::uint32_t* out);

void bilinear_row_scalar(const RasterTexture& texture, std::uint32_t u, std::uint32_t v,
                         std::uint32_t du, std::uint32_t dv, std::int32_t n, std::uint32_t* out);
// Null where the build or the processor lacks the level.
BilinearRow bilinear_row_sse2();
BilinearRow bilinear_row_avx2();

// The form of the kernel level in use.
BilinearRow bilinear_row();

// The untextured vertex-colour span over 0x8888 pixels (VertexStep<Blend8888> pixel by pixel):
// start and dcdx hold the span's a, r, g, b. The vector forms only: null where the build or the
// processor lacks the level, and at the scalar level for vertex_row_8888.
using VertexRow = void (*)(std::uint32_t* pixel, std::int32_t count, const std::uint32_t* start,
                           const std::uint32_t* dcdx);
VertexRow vertex_row_8888_sse2();
VertexRow vertex_row_8888_avx2();
VertexRow vertex_row_8888();

// Runs a textured pixel step over a span: step(pixel, values, texel) for every pixel in order,
// values the attributes there (the record's order, u and v the last two) and texel the fetch
// there. The bilinear filter runs a stretch of pixels at a time through the row given, which
// the nearest fetch does not read.
template <bool Bilinear, class Pixel, std::size_t N, class Step>
void textured_span(Pixel* pixel, std::int32_t count, const RasterSpan<N>& span,
                   const RasterTexture& texture, BilinearRow bilinear, const Step& step) {
    static_assert(N >= 2, "u and v are the last two attributes");
    constexpr std::size_t k_u = N - 2;
    std::array<std::uint32_t, N> values = span.start;
    auto next = [&] {
        for (std::size_t k = 0; k < N; ++k)
            values[k] += span.dcdx[k];
    };
    if constexpr (Bilinear) {
        constexpr std::int32_t k_run = 32;
        std::uint32_t texels[k_run];
        for (std::int32_t done = 0; done < count; done += k_run) {
            const std::int32_t n = std::min(k_run, count - done);
            bilinear(texture, values[k_u], values[k_u + 1], span.dcdx[k_u], span.dcdx[k_u + 1], n,
                     texels);
            for (std::int32_t i = 0; i < n; ++i, next())
                step(pixel[done + i], values, texels[i]);
        }
    } else {
        for (std::int32_t i = 0; i < count; ++i, next())
            step(pixel[i], values,
                 fetch_nearest(static_cast<std::int32_t>(values[k_u]),
                               static_cast<std::int32_t>(values[k_u + 1]), texture));
    }
}

} // namespace Lumo

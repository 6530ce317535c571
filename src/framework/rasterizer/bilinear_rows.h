// The bilinear texel fetch for a run of pixels along a span, the costliest step of the bilinear
// drawers: a scalar form calling fetch_bilinear pixel by pixel (the reference), and SSE2 and AVX2
// forms that give its bits lane for lane, chosen by the pixel kernels' level; and the textured
// span that every textured drawer runs its pixel step in.
#pragma once

#include "framework/graphics/images/kernels/pixel_kernels.h"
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

// pixel[i] = fetch_nearest(u + i · du, v + i · dv) | 0xFF000000 for i below n, the sums wrapping in
// 32 bits: the opaque nearest copy's span. The vector forms only: null where the build or the
// processor lacks the level, and at the scalar level for opaque_nearest_row.
using OpaqueNearestRow = void (*)(const RasterTexture& texture, std::uint32_t u, std::uint32_t v,
                                  std::uint32_t du, std::uint32_t dv, std::int32_t n,
                                  std::uint32_t* pixel);
OpaqueNearestRow opaque_nearest_row_sse2();
OpaqueNearestRow opaque_nearest_row_avx2();
OpaqueNearestRow opaque_nearest_row();

// The vector form of a row for the level in use: null at the scalar level and where the build or
// the processor lacks the form.
template <class Row>
Row row_of_level(Row (*sse2)(), Row (*avx2)()) {
    switch (pixel_kernels::kernel_level()) {
    case pixel_kernels::KernelLevel::k_avx2:
        return avx2();
    case pixel_kernels::KernelLevel::k_sse2:
        return sse2();
    case pixel_kernels::KernelLevel::k_scalar:
        break;
    }
    return nullptr;
}

// The untextured vertex-colour span over 0x8888 pixels (VertexStep<Blend8888> pixel by pixel):
// start and dcdx hold the span's a, r, g, b. The vector forms only: null where the build or the
// processor lacks the level, and at the scalar level for vertex_row_8888.
using VertexRow = void (*)(std::uint32_t* pixel, std::int32_t count, const std::uint32_t* start,
                           const std::uint32_t* dcdx);
VertexRow vertex_row_8888_sse2();
VertexRow vertex_row_8888_avx2();
VertexRow vertex_row_8888();

// The bilinear texels of a span a stretch at a time through the row given:
// run(first_pixel, n, texels, values) for each stretch in order, values the attributes at its
// first pixel (the record's order, u and v the last two).
template <class Pixel, std::size_t N, class Run>
void bilinear_runs(Pixel* pixel, std::int32_t count, const RasterSpan<N>& span,
                   const RasterTexture& texture, BilinearRow bilinear, const Run& run) {
    static_assert(N >= 2, "u and v are the last two attributes");
    constexpr std::size_t k_u = N - 2;
    constexpr std::int32_t k_run = 32;
    std::uint32_t texels[k_run];
    std::array<std::uint32_t, N> values = span.start;
    for (std::int32_t done = 0; done < count; done += k_run) {
        const std::int32_t n = std::min(k_run, count - done);
        bilinear(texture, values[k_u], values[k_u + 1], span.dcdx[k_u], span.dcdx[k_u + 1], n,
                 texels);
        run(pixel + done, n, static_cast<const std::uint32_t*>(texels),
            static_cast<const std::array<std::uint32_t, N>&>(values));
        for (std::size_t k = 0; k < N; ++k)
            values[k] += static_cast<std::uint32_t>(n) * span.dcdx[k];
    }
}

// Runs a textured pixel step over a span: step(pixel, values, texel) for every pixel in order,
// values the attributes there (the record's order, u and v the last two) and texel the fetch
// there. The bilinear filter runs a stretch of pixels at a time through the row given, which
// the nearest fetch does not read.
template <bool Bilinear, class Pixel, std::size_t N, class Step>
void textured_span(Pixel* pixel, std::int32_t count, const RasterSpan<N>& span,
                   const RasterTexture& texture, BilinearRow bilinear, const Step& step) {
    static_assert(N >= 2, "u and v are the last two attributes");
    constexpr std::size_t k_u = N - 2;
    if constexpr (Bilinear) {
        bilinear_runs(pixel, count, span, texture, bilinear,
                      [&](Pixel* first, std::int32_t n, const std::uint32_t* texels,
                          const std::array<std::uint32_t, N>& start) {
                          std::array<std::uint32_t, N> values = start;
                          for (std::int32_t i = 0; i < n; ++i) {
                              step(first[i], values, texels[i]);
                              for (std::size_t k = 0; k < N; ++k)
                                  values[k] += span.dcdx[k];
                          }
                      });
    } else {
        std::array<std::uint32_t, N> values = span.start;
        for (std::int32_t i = 0; i < count; ++i) {
            step(pixel[i], values,
                 fetch_nearest(static_cast<std::int32_t>(values[k_u]),
                               static_cast<std::int32_t>(values[k_u + 1]), texture));
            for (std::size_t k = 0; k < N; ++k)
                values[k] += span.dcdx[k];
        }
    }
}

} // namespace Lumo

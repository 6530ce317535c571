// The bilinear texel fetch for a run of pixels along a span, the costliest step of the bilinear
// drawers: a scalar form calling fetch_bilinear pixel by pixel (the reference), and SSE2 and AVX2
// forms that give its bits lane for lane, chosen by the pixel kernels' level.
#pragma once

#include "framework/rasterizer/raster_records.h"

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

} // namespace Lumo

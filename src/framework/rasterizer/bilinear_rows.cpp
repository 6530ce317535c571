/*
 * Row choices are made on each call from the current kernel level; only the bilinear choice has a
 * scalar fallback here.
 */
#include "framework/rasterizer/bilinear_rows.h"

#include "framework/rasterizer/texel_fetch.h"

namespace Lumo {

// Unsigned u and v make overflow while stepping wrap instead of being undefined.
void bilinear_row_scalar(const RasterTexture& texture, std::uint32_t u, std::uint32_t v,
                         std::uint32_t du, std::uint32_t dv, std::int32_t n, std::uint32_t* out) {
    for (std::int32_t i = 0; i < n; ++i, u += du, v += dv)
        out[i] =
            fetch_bilinear(static_cast<std::int32_t>(u), static_cast<std::int32_t>(v), texture);
}

// Never null, so bilinear_runs calls the row unchecked.
BilinearRow bilinear_row() {
    const BilinearRow row = row_of_level(bilinear_row_sse2, bilinear_row_avx2);
    return row ? row : bilinear_row_scalar;
}

// On null, draw_tri_32_tex falls back to textured_span's nearest fetch.
OpaqueNearestRow opaque_nearest_row() {
    return row_of_level(opaque_nearest_row_sse2, opaque_nearest_row_avx2);
}

VertexRow vertex_row_8888() {
    return row_of_level(vertex_row_8888_sse2, vertex_row_8888_avx2);
}

} // namespace Lumo

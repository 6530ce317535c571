#include "framework/rasterizer/bilinear_rows.h"

#include "framework/graphics/images/kernels/pixel_kernels.h"
#include "framework/rasterizer/texel_fetch.h"

namespace Lumo {

void bilinear_row_scalar(const RasterTexture& texture, std::uint32_t u, std::uint32_t v,
                         std::uint32_t du, std::uint32_t dv, std::int32_t n, std::uint32_t* out) {
    for (std::int32_t i = 0; i < n; ++i, u += du, v += dv)
        out[i] =
            fetch_bilinear(static_cast<std::int32_t>(u), static_cast<std::int32_t>(v), texture);
}

namespace {

// The form of the kernel level in use, or null at the scalar level and where a form is missing.
template <class Row>
Row of_level_(Row (*sse2)(), Row (*avx2)()) {
    using pixel_kernels::KernelLevel;
    switch (pixel_kernels::kernel_level()) {
    case KernelLevel::k_avx2:
        return avx2();
    case KernelLevel::k_sse2:
        return sse2();
    case KernelLevel::k_scalar:
        break;
    }
    return nullptr;
}

} // namespace

BilinearRow bilinear_row() {
    const BilinearRow row = of_level_(bilinear_row_sse2, bilinear_row_avx2);
    return row ? row : bilinear_row_scalar;
}

VertexRow vertex_row_8888() {
    return of_level_(vertex_row_8888_sse2, vertex_row_8888_avx2);
}

} // namespace Lumo

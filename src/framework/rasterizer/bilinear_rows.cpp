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

BilinearRow bilinear_row() {
    using pixel_kernels::KernelLevel;
    BilinearRow row = nullptr;
    switch (pixel_kernels::kernel_level()) {
    case KernelLevel::k_avx2:
        row = bilinear_row_avx2();
        break;
    case KernelLevel::k_sse2:
        row = bilinear_row_sse2();
        break;
    case KernelLevel::k_scalar:
        break;
    }
    return row ? row : bilinear_row_scalar;
}

} // namespace Lumo

// The AVX2 rows: eight pixels a vector, compiled for AVX2 and used only where the processor
// reports it.
#include "framework/graphics/images/kernels/pixel_kernels.h"
#include "platform/simd/vector_level.h"

#if defined(__x86_64__) || defined(__i386__)

// Everything shared with the other levels is compiled for the base processor first.
#include "framework/graphics/images/kernels/scalar_pixels.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "framework/graphics/images/kernels/vector_rows.h"
#include "platform/simd/avx2_lanes.h"

namespace Lumo::pixel_kernels {

const Kernels* avx2_kernels() {
    // Made only where it may run: even copying the table may take AVX instructions.
    if (!win::simd::vector_level_supported(win::simd::VectorLevel::k_avx2))
        return nullptr;
    static const Kernels table = [] {
        Kernels k = VectorRows<win::simd::Avx2>::table();
        // The 16-bit surface rows are the SSE2 table's (see VectorRows::narrow_rows).
        const Kernels* sse2 = sse2_kernels();
        k.surface16 = (sse2 ? *sse2 : scalar_kernels()).surface16;
        return k;
    }();
    return &table;
}

} // namespace Lumo::pixel_kernels

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else

namespace Lumo::pixel_kernels {

const Kernels* avx2_kernels() {
    return nullptr;
}

} // namespace Lumo::pixel_kernels

#endif

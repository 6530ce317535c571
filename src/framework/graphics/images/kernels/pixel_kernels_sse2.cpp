// The SSE2 rows: four pixels a vector.
#include "framework/graphics/images/kernels/pixel_kernels.h"

#if defined(__SSE2__)

#include "framework/graphics/images/kernels/vector_rows.h"
#include "platform/simd/sse2_lanes.h"

namespace Lumo::pixel_kernels {

const Kernels* sse2_kernels() {
    static const Kernels table = [] {
        Kernels k = VectorRows<win::simd::Sse2>::table();
        // The 16-bit rows come from a builder of their own and are set here before the table
        // becomes const; the AVX2 table copies them from it.
        k.surface16 = VectorRows<win::simd::Sse2>::narrow_rows();
        return k;
    }();
    return &table;
}

} // namespace Lumo::pixel_kernels

#else

namespace Lumo::pixel_kernels {

const Kernels* sse2_kernels() {
    // Through table_of, null makes level_supported false and kernels() fall back to the scalar
    // rows.
    return nullptr;
}

} // namespace Lumo::pixel_kernels

#endif

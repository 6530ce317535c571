// The AVX2 spans: eight pixels a vector, compiled for AVX2 and used only where the processor
// reports it.
#include "platform/d3d8/raster_kernels.h"
#include "platform/simd/vector_level.h"

#if defined(__x86_64__) || defined(__i386__)

// Everything shared with the other levels is compiled for the base processor first.
#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "platform/d3d8/raster_vectors.h"
#include "platform/simd/avx2_lanes.h"

namespace win::d3d8_detail {

const RasterKernels* avx2_raster_kernels() {
    // Made only where it may run: even copying the table may take AVX instructions.
    if (!simd::vector_level_supported(simd::VectorLevel::k_avx2))
        return nullptr;
    static const RasterKernels table = RasterVectors<simd::Avx2>::table();
    return &table;
}

} // namespace win::d3d8_detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else

namespace win::d3d8_detail {

const RasterKernels* avx2_raster_kernels() {
    return nullptr;
}

} // namespace win::d3d8_detail

#endif

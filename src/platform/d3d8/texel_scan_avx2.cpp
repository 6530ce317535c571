// The AVX2 opacity scan: eight texels a vector, compiled for AVX2 and used only where the
// processor reports it.
#include "platform/d3d8/texel_scan.h"

#if defined(__x86_64__) || defined(__i386__)

// Everything shared with the other levels is compiled for the base processor first.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "platform/d3d8/texel_scan_vectors.h"
#include "platform/simd/avx2_lanes.h"

namespace win::d3d8_detail {

OpaqueScan avx2_opaque_scan() {
    if (!simd::vector_level_supported(simd::VectorLevel::k_avx2))
        return nullptr;
    return TexelScan<simd::Avx2>::all_opaque;
}

} // namespace win::d3d8_detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else

namespace win::d3d8_detail {

OpaqueScan avx2_opaque_scan() {
    return nullptr;
}

} // namespace win::d3d8_detail

#endif

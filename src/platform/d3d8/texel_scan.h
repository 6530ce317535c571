// Whether a texture's texels are all opaque (alpha 255), the scan the software device makes of a
// texture after each write to choose the copy over the blend: a scalar form, the reference, and
// SSE2 and AVX2 forms that give the same answer, at the platform's vector level.
#pragma once

#include "platform/simd/vector_level.h"

#include <cstddef>
#include <cstdint>

namespace win::d3d8_detail {

// Whether each of the n words has a top byte of 0xFF.
using OpaqueScan = bool (*)(const std::uint32_t* texels, std::size_t n);

// The scan of the level; null where the build or the processor lacks it.
OpaqueScan opaque_scan(simd::VectorLevel level);
// The scan of the platform's vector level.
bool all_opaque(const std::uint32_t* texels, std::size_t n);

OpaqueScan sse2_opaque_scan();
OpaqueScan avx2_opaque_scan();

} // namespace win::d3d8_detail

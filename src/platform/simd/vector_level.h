// Which vector instructions the pixel loops use: the best the processor has (AVX2 where it
// reports it, else SSE2, which every x86-64 has), unless a test or a benchmark forces a level. The
// memory image's row kernels and the software Direct3D device's spans follow the same choice.
#pragma once

namespace win::simd {

enum class VectorLevel { k_scalar, k_sse2, k_avx2 };

VectorLevel vector_level();
// Whether the build and the processor have the level; the scalar one always.
bool vector_level_supported(VectorLevel level);
// False (and nothing changes) when the level is not supported.
bool set_vector_level(VectorLevel level);
// "scalar", "SSE2", "AVX2".
const char* vector_level_name(VectorLevel level);

} // namespace win::simd

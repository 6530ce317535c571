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

#include <immintrin.h>

namespace win::d3d8_detail {

namespace {

using Vectors = RasterVectors<simd::Avx2>;

// --- Two textures crossfaded through the multiply-add of byte pairs, which AVX2 has and the
// lanes of the other levels lack: each channel's a · (256 - f) + b · f in one instruction, with
// both weights bytes (f from 1 to 255; the ends are the textures as they are). The texels are
// taken 128 lower, as signed bytes, so the sums less 32768 fit 16 signed bits exactly; shifted
// down and packed with signed saturation, which they never reach, they are moved back up.

// weights: 256 - f and f, in the two bytes of every 16-bit lane.
inline __m256i crossfade_vector(__m256i t0, __m256i t1, __m256i weights) {
    const __m256i bias = _mm256_set1_epi8(static_cast<char>(0x80));
    const __m256i a = _mm256_xor_si256(t0, bias);
    const __m256i b = _mm256_xor_si256(t1, bias);
    const __m256i low = _mm256_maddubs_epi16(weights, _mm256_unpacklo_epi8(a, b));
    const __m256i high = _mm256_maddubs_epi16(weights, _mm256_unpackhi_epi8(a, b));
    return _mm256_xor_si256(
        _mm256_packs_epi16(_mm256_srai_epi16(low, 8), _mm256_srai_epi16(high, 8)), bias);
}

inline __m256i crossfade_weights(std::uint32_t f) {
    return _mm256_set1_epi16(static_cast<short>(f << 8 | (256 - f)));
}

void crossfade(std::uint32_t* d, const std::uint32_t* t0, const std::uint32_t* t1, std::uint32_t f,
               std::int32_t n) {
    if (f == 0 || f >= 256) {
        Vectors::crossfade(d, t0, t1, f, n);
        return;
    }
    const __m256i weights = crossfade_weights(f);
    std::int32_t i = 0;
    for (; i + 8 <= n; i += 8)
        simd::Avx2::store(
            d + i, crossfade_vector(simd::Avx2::load(t0 + i), simd::Avx2::load(t1 + i), weights));
    Vectors::crossfade(d + i, t0 + i, t1 + i, f, n - i);
}

void crossfade_over(std::uint32_t* d, const std::uint32_t* t0, const std::uint32_t* t1,
                    std::uint32_t f, std::int32_t n) {
    if (f == 0 || f >= 256) {
        Vectors::crossfade_over(d, t0, t1, f, n);
        return;
    }
    const __m256i weights = crossfade_weights(f);
    std::int32_t i = 0;
    for (; i + 8 <= n; i += 8)
        Vectors::over_store(
            d + i, crossfade_vector(simd::Avx2::load(t0 + i), simd::Avx2::load(t1 + i), weights));
    Vectors::crossfade_over(d + i, t0 + i, t1 + i, f, n - i);
}

RasterKernels make_table() {
    RasterKernels k = Vectors::table();
    k.crossfade = crossfade;
    k.crossfade_over = crossfade_over;
    return k;
}

} // namespace

const RasterKernels* avx2_raster_kernels() {
    // Made only where it may run: even copying the table may take AVX instructions.
    if (!simd::vector_level_supported(simd::VectorLevel::k_avx2))
        return nullptr;
    static const RasterKernels table = make_table();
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

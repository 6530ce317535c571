// The AVX2 rows: eight pixels a vector.
#include "framework/rasterizer/bilinear_rows.h"
#include "framework/rasterizer/pixels_32.h"

#if defined(__x86_64__) || defined(__i386__)

#include "framework/rasterizer/texel_fetch.h"

#include <immintrin.h>

#include <array>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "framework/rasterizer/bilinear_lanes.h"
#include "framework/rasterizer/lanes_8888.h"
#include "platform/simd/avx2_lanes.h"

namespace Lumo {

namespace {

// The shared AVX2 lanes with what the rasterizer's rows add.
struct Avx2 : win::simd::Avx2 {
    // Lane by lane, a above b, both taken unsigned.
    static R above(R a, R b) {
        const R sign = set32(0x80000000u);
        return _mm256_cmpgt_epi32(_mm256_xor_si256(a, sign), _mm256_xor_si256(b, sign));
    }
    static R select(R mask, R a, R b) { return _mm256_blendv_epi8(b, a, mask); }
    // n / d truncated, lane by lane, for n below 2^24 and d from 1 to 256.
    static R divide(R n, R d) {
        return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(n), _mm256_cvtepi32_ps(d)));
    }
    // The words of pairs32's halves apart: the first of each pair in even, the second in odd,
    // pixels in order (the shuffles work within each 128-bit half, as pairs32 lays them out).
    static void split_pairs(R first, R second, R& even, R& odd) {
        const __m256 a = _mm256_castsi256_ps(first), b = _mm256_castsi256_ps(second);
        even = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
        odd = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    }
};

} // namespace

BilinearRow bilinear_row_avx2() {
    static const bool available = __builtin_cpu_supports("avx2");
    return available ? bilinear_lanes::row<Avx2> : nullptr;
}

VertexRow vertex_row_8888_avx2() {
    static const bool available = __builtin_cpu_supports("avx2");
    return available ? lanes_8888::row_8888<Avx2> : nullptr;
}

OpaqueNearestRow opaque_nearest_row_avx2() {
    static const bool available = __builtin_cpu_supports("avx2");
    return available ? bilinear_lanes::opaque_nearest_row<Avx2> : nullptr;
}

namespace pixels_32 {

namespace {

template <bool TextureAlpha>
constexpr std::array<TexelRow8888, 4> texel_rows_avx2_() {
    return {lanes_8888::texel_row<Avx2, TextureAlpha, Modulation::none>,
            lanes_8888::texel_row<Avx2, TextureAlpha, Modulation::global>,
            lanes_8888::texel_row<Avx2, TextureAlpha, Modulation::vertex>,
            lanes_8888::texel_row<Avx2, TextureAlpha, Modulation::both>};
}

} // namespace

const TexelRows8888* texel_rows_8888_avx2() {
    static constexpr TexelRows8888 rows{{texel_rows_avx2_<false>(), texel_rows_avx2_<true>()}};
    static const bool available = __builtin_cpu_supports("avx2");
    return available ? &rows : nullptr;
}

} // namespace pixels_32

} // namespace Lumo

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else

namespace Lumo {

BilinearRow bilinear_row_avx2() {
    return nullptr;
}

VertexRow vertex_row_8888_avx2() {
    return nullptr;
}

OpaqueNearestRow opaque_nearest_row_avx2() {
    return nullptr;
}

namespace pixels_32 {

const TexelRows8888* texel_rows_8888_avx2() {
    return nullptr;
}

} // namespace pixels_32

} // namespace Lumo

#endif

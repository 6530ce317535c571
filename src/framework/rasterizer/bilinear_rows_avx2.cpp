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

namespace Lumo {

namespace {

struct Avx2 {
    using R = __m256i;
    static constexpr std::int32_t k_lanes = 8;

    static R set(std::uint32_t value) { return _mm256_set1_epi32(static_cast<int>(value)); }
    static R lanes() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
    static R add(R a, R b) { return _mm256_add_epi32(a, b); }
    static R sub(R a, R b) { return _mm256_sub_epi32(a, b); }
    static R mul(R a, R b) { return _mm256_mullo_epi32(a, b); }
    static R and_(R a, R b) { return _mm256_and_si256(a, b); }
    static R or_(R a, R b) { return _mm256_or_si256(a, b); }
    static R srai16(R a) { return _mm256_srai_epi32(a, 16); }
    template <int n>
    static R srli(R a) {
        return _mm256_srli_epi32(a, n);
    }
    template <int n>
    static R slli(R a) {
        return _mm256_slli_epi32(a, n);
    }
    static void store(std::uint32_t* p, R a) { _mm256_storeu_si256(reinterpret_cast<R*>(p), a); }
    static R load(const std::uint32_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const R*>(p));
    }
    static R zero() { return _mm256_setzero_si256(); }
    // Whether any lane of a is above the same lane of b, both taken unsigned.
    static bool any_above(R a, R b) { return _mm256_movemask_epi8(above(a, b)) != 0; }
    // Lane i of even and odd: the two texels side by side at at[i]. The shuffles work within
    // each 128-bit half, so the pairs of pixels 0 to 3 go to the low half, 4 to 7 to the high.
    static void pairs(const std::uint32_t* const* at, R& even, R& odd) {
        auto pair = [&](int i) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at[i])); };
        auto two = [&](int i) { return _mm_unpacklo_epi64(pair(i), pair(i + 1)); };
        const __m256 low = _mm256_castsi256_ps(_mm256_set_m128i(two(4), two(0)));
        const __m256 high = _mm256_castsi256_ps(_mm256_set_m128i(two(6), two(2)));
        even = _mm256_castps_si256(_mm256_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)));
        odd = _mm256_castps_si256(_mm256_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1)));
    }
    // The 16-bit lane operations of the channel sums, each within its 128-bit half.
    static R mulhi16(R a, R b) { return _mm256_mulhi_epu16(a, b); }
    static R mullo16(R a, R b) { return _mm256_mullo_epi16(a, b); }
    static R add16(R a, R b) { return _mm256_add_epi16(a, b); }
    static R srli16_8(R a) { return _mm256_srli_epi16(a, 8); }
    static R unpacklo8(R a) { return _mm256_unpacklo_epi8(a, _mm256_setzero_si256()); }
    static R unpackhi8(R a) { return _mm256_unpackhi_epi8(a, _mm256_setzero_si256()); }
    static R unpacklo32(R a, R b) { return _mm256_unpacklo_epi32(a, b); }
    static R unpackhi32(R a, R b) { return _mm256_unpackhi_epi32(a, b); }
    static R pack16(R a, R b) { return _mm256_packus_epi16(a, b); }
    static R cmpeq(R a, R b) { return _mm256_cmpeq_epi32(a, b); }
    static R andnot(R mask, R b) { return _mm256_andnot_si256(mask, b); }
    static R select(R mask, R a, R b) { return _mm256_blendv_epi8(b, a, mask); }
    // Lane by lane, a above b, both taken unsigned.
    static R above(R a, R b) {
        const R sign = _mm256_set1_epi32(static_cast<int>(0x80000000u));
        return _mm256_cmpgt_epi32(_mm256_xor_si256(a, sign), _mm256_xor_si256(b, sign));
    }
    // n / d truncated, lane by lane, for n below 2^24 and d from 1 to 256.
    static R divide(R n, R d) {
        return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(n), _mm256_cvtepi32_ps(d)));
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

namespace pixels_32 {

const TexelRows8888* texel_rows_8888_avx2() {
    return nullptr;
}

} // namespace pixels_32

} // namespace Lumo

#endif

// The SSE2 rows: four pixels a vector. SSE2 has no 32-bit low multiplication, so the
// products come from two 64-bit ones.
#include "framework/rasterizer/bilinear_rows.h"
#include "framework/rasterizer/pixels_32.h"

#if defined(__x86_64__) || defined(__i386__)

#include "framework/rasterizer/bilinear_lanes.h"
#include "framework/rasterizer/lanes_8888.h"
#include "framework/rasterizer/texel_fetch.h"

#include <emmintrin.h>

#include <array>

namespace Lumo {

namespace {

struct Sse2 {
    using R = __m128i;
    static constexpr std::int32_t k_lanes = 4;

    static R set(std::uint32_t value) { return _mm_set1_epi32(static_cast<int>(value)); }
    static R lanes() { return _mm_setr_epi32(0, 1, 2, 3); }
    static R add(R a, R b) { return _mm_add_epi32(a, b); }
    static R sub(R a, R b) { return _mm_sub_epi32(a, b); }
    static R mul(R a, R b) {
        const R even = _mm_mul_epu32(a, b);
        const R odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
        return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                                  _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
    }
    static R and_(R a, R b) { return _mm_and_si128(a, b); }
    static R or_(R a, R b) { return _mm_or_si128(a, b); }
    static R srai16(R a) { return _mm_srai_epi32(a, 16); }
    template <int n>
    static R srli(R a) {
        return _mm_srli_epi32(a, n);
    }
    template <int n>
    static R slli(R a) {
        return _mm_slli_epi32(a, n);
    }
    static void store(std::uint32_t* p, R a) { _mm_storeu_si128(reinterpret_cast<R*>(p), a); }
    static R load(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const R*>(p)); }
    static R zero() { return _mm_setzero_si128(); }
    // Whether any lane of a is above the same lane of b, both taken unsigned.
    static bool any_above(R a, R b) { return _mm_movemask_epi8(above(a, b)) != 0; }
    // Lane i of even and odd: the two texels side by side at at[i].
    static void pairs(const std::uint32_t* const* at, R& even, R& odd) {
        auto pair = [&](int i) { return _mm_loadl_epi64(reinterpret_cast<const R*>(at[i])); };
        const __m128 low = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(0), pair(1)));
        const __m128 high = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(2), pair(3)));
        even = _mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)));
        odd = _mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1)));
    }
    // The 16-bit lane operations of the channel sums.
    static R mulhi16(R a, R b) { return _mm_mulhi_epu16(a, b); }
    static R mullo16(R a, R b) { return _mm_mullo_epi16(a, b); }
    static R add16(R a, R b) { return _mm_add_epi16(a, b); }
    static R srli16_8(R a) { return _mm_srli_epi16(a, 8); }
    static R unpacklo8(R a) { return _mm_unpacklo_epi8(a, _mm_setzero_si128()); }
    static R unpackhi8(R a) { return _mm_unpackhi_epi8(a, _mm_setzero_si128()); }
    static R unpacklo32(R a, R b) { return _mm_unpacklo_epi32(a, b); }
    static R unpackhi32(R a, R b) { return _mm_unpackhi_epi32(a, b); }
    static R pack16(R a, R b) { return _mm_packus_epi16(a, b); }
    static R cmpeq(R a, R b) { return _mm_cmpeq_epi32(a, b); }
    static R andnot(R mask, R b) { return _mm_andnot_si128(mask, b); }
    static R select(R mask, R a, R b) {
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    }
    // Lane by lane, a above b, both taken unsigned.
    static R above(R a, R b) {
        const R sign = _mm_set1_epi32(static_cast<int>(0x80000000u));
        return _mm_cmpgt_epi32(_mm_xor_si128(a, sign), _mm_xor_si128(b, sign));
    }
    // n / d truncated, lane by lane, for n below 2^24 and d from 1 to 256.
    static R divide(R n, R d) {
        return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(n), _mm_cvtepi32_ps(d)));
    }
};

} // namespace

BilinearRow bilinear_row_sse2() {
    return bilinear_lanes::row<Sse2>;
}

VertexRow vertex_row_8888_sse2() {
    return lanes_8888::row_8888<Sse2>;
}

namespace pixels_32 {

namespace {

template <bool TextureAlpha>
constexpr std::array<TexelRow8888, 4> texel_rows_sse2_() {
    return {lanes_8888::texel_row<Sse2, TextureAlpha, Modulation::none>,
            lanes_8888::texel_row<Sse2, TextureAlpha, Modulation::global>,
            lanes_8888::texel_row<Sse2, TextureAlpha, Modulation::vertex>,
            lanes_8888::texel_row<Sse2, TextureAlpha, Modulation::both>};
}

} // namespace

const TexelRows8888* texel_rows_8888_sse2() {
    static constexpr TexelRows8888 rows{{texel_rows_sse2_<false>(), texel_rows_sse2_<true>()}};
    return &rows;
}

} // namespace pixels_32

} // namespace Lumo

#else

namespace Lumo {

BilinearRow bilinear_row_sse2() {
    return nullptr;
}

VertexRow vertex_row_8888_sse2() {
    return nullptr;
}

namespace pixels_32 {

const TexelRows8888* texel_rows_8888_sse2() {
    return nullptr;
}

} // namespace pixels_32

} // namespace Lumo

#endif

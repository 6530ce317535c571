// The SSE2 bilinear row: four pixels a vector. SSE2 has no 32-bit low multiplication, so the
// products come from two 64-bit ones.
#include "framework/rasterizer/bilinear_rows.h"

#if defined(__x86_64__) || defined(__i386__)

#include "framework/rasterizer/bilinear_lanes.h"
#include "framework/rasterizer/texel_fetch.h"

#include <emmintrin.h>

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
};

} // namespace

BilinearRow bilinear_row_sse2() {
    return bilinear_lanes::row<Sse2>;
}

} // namespace Lumo

#else

namespace Lumo {

BilinearRow bilinear_row_sse2() {
    return nullptr;
}

} // namespace Lumo

#endif

// The SSE2 rows: four pixels a vector.
#include "framework/graphics/images/kernels/pixel_kernels.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include "framework/graphics/images/kernels/vector_rows.h"

namespace Lumo::pixel_kernels {
namespace {

struct Sse2 {
    using R = __m128i;
    static constexpr std::int32_t k_width = 4;

    static R load(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const R*>(p)); }
    static void store(std::uint32_t* p, R v) { _mm_storeu_si128(reinterpret_cast<R*>(p), v); }
    static R set16(std::uint16_t x) { return _mm_set1_epi16(static_cast<short>(x)); }
    static R set32(std::uint32_t x) { return _mm_set1_epi32(static_cast<int>(x)); }
    // One pixel's lanes, blue first, in every pixel.
    static R lanes(std::uint16_t b, std::uint16_t g, std::uint16_t r, std::uint16_t a) {
        return _mm_setr_epi16(static_cast<short>(b), static_cast<short>(g), static_cast<short>(r),
                              static_cast<short>(a), static_cast<short>(b), static_cast<short>(g),
                              static_cast<short>(r), static_cast<short>(a));
    }
    static R lo(R x) { return _mm_unpacklo_epi8(x, _mm_setzero_si128()); }
    static R hi(R x) { return _mm_unpackhi_epi8(x, _mm_setzero_si128()); }
    static R pack(R low, R high) { return _mm_packus_epi16(low, high); }
    static R mullo(R a, R b) { return _mm_mullo_epi16(a, b); }
    static R mulhi(R a, R b) { return _mm_mulhi_epu16(a, b); }
    static R add16(R a, R b) { return _mm_add_epi16(a, b); }
    static R sub16(R a, R b) { return _mm_sub_epi16(a, b); }
    static R and_(R a, R b) { return _mm_and_si128(a, b); }
    static R andnot(R mask, R b) { return _mm_andnot_si128(mask, b); }
    static R or_(R a, R b) { return _mm_or_si128(a, b); }
    static R srl8(R a) { return _mm_srli_epi16(a, 8); }
    static R adds8(R a, R b) { return _mm_adds_epu8(a, b); }
    static R add32(R a, R b) { return _mm_add_epi32(a, b); }
    // The low 32 bits of each product: the even lanes and the odd ones multiplied apart.
    static R mul32(R a, R b) {
        const R even = _mm_mul_epu32(a, b);
        const R odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
        return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, 0x08), _mm_shuffle_epi32(odd, 0x08));
    }
    static void weigh_four(std::uint32_t* to, const std::uint32_t* a, const std::uint32_t* b,
                           const std::uint32_t* weights) {
        const R zero = _mm_setzero_si128();
        const R av = load(a);
        const R bv = load(b);
        const R w = load(weights);
        const R a_low = _mm_unpacklo_epi8(av, zero);
        const R a_high = _mm_unpackhi_epi8(av, zero);
        const R b_low = _mm_unpacklo_epi8(bv, zero);
        const R b_high = _mm_unpackhi_epi8(bv, zero);
        const R pairs[4] = {_mm_unpacklo_epi16(a_low, b_low), _mm_unpackhi_epi16(a_low, b_low),
                            _mm_unpacklo_epi16(a_high, b_high), _mm_unpackhi_epi16(a_high, b_high)};
        const R weight[4] = {_mm_shuffle_epi32(w, 0x00), _mm_shuffle_epi32(w, 0x55),
                             _mm_shuffle_epi32(w, 0xAA), _mm_shuffle_epi32(w, 0xFF)};
        for (int k = 0; k < 4; ++k) {
            auto* cell = reinterpret_cast<R*>(to + 4 * k);
            _mm_storeu_si128(
                cell, _mm_add_epi32(_mm_loadu_si128(cell), _mm_madd_epi16(pairs[k], weight[k])));
        }
    }
    static R alpha16(R x) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xFF), 0xFF); }
    static bool opaque(R d) {
        const R alpha = set32(0xFF000000);
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, alpha), alpha)) == 0xFFFF;
    }
};

} // namespace

const Kernels* sse2_kernels() {
    static const Kernels table = VectorRows<Sse2>::table();
    return &table;
}

} // namespace Lumo::pixel_kernels

#else

namespace Lumo::pixel_kernels {

const Kernels* sse2_kernels() {
    return nullptr;
}

} // namespace Lumo::pixel_kernels

#endif

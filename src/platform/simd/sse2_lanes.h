// Four 0xAARRGGBB pixels a register: the SSE2 operations the vector pixel loops are written over
// (the framework's row kernels and the software Direct3D device's spans). Colour channels are
// worked in 16-bit lanes, blue first, lo() taking the first half of the pixels and hi() the rest.
// Only for x86 builds, where every processor has SSE2.
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace win::simd {

struct Sse2 {
    using R = __m128i;
    static constexpr std::int32_t k_width = 4;
    static constexpr bool k_permutes = false;      // no permutation of words by lane
    static constexpr bool k_masks = false;         // no load or store of some words alone
    static constexpr bool k_byte_products = false; // no product of bytes in one instruction

    static R load(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const R*>(p)); }
    static void store(std::uint32_t* p, R v) { _mm_storeu_si128(reinterpret_cast<R*>(p), v); }
    static R gather(const std::uint32_t* base, const std::int32_t* index) {
        return _mm_setr_epi32(static_cast<int>(base[index[0]]), static_cast<int>(base[index[1]]),
                              static_cast<int>(base[index[2]]), static_cast<int>(base[index[3]]));
    }
    static R zero() { return _mm_setzero_si128(); }
    static R set16(std::uint16_t x) { return _mm_set1_epi16(static_cast<short>(x)); }
    static R set32(std::uint32_t x) { return _mm_set1_epi32(static_cast<int>(x)); }
    // x, x + step, x + 2 step, ... in the 32-bit lanes, wrapping as the registers do.
    static R ramp32(std::int32_t x, std::int32_t step) {
        const auto u = static_cast<std::uint32_t>(x);
        const auto s = static_cast<std::uint32_t>(step);
        return _mm_setr_epi32(static_cast<int>(u), static_cast<int>(u + s),
                              static_cast<int>(u + 2 * s), static_cast<int>(u + 3 * s));
    }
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
    template <int k>
    static R srl16(R a) {
        return _mm_srli_epi16(a, k);
    }
    template <int k>
    static R shl16(R a) {
        return _mm_slli_epi16(a, k);
    }
    static R adds8(R a, R b) { return _mm_adds_epu8(a, b); }
    static R unpacklo32(R a, R b) { return _mm_unpacklo_epi32(a, b); }
    static R unpackhi32(R a, R b) { return _mm_unpackhi_epi32(a, b); }
    // 16-bit lane k of each 32-bit word pair's first word, in the four lanes of its pixel.
    template <int k>
    static R broadcast16(R x) {
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, k * 0x55), k * 0x55);
    }
    // Bits 8 to 15 of each 32-bit lane (a 16.16 value's weight out of 256) in the four 16-bit
    // lanes of its pixel: in low for the pixels lo() takes, in high for those hi() takes.
    static void weight_words(R x, R& low, R& high) {
        const R w = _mm_and_si128(_mm_srli_epi32(x, 8), _mm_set1_epi32(0xFF));
        low = broadcast16<0>(_mm_unpacklo_epi32(w, w));
        high = broadcast16<0>(_mm_unpackhi_epi32(w, w));
    }
    static R adds16(R a, R b) { return _mm_adds_epu16(a, b); }
    // The alpha lane of alpha with the colour lanes of colour.
    static R alpha_lane(R alpha, R colour) {
        const R mask = lanes(0, 0, 0, 0xFFFF);
        return _mm_or_si128(_mm_and_si128(mask, alpha), _mm_andnot_si128(mask, colour));
    }
    static R cmpeq16(R a, R b) { return _mm_cmpeq_epi16(a, b); }
    // 16-bit channel lanes of four pixels, split as lo() and hi() split a pixel vector.
    static void load16(const std::uint16_t* p, R& low, R& high) {
        low = _mm_loadu_si128(reinterpret_cast<const R*>(p));
        high = _mm_loadu_si128(reinterpret_cast<const R*>(p + 8));
    }
    static void store16(std::uint16_t* p, R low, R high) {
        _mm_storeu_si128(reinterpret_cast<R*>(p), low);
        _mm_storeu_si128(reinterpret_cast<R*>(p + 8), high);
    }
    static R alpha16(R x) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xFF), 0xFF); }
    // Each pixel's alpha in both 16-bit halves of its word, for the channels worked in place
    // (blue and red in the low bytes of the halves, green and alpha in the high bytes).
    static R alpha_pairs(R x) {
        const R alpha = _mm_srli_epi32(x, 24);
        return _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
    }
    static bool opaque(R d) {
        const R alpha = set32(0xFF000000);
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, alpha), alpha)) == 0xFFFF;
    }
    static bool transparent(R d) {
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, set32(0xFF000000)),
                                                 _mm_setzero_si128())) == 0xFFFF;
    }

    // 32-bit lanes.
    static R add32(R a, R b) { return _mm_add_epi32(a, b); }
    static R sub32(R a, R b) { return _mm_sub_epi32(a, b); }
    template <int k>
    static R srl32(R a) {
        return _mm_srli_epi32(a, k);
    }
    template <int k>
    static R sar32(R a) {
        return _mm_srai_epi32(a, k);
    }
    template <int k>
    static R shl32(R a) {
        return _mm_slli_epi32(a, k);
    }
    static R cmpgt32(R a, R b) { return _mm_cmpgt_epi32(a, b); }
    static R min32(R a, R b) {
        const R greater = _mm_cmpgt_epi32(a, b);
        return _mm_or_si128(_mm_and_si128(greater, b), _mm_andnot_si128(greater, a));
    }
    static R max32(R a, R b) {
        const R greater = _mm_cmpgt_epi32(a, b);
        return _mm_or_si128(_mm_and_si128(greater, a), _mm_andnot_si128(greater, b));
    }
    // The low 32 bits of each product.
    static R mullo32(R a, R b) {
        const R even = _mm_mul_epu32(a, b);
        const R odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
        return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, 0x08), _mm_shuffle_epi32(odd, 0x08));
    }
    // The words at base[index lane].
    static R gather32(const std::uint32_t* base, R index) {
        alignas(16) std::int32_t at[4];
        _mm_store_si128(reinterpret_cast<R*>(at), index);
        return gather(base, at);
    }
    // For each lane, the words at base[index] and base[index + 1] side by side: in first for the
    // pixels lo() takes, in second for those hi() takes.
    static void pairs32(const std::uint32_t* base, R index, R& first, R& second) {
        alignas(16) std::int32_t at[4];
        _mm_store_si128(reinterpret_cast<R*>(at), index);
        auto pair = [&](int k) {
            return _mm_loadl_epi64(reinterpret_cast<const R*>(base + at[k]));
        };
        first = _mm_unpacklo_epi64(pair(0), pair(1));
        second = _mm_unpacklo_epi64(pair(2), pair(3));
    }
    static R unpacklo64(R a, R b) { return _mm_unpacklo_epi64(a, b); }
    static R unpackhi64(R a, R b) { return _mm_unpackhi_epi64(a, b); }
    static R cmpeq32(R a, R b) { return _mm_cmpeq_epi32(a, b); }
    // No bit of x is set.
    static bool none(R x) { return _mm_movemask_epi8(x) == 0; }
    // Every lane of a comparison is true.
    static bool all(R mask) { return _mm_movemask_epi8(mask) == 0xFFFF; }
    // Four 16-bit pixels widened into the 32-bit lanes, and the lanes' low halves stored as pixels.
    static R load_narrow(const std::uint16_t* p) {
        return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const R*>(p)),
                                  _mm_setzero_si128());
    }
    static void store_narrow(std::uint16_t* p, R x) {
        // Sign-extended, the halves pass the signed narrowing unchanged.
        const R low = _mm_srai_epi32(_mm_slli_epi32(x, 16), 16);
        _mm_storel_epi64(reinterpret_cast<R*>(p), _mm_packs_epi32(low, low));
    }
    // Shifts by a count known only when the code runs.
    static R srl32_by(R a, int count) { return _mm_srl_epi32(a, _mm_cvtsi32_si128(count)); }
    static R shl32_by(R a, int count) { return _mm_sll_epi32(a, _mm_cvtsi32_si128(count)); }
};

} // namespace win::simd

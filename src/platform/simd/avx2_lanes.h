// Eight 0xAARRGGBB pixels a register: the AVX2 form of the operations in sse2_lanes.h, with the
// same lane order inside each 128-bit half (so lo() takes pixels 0, 1, 4, 5 and hi() the others).
// Include it only where the code is compiled for AVX2 (between a target("avx2") push and pop), and
// run that code only where vector_level_supported(VectorLevel::k_avx2) says so.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace win::simd {

struct Avx2 {
    using R = __m256i;
    static constexpr std::int32_t k_width = 8;
    static constexpr bool k_permutes = true; // permute32 is one instruction
    static constexpr bool k_masks = true;    // load_first and store_first touch only their words
    static constexpr bool k_byte_products = true; // madd_bytes is one instruction

    static R load(const std::uint32_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const R*>(p));
    }
    static void store(std::uint32_t* p, R v) { _mm256_storeu_si256(reinterpret_cast<R*>(p), v); }
    // The lanes below n set, for the first n words at p: the others are read as zero and never
    // written, so a row's last words take a vector without reaching past its end.
    static R first_lanes(std::int32_t n) {
        return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    }
    static R load_first(const std::uint32_t* p, R lanes) {
        return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), lanes);
    }
    static void store_first(std::uint32_t* p, R lanes, R v) {
        _mm256_maskstore_epi32(reinterpret_cast<int*>(p), lanes, v);
    }
    static R gather(const std::uint32_t* base, const std::int32_t* index) {
        // Eight loads: quicker than the gather instruction on the processors measured.
        return _mm256_setr_epi32(static_cast<int>(base[index[0]]), static_cast<int>(base[index[1]]),
                                 static_cast<int>(base[index[2]]), static_cast<int>(base[index[3]]),
                                 static_cast<int>(base[index[4]]), static_cast<int>(base[index[5]]),
                                 static_cast<int>(base[index[6]]),
                                 static_cast<int>(base[index[7]]));
    }
    static R set16(std::uint16_t x) { return _mm256_set1_epi16(static_cast<short>(x)); }
    static R set32(std::uint32_t x) { return _mm256_set1_epi32(static_cast<int>(x)); }
    static R lanes(std::uint16_t b, std::uint16_t g, std::uint16_t r, std::uint16_t a) {
        const auto pixel = static_cast<long long>(std::uint64_t{b} | std::uint64_t{g} << 16 |
                                                  std::uint64_t{r} << 32 | std::uint64_t{a} << 48);
        return _mm256_set1_epi64x(pixel);
    }
    // Within each 128-bit half, as the unpack and pack instructions work.
    static R lo(R x) { return _mm256_unpacklo_epi8(x, _mm256_setzero_si256()); }
    static R hi(R x) { return _mm256_unpackhi_epi8(x, _mm256_setzero_si256()); }
    static R pack(R low, R high) { return _mm256_packus_epi16(low, high); }
    static R mullo(R a, R b) { return _mm256_mullo_epi16(a, b); }
    static R mulhi(R a, R b) { return _mm256_mulhi_epu16(a, b); }
    // Per 16-bit lane, a's two bytes (unsigned) times b's (signed) summed, held to -32768..32767.
    static R madd_bytes(R a, R b) { return _mm256_maddubs_epi16(a, b); }
    static R add16(R a, R b) { return _mm256_add_epi16(a, b); }
    static R sub16(R a, R b) { return _mm256_sub_epi16(a, b); }
    static R and_(R a, R b) { return _mm256_and_si256(a, b); }
    static R andnot(R mask, R b) { return _mm256_andnot_si256(mask, b); }
    static R or_(R a, R b) { return _mm256_or_si256(a, b); }
    static R srl8(R a) { return _mm256_srli_epi16(a, 8); }
    static R adds8(R a, R b) { return _mm256_adds_epu8(a, b); }
    static R unpacklo32(R a, R b) { return _mm256_unpacklo_epi32(a, b); }
    static R unpackhi32(R a, R b) { return _mm256_unpackhi_epi32(a, b); }
    template <int k>
    static R broadcast16(R x) {
        const R words = _mm256_setr_epi8(
            2 * k, 2 * k + 1, 2 * k, 2 * k + 1, 2 * k, 2 * k + 1, 2 * k, 2 * k + 1, 8 + 2 * k,
            9 + 2 * k, 8 + 2 * k, 9 + 2 * k, 8 + 2 * k, 9 + 2 * k, 8 + 2 * k, 9 + 2 * k, 2 * k,
            2 * k + 1, 2 * k, 2 * k + 1, 2 * k, 2 * k + 1, 2 * k, 2 * k + 1, 8 + 2 * k, 9 + 2 * k,
            8 + 2 * k, 9 + 2 * k, 8 + 2 * k, 9 + 2 * k, 8 + 2 * k, 9 + 2 * k);
        return _mm256_shuffle_epi8(x, words);
    }
    // Bits 8 to 15 of each 32-bit lane (a 16.16 value's weight out of 256) in the four 16-bit
    // lanes of its pixel: in low for the pixels lo() takes, in high for those hi() takes.
    static void weight_words(R x, R& low, R& high) {
        const R low_bytes =
            _mm256_setr_epi8(1, -1, 1, -1, 1, -1, 1, -1, 5, -1, 5, -1, 5, -1, 5, -1, 1, -1, 1, -1,
                             1, -1, 1, -1, 5, -1, 5, -1, 5, -1, 5, -1);
        const R high_bytes =
            _mm256_setr_epi8(9, -1, 9, -1, 9, -1, 9, -1, 13, -1, 13, -1, 13, -1, 13, -1, 9, -1, 9,
                             -1, 9, -1, 9, -1, 13, -1, 13, -1, 13, -1, 13, -1);
        low = _mm256_shuffle_epi8(x, low_bytes);
        high = _mm256_shuffle_epi8(x, high_bytes);
    }
    static R adds16(R a, R b) { return _mm256_adds_epu16(a, b); }
    static R alpha_lane(R alpha, R colour) { return _mm256_blend_epi16(colour, alpha, 0x88); }
    static R cmpeq16(R a, R b) { return _mm256_cmpeq_epi16(a, b); }
    // Pixels 0, 1, 4, 5 to low and 2, 3, 6, 7 to high, as lo() and hi() split a pixel vector.
    static void load16(const std::uint16_t* p, R& low, R& high) {
        const R first = _mm256_loadu_si256(reinterpret_cast<const R*>(p));
        const R second = _mm256_loadu_si256(reinterpret_cast<const R*>(p + 16));
        low = _mm256_permute2x128_si256(first, second, 0x20);
        high = _mm256_permute2x128_si256(first, second, 0x31);
    }
    static void store16(std::uint16_t* p, R low, R high) {
        _mm256_storeu_si256(reinterpret_cast<R*>(p), _mm256_permute2x128_si256(low, high, 0x20));
        _mm256_storeu_si256(reinterpret_cast<R*>(p + 16),
                            _mm256_permute2x128_si256(low, high, 0x31));
    }
    static R alpha16(R x) {
        const R alpha_words =
            _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6,
                             7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
        return _mm256_shuffle_epi8(x, alpha_words);
    }
    // Each pixel's alpha in both 16-bit halves of its word, for the channels worked in place
    // (blue and red in the low bytes of the halves, green and alpha in the high bytes).
    static R alpha_pairs(R x) {
        const R alpha_bytes =
            _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3, -1, 3,
                             -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
        return _mm256_shuffle_epi8(x, alpha_bytes);
    }
    // Every pixel opaque, or every pixel clear: one test of the alpha bits each.
    static bool opaque(R d) { return _mm256_testc_si256(d, set32(0xFF000000)) != 0; }
    static bool transparent(R d) { return _mm256_testz_si256(d, set32(0xFF000000)) != 0; }

    static R zero() { return _mm256_setzero_si256(); }
    // x, x + step, x + 2 step, ... in the 32-bit lanes, wrapping as the registers do: one
    // multiplication, not eight sums put in lane by lane, since most spans are a vector or two.
    static R ramp32(std::int32_t x, std::int32_t step) {
        return _mm256_add_epi32(
            _mm256_set1_epi32(x),
            _mm256_mullo_epi32(_mm256_set1_epi32(step), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    }
    template <int k>
    static R srl16(R a) {
        return _mm256_srli_epi16(a, k);
    }
    template <int k>
    static R shl16(R a) {
        return _mm256_slli_epi16(a, k);
    }

    // 32-bit lanes.
    static R add32(R a, R b) { return _mm256_add_epi32(a, b); }
    static R sub32(R a, R b) { return _mm256_sub_epi32(a, b); }
    template <int k>
    static R srl32(R a) {
        return _mm256_srli_epi32(a, k);
    }
    template <int k>
    static R sar32(R a) {
        return _mm256_srai_epi32(a, k);
    }
    template <int k>
    static R shl32(R a) {
        return _mm256_slli_epi32(a, k);
    }
    static R cmpgt32(R a, R b) { return _mm256_cmpgt_epi32(a, b); }
    static R min32(R a, R b) { return _mm256_min_epi32(a, b); }
    static R max32(R a, R b) { return _mm256_max_epi32(a, b); }
    static R mullo32(R a, R b) { return _mm256_mullo_epi32(a, b); }
    static R gather32(const std::uint32_t* base, R index) {
        alignas(32) std::int32_t at[8];
        _mm256_store_si256(reinterpret_cast<R*>(at), index);
        return gather(base, at);
    }
    // For each lane, the words at base[index] and base[index + 1] side by side: in first for the
    // pixels lo() takes (0, 1, 4, 5), in second for those hi() takes.
    static void pairs32(const std::uint32_t* base, R index, R& first, R& second) {
        alignas(32) std::int32_t at[8];
        _mm256_store_si256(reinterpret_cast<R*>(at), index);
        auto pair = [&](int k) {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + at[k]));
        };
        auto two = [&](int k, int j) { return _mm_unpacklo_epi64(pair(k), pair(j)); };
        first = _mm256_inserti128_si256(_mm256_castsi128_si256(two(0, 1)), two(4, 5), 1);
        second = _mm256_inserti128_si256(_mm256_castsi128_si256(two(2, 3)), two(6, 7), 1);
    }
    static R unpacklo64(R a, R b) { return _mm256_unpacklo_epi64(a, b); }
    static R unpackhi64(R a, R b) { return _mm256_unpackhi_epi64(a, b); }
    static R cmpeq32(R a, R b) { return _mm256_cmpeq_epi32(a, b); }
    // No bit of x is set.
    static bool none(R x) { return _mm256_testz_si256(x, x) != 0; }
    // Every lane of a comparison is true.
    static bool all(R mask) { return _mm256_movemask_epi8(mask) == -1; }
    // The word of table at each lane's index (0 to 7).
    static R permute32(R table, R index) { return _mm256_permutevar8x32_epi32(table, index); }
    static std::int32_t first32(R x) { return _mm256_cvtsi256_si32(x); }
    static std::int32_t last32(R x) { return _mm256_extract_epi32(x, 7); }
};

} // namespace win::simd

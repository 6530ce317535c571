// The AVX2 rows: eight pixels a vector, compiled for AVX2 and used only where the processor
// reports it.
#include "framework/graphics/images/kernels/pixel_kernels.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

// Everything shared with the other levels is compiled for the base processor first.
#include "framework/graphics/images/kernels/scalar_pixels.h"

#pragma GCC push_options
#pragma GCC target("avx2")

#include "framework/graphics/images/kernels/vector_rows.h"

namespace Lumo::pixel_kernels {
namespace {

struct Avx2 {
    using R = __m256i;
    static constexpr std::int32_t k_width = 8;

    static R load(const std::uint32_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const R*>(p));
    }
    static void store(std::uint32_t* p, R v) { _mm256_storeu_si256(reinterpret_cast<R*>(p), v); }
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
    static R add16(R a, R b) { return _mm256_add_epi16(a, b); }
    static R sub16(R a, R b) { return _mm256_sub_epi16(a, b); }
    static R and_(R a, R b) { return _mm256_and_si256(a, b); }
    static R andnot(R mask, R b) { return _mm256_andnot_si256(mask, b); }
    static R or_(R a, R b) { return _mm256_or_si256(a, b); }
    static R srl8(R a) { return _mm256_srli_epi16(a, 8); }
    static R adds8(R a, R b) { return _mm256_adds_epu8(a, b); }
    static R add32(R a, R b) { return _mm256_add_epi32(a, b); }
    static R mul32(R a, R b) { return _mm256_mullo_epi32(a, b); }
    // Each pixel's two words widened to 32-bit channels and weighed.
    static void weigh_four(std::uint32_t* to, const std::uint32_t* a, const std::uint32_t* b,
                           const std::uint32_t* weights) {
        for (int k = 0; k < 4; k += 2) {
            const R av =
                _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + k)));
            const R bv =
                _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + k)));
            const R low = _mm256_setr_epi32(
                static_cast<int>(weights[k] & 0xFFFF), static_cast<int>(weights[k] & 0xFFFF),
                static_cast<int>(weights[k] & 0xFFFF), static_cast<int>(weights[k] & 0xFFFF),
                static_cast<int>(weights[k + 1] & 0xFFFF),
                static_cast<int>(weights[k + 1] & 0xFFFF),
                static_cast<int>(weights[k + 1] & 0xFFFF),
                static_cast<int>(weights[k + 1] & 0xFFFF));
            const R high = _mm256_srli_epi32(
                _mm256_setr_epi32(
                    static_cast<int>(weights[k]), static_cast<int>(weights[k]),
                    static_cast<int>(weights[k]), static_cast<int>(weights[k]),
                    static_cast<int>(weights[k + 1]), static_cast<int>(weights[k + 1]),
                    static_cast<int>(weights[k + 1]), static_cast<int>(weights[k + 1])),
                16);
            R* cell = reinterpret_cast<R*>(to + 4 * k);
            const R sum =
                _mm256_add_epi32(_mm256_mullo_epi32(av, low), _mm256_mullo_epi32(bv, high));
            _mm256_storeu_si256(cell, _mm256_add_epi32(_mm256_loadu_si256(cell), sum));
        }
    }
    static R alpha16(R x) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x, 0xFF), 0xFF); }
    static bool opaque(R d) {
        const R alpha = set32(0xFF000000);
        return _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(d, alpha), alpha)) == -1;
    }
};

} // namespace

const Kernels* avx2_kernels() {
    static const Kernels table = VectorRows<Avx2>::table();
    static const bool available = __builtin_cpu_supports("avx2");
    return available ? &table : nullptr;
}

} // namespace Lumo::pixel_kernels

#pragma GCC pop_options

#else

namespace Lumo::pixel_kernels {

const Kernels* avx2_kernels() {
    return nullptr;
}

} // namespace Lumo::pixel_kernels

#endif

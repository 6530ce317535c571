// The AVX2 bilinear row: eight pixels a vector.
#include "framework/rasterizer/bilinear_rows.h"

#if defined(__x86_64__) || defined(__i386__)

#include "framework/rasterizer/texel_fetch.h"

#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "framework/rasterizer/bilinear_lanes.h"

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
};

} // namespace

BilinearRow bilinear_row_avx2() {
    static const bool available = __builtin_cpu_supports("avx2");
    return available ? bilinear_lanes::row<Avx2> : nullptr;
}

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

} // namespace Lumo

#endif

// The present's AVX2 rows: eight 32-bit or sixteen 16-bit pixels a register, compiled for AVX2 and
// used only where the processor reports it.
#include "platform/ddraw/present_rows.h"
#include "platform/simd/vector_level.h"

#if defined(__x86_64__) || defined(__i386__)

// Everything shared with the other levels is compiled for the base processor first.
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "platform/ddraw/present_vectors.h"
#include "platform/simd/avx2_lanes.h"

namespace win::ddraw_detail {

struct PresentAvx2 : simd::Avx2 {
    static R load_bytes(const unsigned char* p) {
        return _mm256_loadu_si256(reinterpret_cast<const R*>(p));
    }
    static void store_bytes(unsigned char* p, R v) {
        _mm256_storeu_si256(reinterpret_cast<R*>(p), v);
    }
    // The unpacks work within each 128-bit half: the halves are put back in order.
    static void store_words(std::uint32_t* out, R low, R high) {
        const R first = _mm256_unpacklo_epi16(low, high);
        const R second = _mm256_unpackhi_epi16(low, high);
        store(out, _mm256_permute2x128_si256(first, second, 0x20));
        store(out + 8, _mm256_permute2x128_si256(first, second, 0x31));
    }
};

const PresentRows* avx2_present_rows() {
    // Made only where it may run: even copying the table may take AVX instructions.
    if (!simd::vector_level_supported(simd::VectorLevel::k_avx2))
        return nullptr;
    static const PresentRows table = PresentVectors<PresentAvx2>::table();
    return &table;
}

} // namespace win::ddraw_detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else

namespace win::ddraw_detail {

const PresentRows* avx2_present_rows() {
    return nullptr;
}

} // namespace win::ddraw_detail

#endif

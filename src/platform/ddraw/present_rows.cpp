// The present's rows at the level in use, and the SSE2 rows: every x86-64 has SSE2.
#include "platform/ddraw/present_rows.h"

#include "platform/simd/vector_level.h"

#if defined(__SSE2__)
#include "platform/ddraw/present_vectors.h"
#include "platform/simd/sse2_lanes.h"
#endif

namespace win::ddraw_detail {

#if defined(__SSE2__)

struct PresentSse2 : simd::Sse2 {
    static R load_bytes(const unsigned char* p) {
        return _mm_loadu_si128(reinterpret_cast<const R*>(p));
    }
    static void store_words(std::uint32_t* out, R low, R high) {
        store(out, _mm_unpacklo_epi16(low, high));
        store(out + 4, _mm_unpackhi_epi16(low, high));
    }
};

const PresentRows* sse2_present_rows() {
    static const PresentRows table = PresentVectors<PresentSse2>::table();
    return &table;
}

#else

const PresentRows* sse2_present_rows() {
    return nullptr;
}

#endif

RowToArgb present_row(ScreenRows format) {
    const PresentRows* rows = nullptr;
    switch (simd::vector_level()) {
    case simd::VectorLevel::k_scalar:
        return nullptr;
    case simd::VectorLevel::k_sse2:
        rows = sse2_present_rows();
        break;
    case simd::VectorLevel::k_avx2:
        rows = avx2_present_rows();
        break;
    }
    if (!rows)
        return nullptr;
    switch (format) {
    case ScreenRows::k_xrgb8888:
        return rows->xrgb8888;
    case ScreenRows::k_rgb565:
        return rows->rgb565;
    case ScreenRows::k_rgb555:
        return rows->rgb555;
    case ScreenRows::k_other:
        break;
    }
    return nullptr;
}

} // namespace win::ddraw_detail

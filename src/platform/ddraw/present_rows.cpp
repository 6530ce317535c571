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
    static void store_bytes(unsigned char* p, R v) { _mm_storeu_si128(reinterpret_cast<R*>(p), v); }
    // Interleaves the two registers word by word, so each pixel gets its low half from low and its
    // top half from high: 0x2010 in low and 0xFF30 in high give 0xFF302010. An SSE2 unpack works
    // over the whole register, so the pixels come out in order with no permute after it.
    static void store_words(std::uint32_t* out, R low, R high) {
        store(out, _mm_unpacklo_epi16(low, high));
        store(out + 4, _mm_unpackhi_epi16(low, high));
    }
};

const PresentRows* sse2_present_rows() {
    // Built on the first call and kept for the rest of the run, so the pointer stays good.
    static const PresentRows table = PresentVectors<PresentSse2>::table();
    return &table;
}

#else

const PresentRows* sse2_present_rows() {
    return nullptr;
}

#endif

namespace {

// Null means that the caller's layer converts the row itself; the AVX2 case can give null too.
const PresentRows* level_rows_() {
    switch (simd::vector_level()) {
    case simd::VectorLevel::k_scalar:
        return nullptr;
    case simd::VectorLevel::k_sse2:
        return sse2_present_rows();
    case simd::VectorLevel::k_avx2:
        return avx2_present_rows();
    }
    // Reached only by a value outside the enumerators, which is treated as the scalar level.
    return nullptr;
}

template <bool Copy>
RowToArgb row_of_(const PresentRowsOf<Copy>& rows, ScreenRows format) {
    switch (format) {
    case ScreenRows::k_xrgb8888:
        return rows.xrgb8888;
    case ScreenRows::k_rgb565:
        return rows.rgb565;
    case ScreenRows::k_rgb555:
        return rows.rgb555;
    case ScreenRows::k_other:
        break;
    }
    return nullptr;
}

} // namespace

RowToArgb present_row(ScreenRows format) {
    const PresentRows* rows = level_rows_();
    return rows ? row_of_(rows->convert, format) : nullptr;
}

RowToArgb present_copy_row(ScreenRows format) {
    const PresentRows* rows = level_rows_();
    return rows ? row_of_(rows->copy_and_convert, format) : nullptr;
}

} // namespace win::ddraw_detail

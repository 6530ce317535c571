// The SSE2 rows: four pixels a vector.
#include "framework/rasterizer/bilinear_rows.h"
#include "framework/rasterizer/pixels_32.h"

#if defined(__x86_64__) || defined(__i386__)

#include "framework/rasterizer/bilinear_lanes.h"
#include "framework/rasterizer/lanes_8888.h"
#include "framework/rasterizer/texel_fetch.h"

#include "platform/simd/sse2_lanes.h"

#include <emmintrin.h>

#include <array>

namespace Lumo {

namespace {

// The shared SSE2 lanes with what the rasterizer's rows add.
struct Sse2 : win::simd::Sse2 {
    // Lane by lane, a above b, both taken unsigned.
    static R above(R a, R b) {
        const R sign = set32(0x80000000u);
        return _mm_cmpgt_epi32(_mm_xor_si128(a, sign), _mm_xor_si128(b, sign));
    }
    static R select(R mask, R a, R b) { return or_(and_(mask, a), andnot(mask, b)); }
    // n / d truncated, lane by lane, for n below 2^24 and d from 1 to 256.
    static R divide(R n, R d) {
        return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(n), _mm_cvtepi32_ps(d)));
    }
    // The words of pairs32's halves apart: the first of each pair in even, the second in odd.
    static void split_pairs(R first, R second, R& even, R& odd) {
        const __m128 a = _mm_castsi128_ps(first), b = _mm_castsi128_ps(second);
        even = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
        odd = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    }
};

} // namespace

BilinearRow bilinear_row_sse2() {
    return bilinear_lanes::row<Sse2>;
}

VertexRow vertex_row_8888_sse2() {
    return lanes_8888::row_8888<Sse2>;
}

OpaqueNearestRow opaque_nearest_row_sse2() {
    return bilinear_lanes::opaque_nearest_row<Sse2>;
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

OpaqueNearestRow opaque_nearest_row_sse2() {
    return nullptr;
}

namespace pixels_32 {

const TexelRows8888* texel_rows_8888_sse2() {
    return nullptr;
}

} // namespace pixels_32

} // namespace Lumo

#endif

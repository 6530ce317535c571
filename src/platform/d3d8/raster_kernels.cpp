// The reference table: every span operation one pixel at a time.
#include "platform/d3d8/raster_kernels.h"

#include "platform/simd/vector_level.h"

#include <algorithm>
#include <array>

namespace win::d3d8_detail {

namespace {

using namespace raster;

// The channels advance after each pixel is written, so pixel 0 has the start values themselves and
// pixel i has taken i steps. The working copy leaves the caller's start untouched.
void gouraud(std::uint32_t* out, const std::int32_t start[4], const std::int32_t step[4],
             std::int32_t n) {
    std::int32_t c[4] = {start[0], start[1], start[2], start[3]};
    for (std::int32_t i = 0; i < n; ++i) {
        out[i] = gouraud_pixel(c);
        for (int k = 0; k < 4; ++k)
            c[k] = step_fixed(c[k], step[k], 1);
    }
}

// Coordinates are fixed point with 16 fraction bits. From u = 0x28000 (2.5) with du = 0x8000 (0.5)
// the texel columns are 2, 3, 3, 4 before address maps them into the texture.
template <bool WrapU, bool WrapV>
void sample_point(const SampleSpan& s) {
    const bool pu = is_pow2(s.width);
    const bool pv = is_pow2(s.height);
    std::int64_t u = s.u;
    std::int64_t v = s.v;
    for (std::int32_t i = 0; i < s.count; ++i) {
        // From pixel split on, the coordinates restart at u2 and v2 with the same steps. A
        // negative split, or one not below count, never takes effect.
        if (i == s.split) {
            u = s.u2;
            v = s.v2;
        }
        const std::int64_t x = address<WrapU>(u >> 16, s.width, pu);
        const std::int64_t y = address<WrapV>(v >> 16, s.height, pv);
        s.out[i] = s.texels[y * s.width + x];
        u += s.du;
        v += s.dv;
    }
}

template <bool WrapU, bool WrapV>
void sample_linear(const SampleSpan& s) {
    const bool pu = is_pow2(s.width);
    const bool pv = is_pow2(s.height);
    // Texel centres lie half a texel in.
    std::int64_t u = s.u - 0x8000;
    // With the shift, u = 0x28000, the centre of texel 2, becomes 0x20000: column 2 with fraction
    // 0. The second start at the split needs the same shift.
    std::int64_t v = s.v - 0x8000;
    for (std::int32_t i = 0; i < s.count; ++i) {
        if (i == s.split) {
            u = s.u2 - 0x8000;
            v = s.v2 - 0x8000;
        }
        // Each neighbour is mapped separately because either can fall outside: u = 0 becomes
        // -0x8000, so the columns are -1 and 0 before address.
        const std::int64_t x0 = address<WrapU>(u >> 16, s.width, pu);
        const std::int64_t x1 = address<WrapU>((u >> 16) + 1, s.width, pu);
        const std::int64_t y0 = address<WrapV>(v >> 16, s.height, pv) * s.width;
        const std::int64_t y1 = address<WrapV>((v >> 16) + 1, s.height, pv) * s.width;
        // The weights are the upper 8 of the 16 fraction bits: 0x28000 gives 0x80, halfway between
        // two texels.
        const auto fu = static_cast<std::uint32_t>((u >> 8) & 0xFF);
        const auto fv = static_cast<std::uint32_t>((v >> 8) & 0xFF);
        const std::uint32_t top = lerp_packed(s.texels[y0 + x0], s.texels[y0 + x1], fu);
        const std::uint32_t bottom = lerp_packed(s.texels[y1 + x0], s.texels[y1 + x1], fu);
        s.out[i] = lerp_packed(top, bottom, fv);
        u += s.du;
        v += s.dv;
    }
}

// For spans that move one texel per pixel, where the fractions stay the same throughout. Both rows
// must hold n + 1 texels, since the last pixel also reads its right neighbour.
void bilinear_row(std::uint32_t* out, const std::uint32_t* row0, const std::uint32_t* row1,
                  std::uint32_t fu, std::uint32_t fv, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i)
        out[i] = lerp_packed(lerp_packed(row0[i], row0[i + 1], fu),
                             lerp_packed(row1[i], row1[i + 1], fu), fv);
}

template <int C, int A>
void combine(const CombineArgs& c) {
    for (std::int32_t i = 0; i < c.count; ++i)
        c.out[i] = combine_pixel<C, A>(c.color1[i], c.color2[i], c.alpha1[i], c.alpha2[i],
                                       c.factor_weight);
}

// The blend is a template argument, so one loop serves every blend function without a call through
// a pointer per pixel. The destination is the first operand.
template <std::uint32_t (*Blend)(std::uint32_t, std::uint32_t)>
void blend_row(std::uint32_t* d, const std::uint32_t* s, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i)
        d[i] = Blend(d[i], s[i]);
}

// The one colour modulates both the colour and the alpha of each texel; the alpha that results
// then decides the blend over the destination.
void modulate_over(std::uint32_t* d, const std::uint32_t* t, std::uint32_t colour, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i)
        d[i] = blend_over(d[i], combine_pixel<k_modulate, k_modulate>(t[i], colour, t[i], colour));
}

// --- Two textures crossfaded.

void crossfade(std::uint32_t* d, const std::uint32_t* t0, const std::uint32_t* t1, std::uint32_t f,
               std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i)
        d[i] = lerp_packed(t0[i], t1[i], f);
}

// The two textures are mixed first and blended once. Blending them over the destination one after
// the other would give a different result.
void crossfade_over(std::uint32_t* d, const std::uint32_t* t0, const std::uint32_t* t1,
                    std::uint32_t f, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i)
        d[i] = blend_over(d[i], lerp_packed(t0[i], t1[i], f));
}

// --- One colour blended over a span.

void flat_over(std::uint32_t* d, std::uint32_t colour, std::int32_t n) {
    // Alpha 0 leaves the span alone and 255 is a plain fill; only values between need the
    // destination read.
    const std::uint32_t a = colour >> 24;
    if (a == 0)
        return;
    if (a == 255) {
        std::fill_n(d, n, colour);
        return;
    }
    const FlatOver over(colour);
    for (std::int32_t i = 0; i < n; ++i)
        d[i] = over(d[i]);
}

void flat_add(std::uint32_t* d, std::uint32_t colour, std::int32_t n) {
    if ((colour >> 24) == 0)
        return;
    // The colour's share is the same for each pixel, so it is worked out once before the loop.
    const std::uint32_t part = flat_add_part(colour);
    for (std::int32_t i = 0; i < n; ++i) {
        std::uint32_t out = 0;
        // Each byte is added and capped separately, alpha included: 0xF0 + 0x20 gives 0xFF rather
        // than 0x110, whose carry would spill into the next channel.
        for (int shift = 0; shift < 32; shift += 8)
            out |= std::min(((d[i] >> shift) & 0xFF) + ((part >> shift) & 0xFF), 255u) << shift;
        d[i] = out;
    }
}

// One colour operation with each alpha operation. The position in this list becomes the second
// index of k.combine and must follow the same order as the rows in make_scalar.
template <int C>
constexpr std::array<CombineFn, k_op_count> combine_row() {
    return {combine<C, k_select1>, combine<C, k_select2>,    combine<C, k_modulate>,
            combine<C, k_add>,     combine<C, k_add_signed>, combine<C, k_blend_factor>};
}

RasterKernels make_scalar() {
    RasterKernels k;
    k.gouraud = gouraud;
    // The first index is wrapping in u, the second wrapping in v, as in the template arguments.
    k.point[0][0] = sample_point<false, false>;
    k.point[0][1] = sample_point<false, true>;
    k.point[1][0] = sample_point<true, false>;
    k.point[1][1] = sample_point<true, true>;
    k.bilinear[0][0] = sample_linear<false, false>;
    k.bilinear[0][1] = sample_linear<false, true>;
    k.bilinear[1][0] = sample_linear<true, false>;
    k.bilinear[1][1] = sample_linear<true, true>;
    k.bilinear_row = bilinear_row;
    // The operations are template arguments, so each pair is a function of its own, 6 * 6 = 36
    // here. If k_op_count grows without new entries in both lists, the added slots stay null.
    const std::array<std::array<CombineFn, k_op_count>, k_op_count> table = {
        combine_row<k_select1>(), combine_row<k_select2>(),    combine_row<k_modulate>(),
        combine_row<k_add>(),     combine_row<k_add_signed>(), combine_row<k_blend_factor>()};
    for (int c = 0; c < k_op_count; ++c)
        for (int a = 0; a < k_op_count; ++a)
            k.combine[c][a] = table[static_cast<std::size_t>(c)][static_cast<std::size_t>(a)];
    k.blend_over = blend_row<blend_over>;
    k.blend_add = blend_row<blend_add>;
    k.blend_modulate = blend_row<blend_modulate>;
    k.modulate_over = modulate_over;
    k.crossfade = crossfade;
    k.crossfade_over = crossfade_over;
    k.flat_over = flat_over;
    k.flat_add = flat_add;
    return k;
}

} // namespace

// Built on the first call and kept for the rest of the program, so the reference can be held.
const RasterKernels& scalar_raster_kernels() {
    static const RasterKernels table = make_scalar();
    return table;
}

const RasterKernels& raster_kernels() {
    using simd::VectorLevel;
    // A vector table can be null. The fallback is then the scalar table directly: a missing AVX2
    // table does not lead to the SSE2 one.
    switch (simd::vector_level()) {
    case VectorLevel::k_avx2:
        if (const RasterKernels* k = avx2_raster_kernels())
            return *k;
        break;
    case VectorLevel::k_sse2:
        if (const RasterKernels* k = sse2_raster_kernels())
            return *k;
        break;
    case VectorLevel::k_scalar:
        break;
    }
    return scalar_raster_kernels();
}

} // namespace win::d3d8_detail

// The 0x8888 pixel steps in vector lanes, the untextured vertex-colour span and the bilinear
// textured steps, written once for the SSE2 and AVX2 forms, which include it after choosing their
// target; the pixels past the last whole vector take the scalar step. The lanes give the scalar
// step's bits: every product wraps in 32 bits as the scalar one does, and the blend's three
// quotients, each of a sum below 2^24 by a combined alpha of 1 to 256, come exact from a
// single-precision division, whose rounding error stays below the 1 / c that separates n / c from
// the next whole number.
#pragma once

#include "framework/rasterizer/pixels_32.h"

#include <cstdint>

namespace Lumo::lanes_8888 {

// Blend8888::over lane by lane; lanes whose alpha is above 240 give numbers that are not used.
template <class V>
typename V::R over_8888(typename V::R sr, typename V::R sg, typename V::R sb, typename V::R alpha,
                        typename V::R dest) {
    using R = typename V::R;
    const R full = V::set32(256);
    const R da = V::template srl32<24>(dest);
    const R keep = V::sub32(full, alpha);
    const R combined = V::sub32(full, V::template srl32<8>(V::mullo32(keep, V::sub32(full, da))));
    const R dr = V::and_(V::template srl32<8>(V::mullo32(V::and_(dest, V::set32(0xFF0000)), da)),
                         V::set32(0xFF0000));
    const R dg = V::and_(V::template srl32<8>(V::mullo32(V::and_(dest, V::set32(0xFF00)), da)),
                         V::set32(0xFF00));
    const R db = V::template srl32<8>(V::mullo32(V::and_(dest, V::set32(0xFF)), da));
    const R none = V::cmpeq32(combined, V::zero());
    // A combined alpha of 0 gives a transparent pixel; it divides by 1 on the way.
    const R divisor = V::or_(combined, V::and_(none, V::set32(1)));
    const R low = V::set32(0xFF);
    const R red =
        V::and_(V::divide(V::template srl32<16>(V::add32(V::mullo32(keep, dr), sr)), divisor), low);
    const R green =
        V::and_(V::divide(V::template srl32<8>(V::add32(V::mullo32(keep, dg), sg)), divisor), low);
    const R blue = V::and_(V::divide(V::add32(V::mullo32(keep, db), sb), divisor), low);
    const R out = V::or_(
        V::or_(V::template shl32<24>(V::sub32(combined, V::set32(1))), V::template shl32<16>(red)),
        V::or_(V::template shl32<8>(green), blue));
    return V::andnot(none, out);
}

// VertexStep<Blend8888> over a span: start and dcdx are the span's a, r, g, b.
template <class V>
void row_8888(std::uint32_t* pixel, std::int32_t count, const std::uint32_t* start,
              const std::uint32_t* dcdx) {
    using R = typename V::R;
    constexpr std::int32_t width = V::k_width;
    R at[4], step[4];
    for (int k = 0; k < 4; ++k) {
        at[k] = V::ramp32(static_cast<std::int32_t>(start[k]), static_cast<std::int32_t>(dcdx[k]));
        step[k] = V::set32(dcdx[k] * width);
    }
    const R opaque_above = V::set32(0xF00000), drawn_above = V::set32(0x80000);
    std::int32_t i = 0;
    for (; i + width <= count; i += width) {
        const R a = at[0], r = at[1], g = at[2], b = at[3];
        const R dest = V::load(pixel + i);
        const R alpha = V::template srl32<16>(a);
        const R g8 = V::template srl32<8>(g), b16 = V::template srl32<16>(b);
        const R blended =
            over_8888<V>(V::and_(V::mullo32(r, alpha), V::set32(0xFF000000u)),
                         V::and_(V::mullo32(g8, alpha), V::set32(0xFF0000)),
                         V::and_(V::mullo32(b16, alpha), V::set32(0xFF00)), alpha, dest);
        const R solid =
            V::or_(V::or_(V::and_(r, V::set32(0xFF0000)), V::and_(g8, V::set32(0xFF00))),
                   V::or_(V::and_(b16, V::set32(0xFF)), V::set32(0xFF000000u)));
        const R drawn = V::select(V::above(a, opaque_above), solid, blended);
        V::store(pixel + i, V::select(V::above(a, drawn_above), drawn, dest));
        for (int k = 0; k < 4; ++k)
            at[k] = V::add32(at[k], step[k]);
    }
    std::uint32_t values[4];
    for (int k = 0; k < 4; ++k)
        values[k] = start[k] + static_cast<std::uint32_t>(i) * dcdx[k];
    const pixels_32::VertexStep<pixels_32::Blend8888> scalar;
    for (; i < count; ++i) {
        scalar(pixel[i], values);
        for (int k = 0; k < 4; ++k)
            values[k] += dcdx[k];
    }
}

// tint_channels lane by lane.
template <class V>
typename V::R tint(typename V::R c, typename V::R fr, typename V::R fg, typename V::R fb) {
    using R = typename V::R;
    auto channel = [&](std::uint32_t mask, R factor) {
        const R m = V::set32(mask);
        return V::and_(V::template srl32<8>(V::mullo32(V::and_(c, m), factor)), m);
    };
    return V::or_(V::or_(channel(0xFF0000, fr), channel(0xFF00, fg)), channel(0xFF, fb));
}

// TextureStep<Blend8888, true, TextureAlpha, M> over n pixels whose bilinear texels are fetched:
// start and dcdx hold the colour attributes a, r, g, b at the first pixel and their steps, read
// only with vertex colours.
template <class V, bool TextureAlpha, pixels_32::Modulation M>
void texel_row(std::uint32_t* pixel, std::int32_t n, const std::uint32_t* texels,
               const std::uint32_t* start, const std::uint32_t* dcdx, const RasterColor& color) {
    using R = typename V::R;
    using pixels_32::Modulation;
    using pixels_32::u32;
    constexpr std::int32_t width = V::k_width;
    constexpr bool vertex = M == Modulation::vertex || M == Modulation::both;
    R at[4] = {V::zero(), V::zero(), V::zero(), V::zero()}, step[4] = {at[0], at[0], at[0], at[0]};
    if constexpr (vertex)
        for (int k = 0; k < 4; ++k) {
            at[k] =
                V::ramp32(static_cast<std::int32_t>(start[k]), static_cast<std::int32_t>(dcdx[k]));
            step[k] = V::set32(dcdx[k] * width);
        }
    const R global[4] = {V::set32(u32(color.alpha)), V::set32(u32(color.red)),
                         V::set32(u32(color.green)), V::set32(u32(color.blue))};
    std::int32_t i = 0;
    for (; i + width <= n; i += width) {
        const R t = V::load(texels + i);
        const R dest = V::load(pixel + i);
        R alpha = TextureAlpha ? V::template srl32<24>(t) : V::set32(255);
        R c = t;
        if constexpr (M != Modulation::none) {
            R f[4];
            for (int k = 0; k < 4; ++k) {
                if constexpr (M == Modulation::global)
                    f[k] = global[k];
                else if constexpr (M == Modulation::vertex)
                    f[k] = V::template srl32<16>(at[k]);
                else
                    f[k] = V::template srl32<24>(V::mullo32(global[k], at[k]));
            }
            alpha = V::template srl32<8>(V::mullo32(alpha, f[0]));
            c = tint<V>(tint<V>(t, f[1], f[2], f[3]), f[0], f[0], f[0]);
        }
        // The premultiplied colour over the pixel, below alpha 240.
        const R blended =
            over_8888<V>(V::template shl32<8>(V::and_(c, V::set32(0xFF0000))),
                         V::template shl32<8>(V::and_(c, V::set32(0xFF00))),
                         V::template shl32<8>(V::and_(c, V::set32(0xFF))), alpha, dest);
        R out =
            V::select(V::above(alpha, V::set32(239)), V::or_(c, V::set32(0xFF000000u)), blended);
        if constexpr (TextureAlpha)
            out = V::select(V::above(V::template srl32<24>(t), V::set32(8)), out, dest);
        V::store(pixel + i, out);
        if constexpr (vertex)
            for (int k = 0; k < 4; ++k)
                at[k] = V::add32(at[k], step[k]);
    }
    std::uint32_t values[4] = {};
    if constexpr (vertex)
        for (int k = 0; k < 4; ++k)
            values[k] = start[k] + static_cast<std::uint32_t>(i) * dcdx[k];
    const pixels_32::TextureStep<pixels_32::Blend8888, true, TextureAlpha, M> scalar{&color};
    for (; i < n; ++i) {
        scalar(pixel[i], values, texels[i]);
        if constexpr (vertex)
            for (int k = 0; k < 4; ++k)
                values[k] += dcdx[k];
    }
}

} // namespace Lumo::lanes_8888

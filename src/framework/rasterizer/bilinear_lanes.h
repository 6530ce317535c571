// The bilinear row over a vector type of 32-bit lanes, written once for the SSE2 and AVX2 forms,
// which include it after choosing their target. V gives the lane operations; every product here
// is below 2^32, so a low-half multiplication is the whole product and the lanes keep the
// scalar fetch's bits.
#pragma once

#include "framework/rasterizer/raster_records.h"
#include "framework/rasterizer/texel_fetch.h"

#include <cstdint>

namespace Lumo::bilinear_lanes {

// The four taps' texels lane by lane, each through the bounded read. Measured against AVX2's
// masked gather, the plain loads were as fast, and they are the faster on processors whose gather
// is slow.
template <class V>
typename V::R taps(const RasterTexture& texture, typename V::R index) {
    alignas(32) std::uint32_t at[V::k_lanes];
    V::store(at, index);
    for (std::uint32_t& a : at)
        a = texel_at(texture, a);
    return V::load(at);
}

template <class V>
void row(const RasterTexture& texture, std::uint32_t u, std::uint32_t v, std::uint32_t du,
         std::uint32_t dv, std::int32_t n, std::uint32_t* out) {
    using R = typename V::R;
    constexpr std::int32_t width_in_lanes = V::k_lanes;
    // Half a texel back, as the fetch does.
    R uu = V::add(V::set(u - 0x8000u), V::mul(V::lanes(), V::set(du)));
    R vv = V::add(V::set(v - 0x8000u), V::mul(V::lanes(), V::set(dv)));
    const R du_step = V::set(du * width_in_lanes), dv_step = V::set(dv * width_in_lanes);
    const R width = V::set(static_cast<std::uint32_t>(texture.width));
    const R one = V::set(1), fraction = V::set(0xFFFE), whole = V::set(0x10000);
    const R rb_mask = V::set(0xFF00FF), g_mask = V::set(0xFF00);
    const R offsets[4] = {V::set(0), one, width, V::add(width, one)};
    std::int32_t i = 0;
    for (; i + width_in_lanes <= n; i += width_in_lanes) {
        const R index = V::add(V::mul(V::srai16(vv), width), V::srai16(uu));
        const R wu = V::add(V::and_(uu, fraction), one);
        const R wv = V::add(V::and_(vv, fraction), one);
        const R iu = V::sub(whole, wu), iv = V::sub(whole, wv);
        const R area[4] = {
            V::template srli<16>(V::mul(iu, iv)), V::template srli<16>(V::mul(wu, iv)),
            V::template srli<16>(V::mul(iu, wv)), V::template srli<16>(V::mul(wu, wv))};
        R rb = V::set(0), g = V::set(0), weights = V::set(0);
        for (int k = 0; k < 4; ++k) {
            const R t = taps<V>(texture, V::add(index, offsets[k]));
            const R w = V::template srli<16>(V::mul(V::template srli<24>(t), area[k]));
            // Red and blue share a product: the weights sum to at most 254.
            rb = V::add(rb, V::mul(V::and_(t, rb_mask), w));
            g = V::add(g, V::mul(V::and_(t, g_mask), w));
            weights = V::add(weights, w);
        }
        V::store(out + i, V::or_(V::template slli<24>(weights),
                                 V::or_(V::and_(V::template srli<8>(rb), rb_mask),
                                        V::and_(V::template srli<8>(g), g_mask))));
        uu = V::add(uu, du_step);
        vv = V::add(vv, dv_step);
    }
    for (; i < n; ++i)
        out[i] = fetch_bilinear(static_cast<std::int32_t>(u + static_cast<std::uint32_t>(i) * du),
                                static_cast<std::int32_t>(v + static_cast<std::uint32_t>(i) * dv),
                                texture);
}

} // namespace Lumo::bilinear_lanes

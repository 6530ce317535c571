// The bilinear row and the opaque nearest row over a vector type of 32-bit lanes, written once for
// the SSE2 and AVX2 forms, which include it after choosing their target. V gives the lane
// operations. Every bilinear weight is below 2^16 and every product of two of them is taken
// >> 16, which is what a 16-bit high multiplication gives; the channel sums stay below 2^16 (the
// weights sum to at most 254), so 16-bit lanes hold them whole and the lanes keep the scalar
// fetch's bits.
#pragma once

#include "framework/rasterizer/raster_records.h"
#include "framework/rasterizer/texel_fetch.h"

#include <algorithm>
#include <cstdint>

namespace Lumo::bilinear_lanes {

// The four taps round each lane's index, t[0] to t[3] the texels at index, index + 1,
// index + width and index + width + 1, each through the bounded read. Measured against AVX2's
// masked gather, plain loads were as fast, and they are the faster on processors whose gather is
// slow.
template <class V>
void bounded_taps(const RasterTexture& texture, typename V::R index, typename V::R* t) {
    alignas(32) std::uint32_t at[V::k_width];
    alignas(32) std::uint32_t tap[4][V::k_width];
    V::store(at, index);
    const auto width = static_cast<std::uint32_t>(texture.width);
    for (std::int32_t i = 0; i < V::k_width; ++i) {
        tap[0][i] = texel_at(texture, at[i]);
        tap[1][i] = texel_at(texture, at[i] + 1);
        tap[2][i] = texel_at(texture, at[i] + width);
        tap[3][i] = texel_at(texture, at[i] + width + 1);
    }
    for (int k = 0; k < 4; ++k)
        t[k] = V::load(tap[k]);
}

// The taps where every lane's four lie inside the texture: each pair side by side in one load.
template <class V>
void inner_taps(const RasterTexture& texture, typename V::R index, typename V::R* t) {
    using R = typename V::R;
    R first, second;
    V::pairs32(texture.bits, index, first, second);
    V::split_pairs(first, second, t[0], t[1]);
    V::pairs32(texture.bits, V::add32(index, V::set32(static_cast<std::uint32_t>(texture.width))),
               first, second);
    V::split_pairs(first, second, t[2], t[3]);
}

template <class V>
void row(const RasterTexture& texture, std::uint32_t u, std::uint32_t v, std::uint32_t du,
         std::uint32_t dv, std::int32_t n, std::uint32_t* out) {
    using R = typename V::R;
    constexpr std::int32_t width_in_lanes = V::k_width;
    // Half a texel back, as the fetch does.
    R uu = V::ramp32(static_cast<std::int32_t>(u - 0x8000u), static_cast<std::int32_t>(du));
    R vv = V::ramp32(static_cast<std::int32_t>(v - 0x8000u), static_cast<std::int32_t>(dv));
    const R du_step = V::set32(du * width_in_lanes), dv_step = V::set32(dv * width_in_lanes);
    const auto width = static_cast<std::uint32_t>(texture.width);
    const auto size = static_cast<std::uint32_t>(texture.size);
    const R wide = V::set32(width);
    const R one = V::set32(1), fraction = V::set32(0xFFFE), whole = V::set32(0x10000);
    const R colour = V::set32(0xFFFFFF);
    // The last index whose four taps all lie inside; none when the texture is a row or a column
    // of texels too few.
    const bool any_inner = size >= width + 2;
    const R inner_limit = V::set32(any_inner ? size - width - 2 : 0);
    std::int32_t i = 0;
    for (; i + width_in_lanes <= n; i += width_in_lanes) {
        const R index =
            V::add32(V::mullo32(V::template sar32<16>(vv), wide), V::template sar32<16>(uu));
        R t[4];
        if (any_inner && V::none(V::above(index, inner_limit)))
            inner_taps<V>(texture, index, t);
        else
            bounded_taps<V>(texture, index, t);
        const R wu = V::add32(V::and_(uu, fraction), one);
        const R wv = V::add32(V::and_(vv, fraction), one);
        const R iu = V::sub32(whole, wu), iv = V::sub32(whole, wv);
        const R area[4] = {V::mulhi(iu, iv), V::mulhi(wu, iv), V::mulhi(iu, wv), V::mulhi(wu, wv)};
        R low = V::zero(), high = V::zero(), weights = V::zero();
        for (int k = 0; k < 4; ++k) {
            const R w = V::mulhi(V::template srl32<24>(t[k]), area[k]);
            weights = V::add32(weights, w);
            // The weight in both halves of its lane, then in each 16-bit channel of its pixel.
            const R w2 = V::or_(w, V::template shl32<16>(w));
            low = V::add16(low, V::mullo(V::lo(t[k]), V::unpacklo32(w2, w2)));
            high = V::add16(high, V::mullo(V::hi(t[k]), V::unpackhi32(w2, w2)));
        }
        const R channels = V::pack(V::srl8(low), V::srl8(high));
        V::store(out + i, V::or_(V::and_(channels, colour), V::template shl32<24>(weights)));
        uu = V::add32(uu, du_step);
        vv = V::add32(vv, dv_step);
    }
    for (; i < n; ++i)
        out[i] = fetch_bilinear(static_cast<std::int32_t>(u + static_cast<std::uint32_t>(i) * du),
                                static_cast<std::int32_t>(v + static_cast<std::uint32_t>(i) * dv),
                                texture);
}

// pixel[i] = fetch_nearest(u + i · du, v + i · dv) | 0xFF000000 for i below n. A vector whose
// indices all lie inside the texture loads its texels by index (eight loads: the gather
// instruction measured slower), or permutes one load where they lie within a vector's width of
// one another; the others, and the texels past the end read by a last vector whose stores are
// masked, go through the bounded read.
template <class V>
void opaque_nearest_row(const RasterTexture& texture, std::uint32_t u, std::uint32_t v,
                        std::uint32_t du, std::uint32_t dv, std::int32_t n, std::uint32_t* pixel) {
    using R = typename V::R;
    constexpr std::int32_t width_in_lanes = V::k_width;
    R uu = V::ramp32(static_cast<std::int32_t>(u), static_cast<std::int32_t>(du));
    R vv = V::ramp32(static_cast<std::int32_t>(v), static_cast<std::int32_t>(dv));
    const R du_step = V::set32(du * width_in_lanes), dv_step = V::set32(dv * width_in_lanes);
    const R wide = V::set32(static_cast<std::uint32_t>(texture.width));
    const auto size = static_cast<std::uint32_t>(texture.size);
    const R last = V::set32(size - 1);
    const R opaque = V::set32(0xFF000000u);
    auto texels = [&]() {
        // Unsigned shifts, as the fetch takes u and v.
        const R index =
            V::add32(V::mullo32(V::template srl32<16>(vv), wide), V::template srl32<16>(uu));
        if (size != 0 && V::none(V::above(index, last))) {
            if constexpr (V::k_permutes) {
                // Magnified, a vector's texels most often lie within a vector's width of its
                // first or its last: one load, permuted into place.
                const std::uint32_t left = std::min(static_cast<std::uint32_t>(V::first32(index)),
                                                    static_cast<std::uint32_t>(V::last32(index)));
                const R offset = V::sub32(index, V::set32(left));
                if (left + width_in_lanes <= size &&
                    V::none(V::above(offset, V::set32(width_in_lanes - 1))))
                    return V::or_(V::permute32(V::load(texture.bits + left), offset), opaque);
            }
            return V::or_(V::gather32(texture.bits, index), opaque);
        }
        alignas(32) std::uint32_t at[V::k_width];
        V::store(at, index);
        for (std::uint32_t& t : at)
            t = texel_at(texture, t);
        return V::or_(V::load(at), opaque);
    };
    std::int32_t i = 0;
    for (; i + width_in_lanes <= n; i += width_in_lanes) {
        V::store(pixel + i, texels());
        uu = V::add32(uu, du_step);
        vv = V::add32(vv, dv_step);
    }
    if constexpr (V::k_masks) {
        if (i < n)
            V::store_first(pixel + i, V::first_lanes(n - i), texels());
    } else {
        for (; i < n; ++i)
            pixel[i] =
                fetch_nearest(static_cast<std::int32_t>(u + static_cast<std::uint32_t>(i) * du),
                              static_cast<std::int32_t>(v + static_cast<std::uint32_t>(i) * dv),
                              texture) |
                0xFF000000u;
    }
}

} // namespace Lumo::bilinear_lanes

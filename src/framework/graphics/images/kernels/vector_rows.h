// The vector rows, written once over a lane set V (SSE2 or AVX2 registers and their
// operations) and instantiated by each level's source file. Colour channels are worked in 16-bit
// lanes, two per byte of the pixel; each row gives exactly the bytes of the scalar form, and
// where a formula only shortens on an opaque destination, vectors with a destination pixel that
// is not opaque are done pixel by pixel in the scalar form.
#pragma once

#include "framework/graphics/images/kernels/scalar_pixels.h"

#include <cstdint>

namespace Lumo::pixel_kernels {
namespace {

template <class V>
struct VectorRows {
    using R = typename V::R;
    static constexpr std::int32_t k_width = V::k_width;

    // Whole vectors through vec(d, s), the tail through one(d, s).
    template <class Vec, class One>
    static void each(std::uint32_t* d, const std::uint32_t* s, std::int32_t n, Vec&& vec,
                     One&& one) {
        std::int32_t i = 0;
        for (; i + k_width <= n; i += k_width)
            V::store(d + i, vec(V::load(d + i), V::load(s + i), d + i, s + i));
        for (; i < n; ++i)
            d[i] = one(d[i], s[i]);
    }

    template <class One>
    static R scalar_vector(const std::uint32_t* d, const std::uint32_t* s, One&& one) {
        alignas(32) std::uint32_t out[k_width];
        for (std::int32_t j = 0; j < k_width; ++j)
            out[j] = one(d[j], s[j]);
        return V::load(out);
    }

    // Blue keeps only the high byte of each product: its two products are shifted on their own.
    static R blue_apart() { return V::lanes(0xFF00, 0xFFFF, 0xFFFF, 0xFFFF); }

    static R blend_opaque_half(R d, R s) {
        const R a = V::alpha16(s);
        const R v = V::sub16(V::set16(256), a);
        const R keep = blue_apart();
        return V::srl8(V::add16(V::and_(V::mullo(d, v), keep), V::and_(V::mullo(s, a), keep)));
    }

    static R blend_opaque_vector(R d, R s) {
        return V::or_(
            V::pack(blend_opaque_half(V::lo(d), V::lo(s)), blend_opaque_half(V::hi(d), V::hi(s))),
            V::set32(0xFF000000));
    }

    static void blend_opaque(std::uint32_t* d, const std::uint32_t* s, std::int32_t n) {
        each(
            d, s, n,
            [&](R dv, R sv, const std::uint32_t*, const std::uint32_t*) {
                return blend_opaque_vector(dv, sv);
            },
            scalar::blend_opaque);
    }

    static void blend(std::uint32_t* d, const std::uint32_t* s, std::int32_t n) {
        // Over an opaque destination the blend's weights are a and 256 - a.
        each(
            d, s, n,
            [&](R dv, R sv, const std::uint32_t* dp, const std::uint32_t* sp) {
                if (V::opaque(dv))
                    return blend_opaque_vector(dv, sv);
                return scalar_vector(dp, sp, scalar::blend);
            },
            scalar::blend);
    }

    // floor((256 x + p c) / 65536) for each lane of x (below 65281) and p, c (the product p c
    // below 2^24), in 16-bit lanes: the high halves plus the carry of the low ones.
    static R high_sum(R x, R p, R c) {
        const R low = V::mullo(p, c);
        const R carry = V::srl8(V::add16(V::and_(x, V::set16(0xFF)), V::srl8(low)));
        return V::add16(V::add16(V::srl8(x), V::mulhi(p, c)), carry);
    }

    struct TintLanes {
        R colour; // blue, green, red factors
        R grey;   // the red factor in every lane
        R alpha;  // the colour's alpha in every lane
        bool is_grey;
    };

    static R tint_half(R d, R s, const TintLanes& t) {
        const R x = V::mullo(V::alpha16(s), t.alpha);
        // x / 255 exactly for x up to 65534.
        const R a = V::srl8(V::add16(V::add16(x, V::set16(1)), V::srl8(x)));
        const R v = V::sub16(V::set16(256), a);
        const R pd = V::mullo(d, v);
        const R ps = V::mullo(s, a);
        if (!t.is_grey) {
            // Red and green carry their low products into the result, blue does not.
            const R carry_lanes = V::lanes(0, 0xFFFF, 0xFFFF, 0);
            const R low = V::mullo(ps, t.colour);
            const R carry =
                V::and_(V::srl8(V::add16(V::and_(pd, V::set16(0xFF)), V::srl8(low))), carry_lanes);
            return V::and_(V::add16(V::add16(V::srl8(pd), V::mulhi(ps, t.colour)), carry),
                           V::set16(0xFF));
        }
        const R green = high_sum(pd, ps, t.grey);
        const R keep = blue_apart();
        const R q = V::mullo(V::srl8(V::mullo(s, t.grey)), a);
        const R red_blue = V::srl8(V::add16(V::and_(pd, keep), V::and_(q, keep)));
        const R green_lane = V::lanes(0, 0xFFFF, 0, 0);
        return V::and_(V::or_(V::and_(green, green_lane), V::andnot(green_lane, red_blue)),
                       V::set16(0xFF));
    }

    static void tint(std::uint32_t* d, const std::uint32_t* s, std::int32_t n, const Tint& t) {
        const TintLanes lanes{V::lanes(static_cast<std::uint16_t>(t.blue),
                                       static_cast<std::uint16_t>(t.green),
                                       static_cast<std::uint16_t>(t.red), 0),
                              V::set16(static_cast<std::uint16_t>(t.red)),
                              V::set16(static_cast<std::uint16_t>(t.alpha)), t.grey};
        auto one = [&t](std::uint32_t dp, std::uint32_t sp) { return scalar::tint(dp, sp, t); };
        each(
            d, s, n,
            [&](R dv, R sv, const std::uint32_t* dp, const std::uint32_t* sp) {
                if (!V::opaque(dv))
                    return scalar_vector(dp, sp, one);
                return V::or_(V::pack(tint_half(V::lo(dv), V::lo(sv), lanes),
                                      tint_half(V::hi(dv), V::hi(sv), lanes)),
                              V::set32(0xFF000000));
            },
            one);
    }

    // Saturating adds of the colour bytes; the destination's alpha byte gets 0 added.
    static void add(std::uint32_t* d, const std::uint32_t* s, std::int32_t n) {
        each(
            d, s, n,
            [&](R dv, R sv, const std::uint32_t*, const std::uint32_t*) {
                return V::adds8(dv, V::and_(sv, V::set32(0x00FFFFFF)));
            },
            scalar::add);
    }

    template <class Weigh>
    static R add_weighed(R dv, R sv, Weigh&& weigh) {
        const R c = V::pack(weigh(V::lo(sv)), weigh(V::hi(sv)));
        return V::adds8(dv, V::and_(c, V::set32(0x00FFFFFF)));
    }

    static void add_alpha(std::uint32_t* d, const std::uint32_t* s, std::int32_t n) {
        each(
            d, s, n,
            [&](R dv, R sv, const std::uint32_t*, const std::uint32_t*) {
                return add_weighed(dv, sv,
                                   [&](R h) { return V::srl8(V::mullo(h, V::alpha16(h))); });
            },
            scalar::add_alpha);
    }

    static R k_lanes(const std::uint32_t* k) {
        return V::lanes(static_cast<std::uint16_t>(k[2]), static_cast<std::uint16_t>(k[1]),
                        static_cast<std::uint16_t>(k[0]), 0);
    }

    static void add_tint(std::uint32_t* d, const std::uint32_t* s, std::int32_t n,
                         const std::uint32_t* k) {
        const R factors = k_lanes(k);
        each(
            d, s, n,
            [&](R dv, R sv, const std::uint32_t*, const std::uint32_t*) {
                return add_weighed(dv, sv, [&](R h) { return V::srl8(V::mullo(h, factors)); });
            },
            [k](std::uint32_t dp, std::uint32_t sp) { return scalar::add_tint(dp, sp, k); });
    }

    static void add_tint_alpha(std::uint32_t* d, const std::uint32_t* s, std::int32_t n,
                               const std::uint32_t* k) {
        const R factors = k_lanes(k);
        each(
            d, s, n,
            [&](R dv, R sv, const std::uint32_t*, const std::uint32_t*) {
                return add_weighed(dv, sv, [&](R h) {
                    return V::srl8(V::mullo(V::srl8(V::mullo(h, factors)), V::alpha16(h)));
                });
            },
            [k](std::uint32_t dp, std::uint32_t sp) { return scalar::add_tint_alpha(dp, sp, k); });
    }

    static void fill(std::uint32_t* d, std::int32_t n, std::uint32_t word, std::uint32_t a) {
        // Over an opaque destination the weights are a and 256 - a, the products summed.
        const R source = V::mullo(V::lo(V::set32(word)), V::set16(static_cast<std::uint16_t>(a)));
        const R keep = V::set16(static_cast<std::uint16_t>(256 - a));
        std::int32_t i = 0;
        for (; i + k_width <= n; i += k_width) {
            const R dv = V::load(d + i);
            if (!V::opaque(dv)) {
                for (std::int32_t j = i; j < i + k_width; ++j)
                    d[j] = scalar::fill(d[j], word, a);
                continue;
            }
            const R low = V::srl8(V::add16(V::mullo(V::lo(dv), keep), source));
            const R high = V::srl8(V::add16(V::mullo(V::hi(dv), keep), source));
            V::store(d + i, V::or_(V::pack(low, high), V::set32(0xFF000000)));
        }
        for (; i < n; ++i)
            d[i] = scalar::fill(d[i], word, a);
    }

    static void accumulate(std::uint32_t* to, const std::uint32_t* from, std::int32_t n,
                           std::uint32_t weight) {
        const R w = V::set32(weight);
        std::int32_t i = 0;
        for (; i + k_width <= n; i += k_width)
            V::store(to + i, V::add32(V::load(to + i), V::mul32(V::load(from + i), w)));
        for (; i < n; ++i)
            to[i] += from[i] * weight;
    }

    // Four pixels at a time: each pixel's channels weighed against its two 16-bit weights.
    static void weigh_pairs(std::uint32_t* to, const std::uint32_t* a, const std::uint32_t* b,
                            const std::uint32_t* weights, std::int32_t n) {
        std::int32_t i = 0;
        for (; i + 4 <= n; i += 4)
            V::weigh_four(to + 4 * i, a + i, b + i, weights + i);
        for (; i < n; ++i)
            scalar::weigh_pair(to + 4 * i, a[i], b[i], weights[i]);
    }

    static Kernels table() {
        return Kernels{blend_opaque, blend,          tint, add,        add_alpha,
                       add_tint,     add_tint_alpha, fill, accumulate, weigh_pairs};
    }
};

} // namespace
} // namespace Lumo::pixel_kernels

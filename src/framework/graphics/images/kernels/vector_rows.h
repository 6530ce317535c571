// The vector rows, written once over a lane set V (SSE2 or AVX2 registers and their
// operations) and instantiated by each level's source file. Colour channels are worked in 16-bit
// lanes, two per byte of the pixel; each row gives exactly the bytes of the scalar form, and
// where a formula only shortens on an opaque destination, vectors with a destination pixel that
// is not opaque are done pixel by pixel in the scalar form.
#pragma once

#include "framework/graphics/images/kernels/scalar_pixels.h"

#include <immintrin.h>

#include <cstdint>

namespace Lumo::pixel_kernels {
namespace {

// 32-bit lanes with the operators of std::uint32_t, wrapping alike: the surface routines written
// over a word type run on it lane by lane and give their scalar bits.
template <class V>
struct Lanes32 {
    typename V::R v;

    Lanes32(typename V::R x) : v(x) {}
    Lanes32(std::uint32_t x) : v(V::set32(x)) {}

    friend Lanes32 operator&(Lanes32 a, Lanes32 b) { return V::and_(a.v, b.v); }
    friend Lanes32 operator|(Lanes32 a, Lanes32 b) { return V::or_(a.v, b.v); }
    friend Lanes32 operator+(Lanes32 a, Lanes32 b) { return V::add32(a.v, b.v); }
    friend Lanes32 operator-(Lanes32 a, Lanes32 b) { return V::sub32(a.v, b.v); }
    friend Lanes32 operator*(Lanes32 a, Lanes32 b) { return V::mullo32(a.v, b.v); }
    friend Lanes32 operator>>(Lanes32 a, int k) { return V::srl32_by(a.v, k); }
    friend Lanes32 operator<<(Lanes32 a, int k) { return V::shl32_by(a.v, k); }
};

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

    // Over a transparent destination the blend's weights are 255 for the source and 1 for the
    // destination, and its alpha is the source's; source alpha 0 leaves the pixel alone.
    static R blend_over_transparent_vector(R d, R s) {
        const R weight = V::set32(255);
        auto channels = [&](std::uint32_t mask) {
            const R m = V::set32(mask);
            const R sum = V::add32(V::template srl32<8>(V::and_(d, m)),
                                   V::template srl32<8>(V::mullo32(V::and_(s, m), weight)));
            return V::and_(sum, m);
        };
        const R alpha = V::set32(0xFF000000u);
        const R mixed =
            V::or_(V::and_(s, alpha), V::or_(channels(0x00FF00FFu), channels(0x0000FF00u)));
        return pick(V::cmpeq32(V::and_(s, alpha), V::zero()), d, mixed);
    }

    static void blend(std::uint32_t* d, const std::uint32_t* s, std::int32_t n) {
        // Over an opaque destination the blend's weights are a and 256 - a.
        each(
            d, s, n,
            [&](R dv, R sv, const std::uint32_t* dp, const std::uint32_t* sp) {
                if (V::opaque(dv))
                    return blend_opaque_vector(dv, sv);
                if (V::transparent(dv))
                    return blend_over_transparent_vector(dv, sv);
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

    // The channels weighed where they lie, without widening: blue and red in the low bytes of
    // the 16-bit lanes, green in the low byte of the low lane once shifted down; their products
    // with the alpha keep the high bytes, which are the channels' places.
    static void add_alpha(std::uint32_t* d, const std::uint32_t* s, std::int32_t n) {
        const R red_blue = V::set32(0x00FF00FFu);
        const R green = V::set32(0x0000FF00u);
        each(
            d, s, n,
            [&](R dv, R sv, const std::uint32_t*, const std::uint32_t*) {
                const R a = V::alpha_pairs(sv);
                const R outer = V::srl8(V::mullo(V::and_(sv, red_blue), a));
                const R middle = V::and_(V::mullo(V::srl8(sv), a), green);
                return V::adds8(dv, V::or_(outer, middle));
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

    static void colour_and_grey(std::uint32_t* colour, std::uint32_t* grey, const std::uint32_t* s,
                                std::int32_t n, std::uint32_t alpha) {
        // sum / 3 for every sum up to 765 is the high half of its 16-bit product with 21846;
        // the sums fill the low half of each word, the high halves stay 0.
        const R third = V::set32(21846);
        const R opaque = V::set32(0xFF000000u);
        const R set = V::set32(alpha);
        std::int32_t i = 0;
        for (; i + k_width <= n; i += k_width) {
            const R p = V::load(s + i);
            const R level = V::mulhi(channel_sums(p), third);
            V::store(colour + i, V::or_(p, set));
            V::store(grey + i, V::or_(opaque, spread_level(level)));
        }
        scalar::colour_and_grey_row(colour + i, grey + i, s + i, n - i, alpha);
    }

    // Eight lanes are AVX2's, which multiplies bytes and shuffles them: fewer steps than SSE2's
    // shifts and masks for the same values.
    static constexpr bool k_byte_steps = k_width == 8;

    // Each pixel's red + green + blue in the low half of its word, the high half 0.
    static R channel_sums(R p) {
        if constexpr (k_byte_steps) {
            // Bytes weighed 1, 1, 1 and 0, summed in pairs, and the pairs summed.
            return _mm256_madd_epi16(_mm256_maddubs_epi16(p, V::set32(0x00010101u)),
                                     V::set32(0x00010001u));
        } else {
            const R byte = V::set32(0xFF);
            return V::add32(V::add32(V::and_(p, byte), V::and_(V::template srl32<8>(p), byte)),
                            V::and_(V::template srl32<16>(p), byte));
        }
    }

    // A level below 256 in each word into its three low bytes, the top byte 0.
    static R spread_level(R level) {
        if constexpr (k_byte_steps) {
            // Each word's lowest byte (at 0, 4, 8, 12 of its 128-bit half) thrice, then a zero.
            const R lowest =
                _mm256_setr_epi32(static_cast<int>(0x80000000u), static_cast<int>(0x80040404u),
                                  static_cast<int>(0x80080808u), static_cast<int>(0x800C0C0Cu),
                                  static_cast<int>(0x80000000u), static_cast<int>(0x80040404u),
                                  static_cast<int>(0x80080808u), static_cast<int>(0x800C0C0Cu));
            return _mm256_shuffle_epi8(level, lowest);
        } else {
            return V::or_(level, V::or_(V::template shl32<8>(level), V::template shl32<16>(level)));
        }
    }

    // The scalar row's two channels a word, in 16-bit lanes: blue and red in the low bytes,
    // green shifted down, each weighed by the pixel's alpha in both halves; the grey pixel's
    // alpha kept.
    static void colour_over_grey(std::uint32_t* grey, const std::uint32_t* colour,
                                 const std::uint32_t* alpha, std::int32_t n) {
        const R low = V::set32(0x00FF00FFu);
        const R green_byte = V::set32(0x0000FF00u);
        const R full = V::set16(255);
        const R top = V::set32(0xFF000000u);
        std::int32_t i = 0;
        for (; i + k_width <= n; i += k_width) {
            const R w = V::load(alpha + i);
            // The region's inside and outside, whole vectors of one alpha, in one step each.
            if (V::transparent(w))
                continue;
            const R c = V::load(colour + i);
            if (V::opaque(w)) {
                V::store(grey + i, c);
                continue;
            }
            const R g = V::load(grey + i);
            const R a = V::alpha_pairs(w);
            const R rest = V::sub16(full, a);
            const R red_blue = V::and_(
                V::srl8(V::add16(V::mullo(V::and_(c, low), a), V::mullo(V::and_(g, low), rest))),
                low);
            const R green =
                V::and_(V::add16(V::mullo(V::srl8(c), a), V::mullo(V::srl8(g), rest)), green_byte);
            const R at = V::and_(w, top);
            const R none = V::cmpeq32(at, V::zero());
            const R whole = V::cmpeq32(at, top);
            const R mixed =
                V::or_(V::and_(none, g),
                       V::andnot(none, V::or_(V::or_(red_blue, green), V::and_(g, top))));
            V::store(grey + i, V::or_(V::and_(whole, c), V::andnot(whole, mixed)));
        }
        scalar::colour_over_grey_row(grey + i, colour + i, alpha + i, n - i);
    }

    // Per pixel, its weight pair's low half in all four lanes (first) and its high half (second),
    // for the pixels of lo() and of hi().
    struct PairWeights {
        R low_first, low_second, high_first, high_second;
    };

    static PairWeights pair_weights(R w) {
        const R low = V::unpacklo32(w, w);
        const R high = V::unpackhi32(w, w);
        return {V::template broadcast16<0>(low), V::template broadcast16<1>(low),
                V::template broadcast16<0>(high), V::template broadcast16<1>(high)};
    }

    static void weigh_pairs(std::uint16_t* to, const std::uint32_t* row, const std::int32_t* first,
                            const std::int32_t* second, const std::uint32_t* weights,
                            std::int32_t n) {
        std::int32_t i = 0;
        for (; i + k_width <= n; i += k_width) {
            const R av = V::gather(row, first + i);
            const R bv = V::gather(row, second + i);
            const PairWeights w = pair_weights(V::load(weights + i));
            V::store16(
                to + 4 * i,
                V::add16(V::mullo(V::lo(av), w.low_first), V::mullo(V::lo(bv), w.low_second)),
                V::add16(V::mullo(V::hi(av), w.high_first), V::mullo(V::hi(bv), w.high_second)));
        }
        for (; i < n; ++i)
            scalar::weigh_pair(to + 4 * i, row[first[i]], row[second[i]], weights[i]);
    }

    // The output of one half: v the four channels found (alpha at most 255), d the destination.
    // An alpha of 0 leaves d as it is through the blend itself; one of 255 weighs the colour by
    // 256, which copies it, while the alpha lane's own formula gives 255.
    static R smooth_half(R d, R v) {
        const R a = V::alpha16(v);
        const R weight = V::sub16(a, V::cmpeq16(a, V::set16(255)));
        const R colour = V::add16(V::srl8(V::mullo(d, V::sub16(V::set16(256), weight))),
                                  V::srl8(V::mullo(v, weight)));
        const R da = V::alpha16(d);
        const R x = V::mullo(V::sub16(V::set16(255), da), a);
        // x / 255 exactly for x up to 65534.
        const R alpha = V::add16(da, V::srl8(V::add16(V::add16(x, V::set16(1)), V::srl8(x))));
        return V::alpha_lane(alpha, colour);
    }

    // floor((w1 h1 + w2 h2) / 65536) for 16-bit lanes: the high halves of the products plus the
    // carry out of their low halves (a saturating sum equals the wrapped one unless it carries).
    static R two_row_sum(R h1, R w1, R h2, R w2) {
        const R low1 = V::mullo(h1, w1);
        const R low2 = V::mullo(h2, w2);
        const R no_carry = V::cmpeq16(V::adds16(low1, low2), V::add16(low1, low2));
        const R high = V::add16(V::mulhi(h1, w1), V::mulhi(h2, w2));
        return V::add16(V::add16(high, V::set16(1)), no_carry);
    }

    // With weights summing to at most 256 the sums fit 16 bits split at the byte:
    // sum >> 16 = (sum of w * high byte + (sum of w * low byte >> 8)) >> 8, every term below 65536.
    static constexpr std::int32_t k_most_rows = 16;

    // The pixel smooth_half makes over a transparent one (v its four channels, alpha at most
    // 255) blended from its plain word onto the RGB surface's pixels d as surface_blend_plain
    // blends it: the colour weighed by the alpha (by 256 at 255), premultiplied by alpha + 1
    // over 256, over d's colour kept by 256 - alpha. Each channel's sum stays within its byte.
    static R surface_smooth_half(R d, R v) {
        const R a = V::alpha16(v);
        const R plain = V::srl8(V::mullo(v, V::sub16(a, V::cmpeq16(a, V::set16(255)))));
        const R native = V::srl8(V::mullo(plain, V::add16(a, V::set16(1))));
        const R kept = V::srl8(V::mullo(V::and_(d, colour_lanes()), V::sub16(V::set16(256), a)));
        return V::alpha_lane(a, V::add16(kept, native));
    }

    // count is Count where that is above 0 (so the enlarging stretch's two rows unroll), else
    // given at run time. Surface: the pixels onto the RGB surface (surface_smooth).
    template <std::int32_t Count, bool Surface>
    static std::int32_t smooth_vectors(std::uint32_t* d, const std::uint16_t* const* rows,
                                       const std::uint32_t* weights, std::int32_t count,
                                       std::int32_t n) {
        if (Count > 0)
            count = Count;
        R w[k_most_rows > Count ? k_most_rows : Count];
        for (std::int32_t k = 0; k < count; ++k)
            w[k] = V::set16(static_cast<std::uint16_t>(weights[k]));
        const R low_byte = V::set16(0xFF);
        std::int32_t i = 0;
        for (; i + k_width <= n; i += k_width) {
            R v_low, v_high;
            if (Count == 2) {
                R h1_low, h1_high, h2_low, h2_high;
                V::load16(rows[0] + 4 * i, h1_low, h1_high);
                V::load16(rows[1] + 4 * i, h2_low, h2_high);
                v_low = two_row_sum(h1_low, w[0], h2_low, w[1]);
                v_high = two_row_sum(h1_high, w[0], h2_high, w[1]);
            } else {
                R high_low = V::set16(0), high_high = V::set16(0);
                R low_low = V::set16(0), low_high = V::set16(0);
                for (std::int32_t k = 0; k < count; ++k) {
                    R h_low, h_high;
                    V::load16(rows[k] + 4 * i, h_low, h_high);
                    high_low = V::add16(high_low, V::mullo(V::srl8(h_low), w[k]));
                    high_high = V::add16(high_high, V::mullo(V::srl8(h_high), w[k]));
                    low_low = V::add16(low_low, V::mullo(V::and_(h_low, low_byte), w[k]));
                    low_high = V::add16(low_high, V::mullo(V::and_(h_high, low_byte), w[k]));
                }
                v_low = V::srl8(V::add16(high_low, V::srl8(low_low)));
                v_high = V::srl8(V::add16(high_high, V::srl8(low_high)));
            }
            const R found = V::pack(v_low, v_high);
            if (V::opaque(found)) {
                V::store(d + i, found);
                continue;
            }
            if (V::transparent(found))
                continue;
            const R dv = V::load(d + i);
            if constexpr (Surface) {
                const R out = V::pack(surface_smooth_half(V::lo(dv), v_low),
                                      surface_smooth_half(V::hi(dv), v_high));
                V::store(d + i, pick(V::cmpeq32(V::and_(found, V::set32(0xFF000000)), V::zero()),
                                     dv, out));
                continue;
            }
            V::store(d + i, V::pack(smooth_half(V::lo(dv), v_low), smooth_half(V::hi(dv), v_high)));
        }
        return i;
    }

    template <bool Surface>
    static void smooth_row_with(std::uint32_t* d, const std::uint16_t* const* rows,
                                const std::uint32_t* weights, std::int32_t count, std::int32_t n) {
        constexpr auto scalar_row = Surface ? scalar::surface_smooth_row : scalar::smooth_row;
        std::uint64_t total = 0;
        for (std::int32_t k = 0; k < count; ++k)
            total += weights[k];
        if (total > 256 || count > k_most_rows) {
            scalar_row(d, rows, weights, count, n);
            return;
        }
        if (count == 0)
            return;
        const std::int32_t i = count == 2 ? smooth_vectors<2, Surface>(d, rows, weights, count, n)
                               : count == 1
                                   ? smooth_vectors<1, Surface>(d, rows, weights, count, n)
                                   : smooth_vectors<0, Surface>(d, rows, weights, count, n);
        if (i < n) {
            const std::uint16_t* tail[k_most_rows];
            for (std::int32_t k = 0; k < count; ++k)
                tail[k] = rows[k] + 4 * i;
            scalar_row(d + i, tail, weights, count, n - i);
        }
    }

    // --- The white rotated blit's normal mode, pixel per 32-bit lane.

    // The four texels of each pixel's neighbourhood and its fractions (in the low 16 bits).
    struct Neighbourhood {
        R p[4];
        R fx, fy;
    };

    // The weights of each texel (the fractions' products scaled by its alpha), their sum k and
    // the channel sums of the weighed neighbourhood.
    struct Weighed {
        R w[4];
        R k;
        R red, green, blue;
    };

    static Weighed weigh(const Neighbourhood& n) {
        const R low16 = V::set32(0xFFFF);
        const R gx = V::sub32(V::set32(0x10000), n.fx);
        const R gy = V::sub32(V::set32(0x10000), n.fy);
        // (a · b / 65536 · alpha) >> 16, each product's high half.
        auto weight = [&](R a, R b, R texel) {
            return V::and_(V::mulhi(V::mulhi(a, b), V::template srl32<24>(texel)), low16);
        };
        Weighed s{{weight(gx, gy, n.p[0]), weight(gy, n.fx, n.p[1]), weight(gx, n.fy, n.p[2]),
                   weight(n.fx, n.fy, n.p[3])},
                  V::zero(),
                  V::zero(),
                  V::zero(),
                  V::zero()};
        s.k = V::add32(V::add32(s.w[0], s.w[1]), V::add32(s.w[2], s.w[3]));
        const R byte = V::set32(0xFF);
        // Channel times weight stays below 2^16, so the low product is the whole product.
        auto sum = [&](auto channel) {
            R total = V::mullo(channel(n.p[0]), s.w[0]);
            for (int i = 1; i < 4; ++i)
                total = V::add32(total, V::mullo(channel(n.p[i]), s.w[i]));
            return total;
        };
        s.red = sum([&](R p) { return V::and_(V::template srl32<16>(p), byte); });
        s.green = sum([&](R p) { return V::and_(V::template srl32<8>(p), byte); });
        s.blue = sum([&](R p) { return V::and_(p, byte); });
        return s;
    }

    static R place(R red8, R green8, R blue8) {
        return V::or_(V::or_(V::template shl32<16>(red8), V::template shl32<8>(green8)), blue8);
    }

    // (channel of d times mixed + (total & ~0xFF)) >> 8 for each channel; the top byte 0.
    static R over_channels(R d, R totals[3], R mixed, bool premultiply) {
        const R byte = V::set32(0xFF);
        auto over = [&](R total, R dest) {
            if (premultiply)
                dest = V::template srl32<8>(V::mullo(dest, byte));
            const R sum = V::add32(V::andnot(byte, total), V::mullo(mixed, dest));
            return V::and_(V::template srl32<8>(sum), byte);
        };
        return place(over(totals[0], V::and_(V::template srl32<16>(d), byte)),
                     over(totals[1], V::and_(V::template srl32<8>(d), byte)),
                     over(totals[2], V::and_(d, byte)));
    }

    // The blit over d: the bytes of scalar::rotated_white. Lanes whose weights sum below 251
    // blend into their destination the way an opaque one takes it; with a destination that is
    // not opaque there, the vector is done pixel by pixel instead (false).
    static bool rotated_vector(R& d, const Neighbourhood& n) {
        Weighed s = weigh(n);
        const R covered = V::cmpgt32(s.k, V::set32(250));
        const R empty = V::cmpeq32(s.k, V::zero());
        const R partial = V::andnot(V::or_(covered, empty), V::set32(0xFFFFFFFF));
        const R alpha = V::set32(0xFF000000);
        if (!V::none(partial) && !V::opaque(V::or_(d, V::andnot(partial, alpha))))
            return false;
        const R byte = V::set32(0xFF);
        const R whole = V::or_(alpha, place(V::and_(V::template srl32<8>(s.red), byte),
                                            V::and_(V::template srl32<8>(s.green), byte),
                                            V::and_(V::template srl32<8>(s.blue), byte)));
        // Over an opaque destination: (sum & ~0xFF) + (256 - k) · (channel · 255 >> 8), >> 8.
        R totals[3] = {s.red, s.green, s.blue};
        const R mixed = V::or_(alpha, over_channels(d, totals, V::sub32(V::set32(256), s.k), true));
        d = V::or_(V::or_(V::and_(covered, whole), V::and_(partial, mixed)), V::and_(empty, d));
        return true;
    }

    // The surface's rotated blend (surface_pixels::rotated_32): each channel
    // (d · (256 - k) + (sum & ~0xFF)) >> 8; a neighbourhood of no weight leaves d.
    static bool surface_rotated_vector(R& d, const Neighbourhood& n) {
        Weighed s = weigh(n);
        R totals[3] = {s.red, s.green, s.blue};
        d = pick(V::cmpeq32(s.k, V::zero()), d,
                 over_channels(d, totals, V::sub32(V::set32(256), s.k), false));
        return true;
    }

    // The white rotated and sub-pixel blits on 565 and 555 (surface_pixels::rotated_spread) over
    // the lanes of 16-bit pixels.
    template <surface_pixels::Format F>
    static bool surface16_rotated_vector(R& d, const Neighbourhood& n) {
        const Weighed s = weigh(n);
        const R colour = place(V::template srl32<8>(s.red), V::template srl32<8>(s.green),
                               V::template srl32<8>(s.blue));
        const Lanes32<V> out = surface_pixels::rotated_spread_colour(
            Lanes32<V>(d), Lanes32<V>(colour), Lanes32<V>(s.k), F);
        d = pick(V::cmpeq32(s.k, V::zero()), d, out.v);
        return true;
    }

    // A destination row's pixels in the lanes, 32 or 16 bits a pixel.
    static R load_pixels(const std::uint32_t* d) { return V::load(d); }
    static R load_pixels(const std::uint16_t* d) { return V::load_narrow(d); }
    static void store_pixels(std::uint32_t* d, R v) { V::store(d, v); }
    static void store_pixels(std::uint16_t* d, R v) { V::store_narrow(d, v); }

    // Vectors through blend (false: that vector pixel by pixel), the rest through one.
    template <bool (*Blend)(R&, const Neighbourhood&), auto One, class Pixel>
    static void rotated_with(Pixel* d, const std::uint32_t* source, std::int32_t pitch,
                             const std::int32_t* index, const std::uint32_t* fx,
                             const std::uint32_t* fy, std::int32_t n) {
        alignas(32) std::int32_t at[4][k_width];
        std::int32_t i = 0;
        for (; i + k_width <= n; i += k_width) {
            for (std::int32_t j = 0; j < k_width; ++j) {
                at[0][j] = index[i + j];
                at[1][j] = index[i + j] + 1;
                at[2][j] = index[i + j] + pitch;
                at[3][j] = index[i + j] + pitch + 1;
            }
            Neighbourhood hood{{V::gather(source, at[0]), V::gather(source, at[1]),
                                V::gather(source, at[2]), V::gather(source, at[3])},
                               V::load(fx + i),
                               V::load(fy + i)};
            R dv = load_pixels(d + i);
            if (Blend(dv, hood))
                store_pixels(d + i, dv);
            else
                One(d + i, source, pitch, index + i, fx + i, fy + i, k_width);
        }
        One(d + i, source, pitch, index + i, fx + i, fy + i, n - i);
    }

    template <bool (*Blend)(R&, const Neighbourhood&), auto One, class Pixel>
    static void shifted_with(Pixel* d, const std::uint32_t* source, std::int32_t pitch,
                             std::uint32_t fx, std::uint32_t fy, std::int32_t n) {
        const R fxv = V::set32(fx);
        const R fyv = V::set32(fy);
        std::int32_t i = 0;
        for (; i + k_width <= n; i += k_width) {
            const std::uint32_t* at = source + i;
            Neighbourhood hood{
                {V::load(at), V::load(at + 1), V::load(at + pitch), V::load(at + pitch + 1)},
                fxv,
                fyv};
            R dv = load_pixels(d + i);
            if (Blend(dv, hood))
                store_pixels(d + i, dv);
            else
                One(d + i, at, pitch, fx, fy, k_width);
        }
        One(d + i, source + i, pitch, fx, fy, n - i);
    }

    // --- The display surface's rows: colour lanes only, the top byte 0 but for the blend's.

    static R colour_lanes() { return V::lanes(0xFFFF, 0xFFFF, 0xFFFF, 0); }

    // d in the pixels whose word of keep is all ones, else v.
    static R pick(R keep, R d, R v) { return V::or_(V::and_(keep, d), V::andnot(keep, v)); }

    template <std::uint32_t (*One)(std::uint32_t, std::uint32_t, const SurfaceBlit&), class Vec>
    static void surface_each(std::uint32_t* d, const std::uint32_t* s, std::int32_t n,
                             const SurfaceBlit& b, Vec&& vec) {
        each(
            d, s, n,
            [&](R dv, R sv, const std::uint32_t*, const std::uint32_t*) { return vec(dv, sv); },
            [&b](std::uint32_t dp, std::uint32_t sp) { return One(dp, sp, b); });
    }

    // Each colour lane of d weighed by keep out of 256, packed.
    template <class Keep>
    static R keep_colour(R dv, Keep&& keep) {
        const R colour = colour_lanes();
        return V::pack(V::srl8(V::mullo(V::and_(V::lo(dv), colour), keep(true))),
                       V::srl8(V::mullo(V::and_(V::hi(dv), colour), keep(false))));
    }

    // The destination's colour weighed where it lies: blue and red in the low bytes of 16-bit
    // lanes, green alone in the high byte of the low lane, so its alpha lane weighs nothing.
    static R surface_blend_vector(R dv, R sv) {
        const R keep = V::sub16(V::set16(256), V::alpha_pairs(sv));
        const R green = V::set32(0x0000FF00u);
        const R kept = V::or_(V::srl8(V::mullo(V::and_(dv, V::set32(0x00FF00FFu)), keep)),
                              V::and_(V::mullo(V::srl8(V::and_(dv, green)), keep), green));
        const R clear = V::cmpeq32(V::and_(sv, V::set32(0xFF000000)), V::zero());
        return pick(clear, dv, V::add32(kept, sv));
    }

    // An opaque vector is its source, a clear one leaves the destination unread: the sprites'
    // insides and their corners.
    static void surface_blend(std::uint32_t* d, const std::uint32_t* s, std::int32_t n,
                              const SurfaceBlit& b) {
        std::int32_t i = 0;
        for (; i + k_width <= n; i += k_width) {
            const R sv = V::load(s + i);
            if (V::opaque(sv))
                V::store(d + i, sv);
            else if (!V::transparent(sv))
                V::store(d + i, surface_blend_vector(V::load(d + i), sv));
        }
        // A run's last pixels: one vector of them where the processor loads and stores some
        // words alone (the lanes past the end read as clear and are not written).
        if constexpr (V::k_masks) {
            if (i < n) {
                const R lanes = V::first_lanes(n - i);
                V::store_first(
                    d + i, lanes,
                    surface_blend_vector(V::load_first(d + i, lanes), V::load_first(s + i, lanes)));
            }
        } else {
            for (; i < n; ++i)
                d[i] = scalar::surface_blend(d[i], s[i], b);
        }
    }

    // Each colour channel times alpha + 1, over 256; the alpha kept.
    static R premultiplied_half(R h) {
        return V::srl8(V::mullo(V::and_(h, colour_lanes()), V::add16(V::alpha16(h), V::set16(1))));
    }

    static void surface_blend_plain(std::uint32_t* d, const std::uint32_t* s, std::int32_t n,
                                    const SurfaceBlit& b) {
        surface_each<scalar::surface_blend_plain>(d, s, n, b, [&](R dv, R sv) {
            const R native =
                V::or_(V::pack(premultiplied_half(V::lo(sv)), premultiplied_half(V::hi(sv))),
                       V::and_(sv, V::set32(0xFF000000)));
            return surface_blend_vector(dv, native);
        });
    }

    static R factor_lanes(const SurfaceBlit& b) {
        return V::lanes(static_cast<std::uint16_t>(b.factors[0]),
                        static_cast<std::uint16_t>(b.factors[1]),
                        static_cast<std::uint16_t>(b.factors[2]), 0);
    }

    // Each channel ((d · keep + n · factor) >> 8) & 0xFF with keep = 256 - alpha · colour alpha /
    // 255: the wrapped 16-bit sum keeps the bits 8 to 15 that the result takes.
    static void surface_tint(std::uint32_t* d, const std::uint32_t* s, std::int32_t n,
                             const SurfaceBlit& b) {
        const R factors = factor_lanes(b);
        const R alpha = V::set16(static_cast<std::uint16_t>(b.tint.alpha));
        const R colour = colour_lanes();
        surface_each<scalar::surface_tint>(d, s, n, b, [&](R dv, R sv) {
            auto half = [&](R dh, R sh, R& unweighed) {
                const R x = V::mullo(V::alpha16(sh), alpha);
                // x / 255 exactly for x up to 65534.
                const R a = V::srl8(V::add16(V::add16(x, V::set16(1)), V::srl8(x)));
                unweighed = V::srl8(V::cmpeq16(a, V::zero()));
                const R keep = V::sub16(V::set16(256), a);
                return V::srl8(
                    V::add16(V::mullo(V::and_(dh, colour), keep), V::mullo(sh, factors)));
            };
            R low_none, high_none;
            const R out = V::pack(half(V::lo(dv), V::lo(sv), low_none),
                                  half(V::hi(dv), V::hi(sv), high_none));
            if (!b.skip_unweighed)
                return out;
            return pick(V::pack(low_none, high_none), dv, out);
        });
    }

    static void surface_tint_copy(std::uint32_t* d, const std::uint32_t* s, std::int32_t n,
                                  const SurfaceBlit& b) {
        const R factors = factor_lanes(b);
        surface_each<scalar::surface_tint_copy>(d, s, n, b, [&](R, R sv) {
            return V::pack(V::srl8(V::mullo(V::lo(sv), factors)),
                           V::srl8(V::mullo(V::hi(sv), factors)));
        });
    }

    // The lanes whose source word an additive row leaves alone.
    static R unadded(R sv, const SurfaceBlit& b) {
        return V::cmpeq32(V::and_(sv, V::set32(b.skip_black ? 0x00FFFFFF : 0xFFFFFFFF)), V::zero());
    }

    static void surface_add(std::uint32_t* d, const std::uint32_t* s, std::int32_t n,
                            const SurfaceBlit& b) {
        const R colour = V::set32(0x00FFFFFF);
        surface_each<scalar::surface_add>(d, s, n, b, [&](R dv, R sv) {
            const R keep = unadded(sv, b);
            const R added = V::adds8(V::and_(dv, colour), V::and_(sv, colour));
            // Most vectors have no pixel to leave alone.
            return V::none(keep) ? added : pick(keep, dv, added);
        });
    }

    static void surface_add_tint(std::uint32_t* d, const std::uint32_t* s, std::int32_t n,
                                 const SurfaceBlit& b) {
        const R factors = factor_lanes(b);
        const R colour = V::set32(0x00FFFFFF);
        surface_each<scalar::surface_add_tint>(d, s, n, b, [&](R dv, R sv) {
            const R added = add_weighed(V::and_(dv, colour), sv,
                                        [&](R h) { return V::srl8(V::mullo(h, factors)); });
            return pick(unadded(sv, b), dv, added);
        });
    }

    static void surface_fill(std::uint32_t* d, std::int32_t n, std::uint32_t word,
                             std::uint32_t a) {
        const R keep = V::set16(static_cast<std::uint16_t>(256 - a));
        const R colour = V::set32(word);
        std::int32_t i = 0;
        for (; i + k_width <= n; i += k_width)
            V::store(d + i,
                     V::add32(keep_colour(V::load(d + i), [&](bool) { return keep; }), colour));
        for (; i < n; ++i)
            d[i] = scalar::surface_fill(d[i], word, a);
    }

    // Each channel of d moved by (s - d) times the source's alpha over 256, wrapping as the
    // scalar words do.
    static void surface_volatile(std::uint32_t* d, const std::uint32_t* s, std::int32_t n,
                                 const SurfaceBlit& b) {
        const R red_blue = V::set32(surface_pixels::k_red_blue_32);
        const R green = V::set32(surface_pixels::k_green_32);
        surface_each<scalar::surface_volatile>(d, s, n, b, [&](R dv, R sv) {
            const R a = V::template srl32<24>(sv);
            auto part = [&](R m) {
                const R dm = V::and_(dv, m);
                const R moved = V::mullo32(V::sub32(V::and_(sv, m), dm), a);
                return V::and_(V::add32(V::template srl32<8>(moved), dm), m);
            };
            return V::or_(part(red_blue), part(green));
        });
    }

    // Four vectors a turn, from a vector boundary on (so that none splits a cache line): the
    // fill is bound by the stores alone.
    static void store_words(std::uint32_t* d, std::int32_t n, std::uint32_t word) {
        const R v = V::set32(word);
        std::int32_t i = 0;
        for (; i < n && reinterpret_cast<std::uintptr_t>(d + i) % sizeof(R) != 0; ++i)
            d[i] = word;
        for (; i + 4 * k_width <= n; i += 4 * k_width) {
            V::store(d + i, v);
            V::store(d + i + k_width, v);
            V::store(d + i + 2 * k_width, v);
            V::store(d + i + 3 * k_width, v);
        }
        for (; i + k_width <= n; i += k_width)
            V::store(d + i, v);
        for (; i < n; ++i)
            d[i] = word;
    }

    // Two pixels a 32-bit lane (the vector stores may alias any type).
    static void store_halves(std::uint16_t* d, std::int32_t n, std::uint16_t half) {
        const R v = V::set16(half);
        constexpr std::int32_t k_pixels = 2 * k_width;
        std::int32_t i = 0;
        for (; i < n && reinterpret_cast<std::uintptr_t>(d + i) % sizeof(R) != 0; ++i)
            d[i] = half;
        for (; i + 4 * k_pixels <= n; i += 4 * k_pixels)
            for (std::int32_t j = 0; j < 4; ++j)
                V::store(reinterpret_cast<std::uint32_t*>(d + i + j * k_pixels), v);
        for (; i + k_pixels <= n; i += k_pixels)
            V::store(reinterpret_cast<std::uint32_t*>(d + i), v);
        for (; i < n; ++i)
            d[i] = half;
    }

    // --- The 16-bit surface rows: each pixel in a 32-bit lane, through the surface's own
    // routines over Lanes32 (see narrow_rows).
    using L = Lanes32<V>;

    template <std::uint32_t (*One)(std::uint32_t, std::uint32_t, const SurfaceBlit&), class Vec>
    static void surface16_each(std::uint16_t* d, const std::uint32_t* s, std::int32_t n,
                               const SurfaceBlit& b, Vec&& vec) {
        std::int32_t i = 0;
        for (; i + k_width <= n; i += k_width)
            V::store_narrow(d + i, vec(L(V::load_narrow(d + i)), L(V::load(s + i))).v);
        for (; i < n; ++i)
            d[i] = static_cast<std::uint16_t>(One(d[i], s[i], b));
    }

    static void surface16_blend(std::uint16_t* d, const std::uint32_t* s, std::int32_t n,
                                const SurfaceBlit& b) {
        const std::uint32_t m = b.spread_mask;
        surface16_each<scalar::surface16_blend>(
            d, s, n, b, [&](L dl, L nl) { return surface_pixels::blend_spread(dl, nl, m); });
    }

    static void surface16_blend_masks(std::uint16_t* d, const std::uint32_t* s, std::int32_t n,
                                      const SurfaceBlit& b) {
        surface16_each<scalar::surface16_blend_masks>(d, s, n, b, [&](L dl, L nl) {
            const L out = surface_pixels::blend_masks(dl, nl, b.masks);
            return L(pick(V::cmpeq32(V::template srl32<24>(nl.v), V::zero()), dl.v, out.v));
        });
    }

    static void surface16_tint(std::uint16_t* d, const std::uint32_t* s, std::int32_t n,
                               const SurfaceBlit& b) {
        const std::uint32_t c5 = b.tint.red >> 3;
        surface16_each<scalar::surface16_tint>(d, s, n, b, [&](L dl, L nl) {
            // The colour's share of the alpha, x / 255 exactly for x up to 65534.
            const L x = surface_pixels::alpha_of(nl) * b.tint.alpha;
            const L keep = 256 - ((x + 1 + (x >> 8)) >> 8);
            if (b.skip_unweighed) {
                const L out = surface_pixels::tint_blend_masks(dl, nl, keep, b.tint, b.masks);
                return L(pick(V::cmpeq32(keep.v, V::set32(256)), dl.v, out.v));
            }
            if (b.tint.grey)
                return surface_pixels::tint_blend_spread(dl, nl, keep, c5, b.spread_mask);
            return surface_pixels::tint_blend_masks(dl, nl, keep, b.tint, b.masks);
        });
    }

    static void surface16_tint_copy(std::uint16_t* d, const std::uint32_t* s, std::int32_t n,
                                    const SurfaceBlit& b) {
        const std::uint32_t c5 = b.tint.red >> 3;
        surface16_each<scalar::surface16_tint_copy>(d, s, n, b, [&](L, L nl) {
            if (b.tint.grey)
                return surface_pixels::tint_spread(nl, c5, b.spread_mask);
            return surface_pixels::tint_masks(nl, b.tint, b.masks);
        });
    }

    // Additive on 16 bits: each channel's sum at most its mask, as the display's saturating
    // tables (entry i is min(i, 2^bits - 1)) make it.
    template <class Addend>
    static L add16(L dl, L nl, const SurfaceBlit& b, Addend&& addend) {
        const surface_pixels::Channels& ch = *b.channels;
        L out = 0u;
        for (int c = 0; c < 3; ++c) {
            const int shift = static_cast<int>(ch.shift[c]);
            const L sum = ((dl & ch.mask[c]) >> shift) + addend(nl, c, shift);
            out = out | L(V::min32(sum.v, V::set32(ch.mask[c] >> shift))) << shift;
        }
        return L(pick(unadded(nl.v, b), dl.v, out.v));
    }

    static void surface16_add(std::uint16_t* d, const std::uint32_t* s, std::int32_t n,
                              const SurfaceBlit& b) {
        surface16_each<scalar::surface_add>(d, s, n, b, [&](L dl, L nl) {
            return add16(dl, nl, b, [&](L nv, int c, int shift) {
                return (nv & b.channels->mask[c]) >> shift;
            });
        });
    }

    static void surface16_add_tint(std::uint16_t* d, const std::uint32_t* s, std::int32_t n,
                                   const SurfaceBlit& b) {
        const std::uint32_t w[3] = {b.tint.red, b.tint.green, b.tint.blue};
        surface16_each<scalar::surface_add_tint>(d, s, n, b, [&](L dl, L nl) {
            return add16(dl, nl, b, [&](L nv, int c, int shift) {
                return ((nv & b.channels->mask[c]) >> shift) * w[c] >> 8;
            });
        });
    }

    static void surface16_fill(std::uint16_t* d, std::int32_t n, std::uint32_t word,
                               std::uint32_t a, const surface_pixels::Masks& m) {
        using surface_pixels::fill_keep_term;
        std::int32_t i = 0;
        for (; i + k_width <= n; i += k_width) {
            const L dl = V::load_narrow(d + i);
            const L out = word + fill_keep_term(dl, a, m.red, false) +
                          fill_keep_term(dl, a, m.green, false) +
                          fill_keep_term(dl, a, m.blue, false);
            V::store_narrow(d + i, out.v);
        }
        for (; i < n; ++i)
            d[i] = static_cast<std::uint16_t>(scalar::surface16_fill(d[i], word, a, m));
    }

    template <surface_pixels::Format F>
    static void surface16_volatile(std::uint16_t* d, const std::uint32_t* s, std::int32_t n,
                                   const SurfaceBlit& b) {
        constexpr bool k_565 = F == surface_pixels::Format::k_565;
        surface16_each<k_565 ? scalar::surface16_volatile_565 : scalar::surface16_volatile_555>(
            d, s, n, b, [&](L dl, L sl) {
                return k_565 ? surface_pixels::volatile_565(dl, sl)
                             : surface_pixels::volatile_555(dl, sl);
            });
    }

    // Two vectors of words narrowed a turn.
    static void surface16_copy(std::uint16_t* d, const std::uint32_t* s, std::int32_t n,
                               const SurfaceBlit&) {
        std::int32_t i = 0;
        for (; i + 2 * k_width <= n; i += 2 * k_width) {
            V::store_narrow(d + i, V::load(s + i));
            V::store_narrow(d + i + k_width, V::load(s + i + k_width));
        }
        for (; i < n; ++i)
            d[i] = static_cast<std::uint16_t>(s[i]);
    }

    static Kernels table() {
        return Kernels{blend_opaque,
                       blend,
                       tint,
                       add,
                       add_alpha,
                       add_tint,
                       add_tint_alpha,
                       fill,
                       weigh_pairs,
                       smooth_row_with<false>,
                       rotated_with<rotated_vector, scalar::rotated_row>,
                       shifted_with<rotated_vector, scalar::shifted_row>,
                       surface_blend,
                       surface_blend_plain,
                       surface_tint,
                       surface_tint_copy,
                       surface_add,
                       surface_add_tint,
                       surface_fill,
                       rotated_with<surface_rotated_vector, scalar::surface_rotated_row>,
                       shifted_with<surface_rotated_vector, scalar::surface_shifted_row>,
                       smooth_row_with<true>,
                       surface_volatile,
                       store_words,
                       store_halves,
                       Surface16Rows{},
                       colour_and_grey,
                       colour_over_grey};
    }

    // The 16-bit surface rows run the surface's routines as templates over Lanes32, which only
    // the base processor's lanes can be: the routines are compiled outside the AVX2 code. The
    // SSE2 table has them, and the AVX2 table takes them from it.
    static Surface16Rows narrow_rows() {
        using surface_pixels::Format;
        return Surface16Rows{surface16_blend,
                             surface16_blend_masks,
                             surface16_tint,
                             surface16_tint_copy,
                             surface16_add,
                             surface16_add_tint,
                             surface16_fill,
                             rotated_with<surface16_rotated_vector<Format::k_565>,
                                          scalar::surface16_rotated_row<Format::k_565>>,
                             rotated_with<surface16_rotated_vector<Format::k_555>,
                                          scalar::surface16_rotated_row<Format::k_555>>,
                             shifted_with<surface16_rotated_vector<Format::k_565>,
                                          scalar::surface16_shifted_row<Format::k_565>>,
                             shifted_with<surface16_rotated_vector<Format::k_555>,
                                          scalar::surface16_shifted_row<Format::k_555>>,
                             surface16_volatile<Format::k_565>,
                             surface16_volatile<Format::k_555>,
                             surface16_copy};
    }
};

} // namespace
} // namespace Lumo::pixel_kernels

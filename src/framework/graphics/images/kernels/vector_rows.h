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

    // count is Count where that is above 0 (so the enlarging stretch's two rows unroll), else
    // given at run time.
    template <std::int32_t Count>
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
            V::store(d + i, V::pack(smooth_half(V::lo(dv), v_low), smooth_half(V::hi(dv), v_high)));
        }
        return i;
    }

    static void smooth_row(std::uint32_t* d, const std::uint16_t* const* rows,
                           const std::uint32_t* weights, std::int32_t count, std::int32_t n) {
        std::uint64_t total = 0;
        for (std::int32_t k = 0; k < count; ++k)
            total += weights[k];
        if (total > 256 || count > k_most_rows) {
            scalar::smooth_row(d, rows, weights, count, n);
            return;
        }
        if (count == 0)
            return;
        const std::int32_t i = count == 2   ? smooth_vectors<2>(d, rows, weights, count, n)
                               : count == 1 ? smooth_vectors<1>(d, rows, weights, count, n)
                                            : smooth_vectors<0>(d, rows, weights, count, n);
        if (i < n) {
            const std::uint16_t* tail[k_most_rows];
            for (std::int32_t k = 0; k < count; ++k)
                tail[k] = rows[k] + 4 * i;
            scalar::smooth_row(d + i, tail, weights, count, n - i);
        }
    }

    // --- The white rotated blit's normal mode, pixel per 32-bit lane.

    // The four texels of each pixel's neighbourhood and its fractions (in the low 16 bits).
    struct Neighbourhood {
        R p[4];
        R fx, fy;
    };

    // The blit over d: the bytes of scalar::rotated_white. Lanes whose weights sum below 251
    // blend into their destination the way an opaque one takes it; with a destination that is
    // not opaque there, the vector is done pixel by pixel instead (false).
    static bool rotated_vector(R& d, const Neighbourhood& n) {
        const R low16 = V::set32(0xFFFF);
        const R gx = V::sub32(V::set32(0x10000), n.fx);
        const R gy = V::sub32(V::set32(0x10000), n.fy);
        // (a · b / 65536 · alpha) >> 16, each product's high half.
        auto weight = [&](R a, R b, R texel) {
            return V::and_(V::mulhi(V::mulhi(a, b), V::template srl32<24>(texel)), low16);
        };
        const R w[4] = {weight(gx, gy, n.p[0]), weight(gy, n.fx, n.p[1]), weight(gx, n.fy, n.p[2]),
                        weight(n.fx, n.fy, n.p[3])};
        const R k = V::add32(V::add32(w[0], w[1]), V::add32(w[2], w[3]));
        const R byte = V::set32(0xFF);
        // Channel times weight stays below 2^16, so the low product is the whole product.
        auto sum = [&](auto channel) {
            R total = V::mullo(channel(n.p[0]), w[0]);
            for (int i = 1; i < 4; ++i)
                total = V::add32(total, V::mullo(channel(n.p[i]), w[i]));
            return total;
        };
        const R red = sum([&](R p) { return V::and_(V::template srl32<16>(p), byte); });
        const R green = sum([&](R p) { return V::and_(V::template srl32<8>(p), byte); });
        const R blue = sum([&](R p) { return V::and_(p, byte); });
        const R covered = V::cmpgt32(k, V::set32(250));
        const R empty = V::cmpeq32(k, V::zero());
        const R partial = V::andnot(V::or_(covered, empty), V::set32(0xFFFFFFFF));
        const R alpha = V::set32(0xFF000000);
        if (!V::none(partial) && !V::opaque(V::or_(d, V::andnot(partial, alpha))))
            return false;
        // Capturing, so the compiler makes no plain function of it outside the AVX2 code.
        auto place = [&](R red8, R green8, R blue8) {
            return V::or_(V::or_(V::template shl32<16>(red8), V::template shl32<8>(green8)), blue8);
        };
        const R whole = V::or_(alpha, place(V::and_(V::template srl32<8>(red), byte),
                                            V::and_(V::template srl32<8>(green), byte),
                                            V::and_(V::template srl32<8>(blue), byte)));
        // Over an opaque destination: (sum & ~0xFF) + (256 - k) · (channel · 255 >> 8), >> 8.
        const R rest = V::sub32(V::set32(256), k);
        auto over = [&](R total, R dest) {
            const R premultiplied = V::template srl32<8>(V::mullo(dest, byte));
            const R mixed = V::add32(V::andnot(byte, total), V::mullo(rest, premultiplied));
            return V::and_(V::template srl32<8>(mixed), byte);
        };
        const R mixed = V::or_(alpha, place(over(red, V::and_(V::template srl32<16>(d), byte)),
                                            over(green, V::and_(V::template srl32<8>(d), byte)),
                                            over(blue, V::and_(d, byte))));
        d = V::or_(V::or_(V::and_(covered, whole), V::and_(partial, mixed)), V::and_(empty, d));
        return true;
    }

    static void rotated(std::uint32_t* d, const std::uint32_t* source, std::int32_t pitch,
                        const std::int32_t* index, const std::uint32_t* fx, const std::uint32_t* fy,
                        std::int32_t n) {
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
            R dv = V::load(d + i);
            if (rotated_vector(dv, hood))
                V::store(d + i, dv);
            else
                scalar::rotated_row(d + i, source, pitch, index + i, fx + i, fy + i, k_width);
        }
        scalar::rotated_row(d + i, source, pitch, index + i, fx + i, fy + i, n - i);
    }

    static void shifted(std::uint32_t* d, const std::uint32_t* source, std::int32_t pitch,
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
            R dv = V::load(d + i);
            if (rotated_vector(dv, hood))
                V::store(d + i, dv);
            else
                scalar::shifted_row(d + i, at, pitch, fx, fy, k_width);
        }
        scalar::shifted_row(d + i, source + i, pitch, fx, fy, n - i);
    }

    static Kernels table() {
        return Kernels{blend_opaque,   blend, tint,        add,        add_alpha, add_tint,
                       add_tint_alpha, fill,  weigh_pairs, smooth_row, rotated,   shifted};
    }
};

} // namespace
} // namespace Lumo::pixel_kernels

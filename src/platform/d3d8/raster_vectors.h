// The span operations written once over a lane set V (platform/simd: SSE2 or AVX2 registers) and
// instantiated by each level's source file. Channels are worked in 16-bit lanes with the scalar
// pipeline's own roundings, so every operation gives exactly the bytes of the reference table;
// what a vector cannot hold (the tail of a span, the samplers' addressing) is done per pixel by
// the reference's own formulas.
#pragma once

#include "platform/d3d8/raster_kernels.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace win::d3d8_detail {
namespace {

template <class V>
struct RasterVectors {
    using R = typename V::R;
    static constexpr std::int32_t k_width = V::k_width;

    // The last pixels of a span, fewer than a vector: one vector of them where the processor loads
    // and stores some words alone (the lanes past the end read as clear pixels and are not
    // written), else one at a time by the reference's own formula, cheaper than a vector through
    // padded buffers for so few.
    template <R (*Vector)(R, R), std::uint32_t (*Blend)(std::uint32_t, std::uint32_t)>
    static void tail(std::uint32_t* d, const std::uint32_t* s, std::int32_t n) {
        if constexpr (V::k_masks) {
            if (n <= 0)
                return;
            const R lanes = V::first_lanes(n);
            V::store_first(d, lanes, Vector(V::load_first(d, lanes), V::load_first(s, lanes)));
        } else {
            for (std::int32_t i = 0; i < n; ++i)
                d[i] = Blend(d[i], s[i]);
        }
    }

    // a · b / 255 rounded, in each 16-bit lane (a, b at most 255).
    static R mul8(R a, R b) {
        const R t = V::add16(V::mullo(a, b), V::set16(128));
        return V::srl8(V::add16(t, V::srl8(t)));
    }

    // Per 16-bit lane floor((a · (256 - f) + b · f) / 256); a, b at most 255, f at most 256.
    // Worked as 256 a + (b - a) f: the sum fits 16 bits, so the wrapping product gives it.
    static R lerp16(R a, R b, R f) {
        return V::srl8(V::add16(V::template shl16<8>(a), V::mullo(V::sub16(b, a), f)));
    }

    // --- Gouraud colours.

    // The channel's 16.16 values held to 0..255, in the low byte of each 32-bit lane.
    static R clamp8(R fixed) {
        const R v = V::template sar32<16>(fixed);
        const R positive = V::andnot(V::template sar32<31>(v), v);
        const R over = V::cmpgt32(positive, V::set32(255));
        return V::and_(V::or_(positive, over), V::set32(255));
    }

    static void gouraud(std::uint32_t* out, const std::int32_t start[4], const std::int32_t step[4],
                        std::int32_t n) {
        R c[4];
        R advance[4];
        for (int k = 0; k < 4; ++k) {
            c[k] = V::ramp32(start[k], step[k]);
            advance[k] =
                V::set32(static_cast<std::uint32_t>(raster::step_fixed(0, step[k], k_width)));
        }
        std::int32_t i = 0;
        for (; i + k_width <= n; i += k_width) {
            V::store(out + i, V::or_(V::or_(V::template shl32<24>(clamp8(c[0])),
                                            V::template shl32<16>(clamp8(c[1]))),
                                     V::or_(V::template shl32<8>(clamp8(c[2])), clamp8(c[3]))));
            for (int k = 0; k < 4; ++k)
                c[k] = V::add32(c[k], advance[k]);
        }
        for (; i < n; ++i) {
            const std::int32_t at[4] = {
                raster::step_fixed(start[0], step[0], i), raster::step_fixed(start[1], step[1], i),
                raster::step_fixed(start[2], step[2], i), raster::step_fixed(start[3], step[3], i)};
            out[i] = raster::gouraud_pixel(at);
        }
    }

    // --- Bilinear sampling.

    // Pixel i's weight (the low 16 bits of w[i]) in the four lanes of its pixel, for the pixels
    // of lo() and of hi().
    static void spread_weights(R w, R& low, R& high) {
        low = V::template broadcast16<0>(V::unpacklo32(w, w));
        high = V::template broadcast16<0>(V::unpackhi32(w, w));
    }

    // The four neighbours of each pixel weighed: t00, t01 along the row by fu, t10, t11 below.
    static R bilinear4(R t00, R t01, R t10, R t11, R fu_low, R fu_high, R fv_low, R fv_high) {
        const R top_low = lerp16(V::lo(t00), V::lo(t01), fu_low);
        const R top_high = lerp16(V::hi(t00), V::hi(t01), fu_high);
        const R bottom_low = lerp16(V::lo(t10), V::lo(t11), fu_low);
        const R bottom_high = lerp16(V::hi(t10), V::hi(t11), fu_high);
        return V::pack(lerp16(top_low, bottom_low, fv_low), lerp16(top_high, bottom_high, fv_high));
    }

    // As bilinear4, from each pixel's two neighbours along the upper row and along the lower
    // row loaded side by side (pairs32).
    static R left_of_pairs(R pairs) { return V::unpacklo64(V::lo(pairs), V::hi(pairs)); }
    static R right_of_pairs(R pairs) { return V::unpackhi64(V::lo(pairs), V::hi(pairs)); }
    static R bilinear_pairs(R top_first, R top_second, R bottom_first, R bottom_second, R fu_low,
                            R fu_high, R fv_low, R fv_high) {
        constexpr auto left = left_of_pairs;
        constexpr auto right = right_of_pairs;
        const R top_low = lerp16(left(top_first), right(top_first), fu_low);
        const R top_high = lerp16(left(top_second), right(top_second), fu_high);
        const R bottom_low = lerp16(left(bottom_first), right(bottom_first), fu_low);
        const R bottom_high = lerp16(left(bottom_second), right(bottom_second), fu_high);
        return V::pack(lerp16(top_low, bottom_low, fv_low), lerp16(top_high, bottom_high, fv_high));
    }

    // Addresses along one axis in 32-bit lanes, where wrapping repeats a power of two.
    template <bool Wrap>
    static R address32(R i, std::int32_t size) {
        if constexpr (Wrap)
            return V::and_(i, V::set32(static_cast<std::uint32_t>(size - 1)));
        else
            return V::min32(V::max32(i, V::zero()), V::set32(static_cast<std::uint32_t>(size - 1)));
    }

    // Whether every coordinate of the span, and a vector's step, fits 32-bit lanes with room for
    // the neighbour one texel on.
    static bool fits32(std::int64_t first, std::int64_t step, std::int32_t count) {
        constexpr std::int64_t k_limit = (std::int64_t{1} << 31) - (std::int64_t{1} << 17);
        // The last vector may reach past the span's end.
        const std::int64_t last = first + step * (count - 1 + k_width);
        return first > -k_limit && first < k_limit && last > -k_limit && last < k_limit &&
               step * k_width > -k_limit && step * k_width < k_limit;
    }

    // The lanes' coordinates along one axis for the vector from pixel i: the first span's ramp,
    // moved by shift in the lanes of a second span from split on (Joined).
    template <bool Joined>
    static R coordinates(R ramp, R shift, std::int32_t i, std::int32_t split) {
        if constexpr (!Joined)
            return ramp;
        const R first =
            V::cmpgt32(V::set32(static_cast<std::uint32_t>(split - i)), V::ramp32(0, 1));
        return V::add32(ramp, V::andnot(first, shift));
    }

    // What moves a second span's lanes from the first span's ramp onto its own: its start less
    // the ramp's value at split, wrapping as the lanes do; nothing for one span.
    template <bool Joined>
    static R shift32(std::int64_t first, std::int64_t second, std::int64_t step,
                     std::int32_t split) {
        if constexpr (!Joined)
            return V::zero();
        return V::set32(static_cast<std::uint32_t>(second - step * split - first));
    }

    // The leftmost of the lanes' texel columns, and each lane's column from it, where every
    // lane's and the next column lie within a vector's width of it inside the row. The lanes of
    // one span run one way, so the first or the last is the leftmost; a second span's may step
    // back where the spans meet.
    template <bool Joined>
    static bool columns_within(R xi, std::int32_t width, std::int32_t& left, R& offset) {
        left = std::min(V::first32(xi), V::last32(xi));
        offset = V::sub32(xi, V::set32(static_cast<std::uint32_t>(left)));
        R outside = V::cmpgt32(offset, V::set32(k_width - 1));
        if constexpr (Joined)
            outside = V::or_(outside, V::cmpgt32(V::zero(), offset));
        return left >= 0 && left + k_width + 1 <= width && V::none(outside);
    }

    // A span along one pair of texture rows (v the same at every pixel), where the processor
    // permutes words by lane: each vector whose texels lie within eight of one another away from
    // the row's ends takes them from four loads, the others from their addresses.
    template <bool WrapU, bool WrapV, bool Joined>
    static void sample_rows(const SampleSpan& s, std::int64_t u0, std::int64_t v0) {
        using raster::address;
        const std::int64_t yi = v0 >> 16;
        const bool pv = raster::is_pow2(s.height);
        const std::uint32_t* row0 = s.texels + address<WrapV>(yi, s.height, pv) * s.width;
        const std::uint32_t* row1 = s.texels + address<WrapV>(yi + 1, s.height, pv) * s.width;
        const R fv = V::set16(static_cast<std::uint16_t>((v0 >> 8) & 0xFF));
        const auto du = static_cast<std::int32_t>(s.du);
        R u = V::ramp32(static_cast<std::int32_t>(u0), du);
        const R step_u = V::set32(static_cast<std::uint32_t>(du) * k_width);
        const R shift_u = shift32<Joined>(u0, s.u2 - 0x8000, s.du, s.split);
        const R one = V::set32(1);
        for (std::int32_t i = 0; i < s.count; i += k_width) {
            const R lanes_u = coordinates<Joined>(u, shift_u, i, s.split);
            const R xi = V::template sar32<16>(lanes_u);
            R fu_low, fu_high;
            V::weight_words(lanes_u, fu_low, fu_high);
            std::int32_t left;
            R offset;
            R texels;
            if (columns_within<Joined>(xi, s.width, left, offset)) {
                texels = bilinear4(V::permute32(V::load(row0 + left), offset),
                                   V::permute32(V::load(row0 + left + 1), offset),
                                   V::permute32(V::load(row1 + left), offset),
                                   V::permute32(V::load(row1 + left + 1), offset), fu_low, fu_high,
                                   fv, fv);
            } else {
                const R x0 = address32<WrapU>(xi, s.width);
                const R x1 = address32<WrapU>(V::add32(xi, one), s.width);
                texels =
                    bilinear4(V::gather32(row0, x0), V::gather32(row0, x1), V::gather32(row1, x0),
                              V::gather32(row1, x1), fu_low, fu_high, fv, fv);
            }
            V::store(s.out + i, texels);
            u = V::add32(u, step_u);
        }
    }

    template <bool WrapU, bool WrapV>
    static void sample_linear(const SampleSpan& s) {
        if (s.split < s.count)
            sample_linear_spans<WrapU, WrapV, true>(s);
        else
            sample_linear_spans<WrapU, WrapV, false>(s);
    }

    // Joined: the pixels from s.split on are a second span's.
    template <bool WrapU, bool WrapV, bool Joined>
    static void sample_linear_spans(const SampleSpan& s) {
        using raster::address;
        const bool pu = raster::is_pow2(s.width);
        const bool pv = raster::is_pow2(s.height);
        // Texel centres lie half a texel in.
        const std::int64_t u0 = s.u - 0x8000;
        const std::int64_t v0 = s.v - 0x8000;
        const std::int64_t u2 = s.u2 - 0x8000;
        const std::int64_t v2 = s.v2 - 0x8000;
        const std::int32_t first_count = Joined ? s.split : s.count;
        auto fits = [&](std::int64_t first, std::int64_t second, std::int64_t step) {
            return fits32(first, step, first_count) &&
                   (!Joined || fits32(second, step, s.count - s.split));
        };
        std::int32_t i = 0;
        // Addresses in the lanes too, where wrapping is by a power of two and the coordinates
        // fit.
        if constexpr (V::k_permutes) {
            // Both spans on the same pair of rows, by the same weight down.
            if (s.dv == 0 && (!Joined || (v2 >> 8) == (v0 >> 8)) && (!WrapU || pu) &&
                fits(u0, u2, s.du)) {
                sample_rows<WrapU, WrapV, Joined>(s, u0, v0);
                return;
            }
        }
        if ((!WrapU || pu) && (!WrapV || pv) && fits(u0, u2, s.du) && fits(v0, v2, s.dv)) {
            const auto u32 = static_cast<std::int32_t>(u0);
            const auto v32 = static_cast<std::int32_t>(v0);
            const auto du = static_cast<std::int32_t>(s.du);
            const auto dv = static_cast<std::int32_t>(s.dv);
            R u = V::ramp32(u32, du);
            R v = V::ramp32(v32, dv);
            const R step_u = V::set32(static_cast<std::uint32_t>(du) * k_width);
            const R step_v = V::set32(static_cast<std::uint32_t>(dv) * k_width);
            const R shift_u = shift32<Joined>(u0, u2, s.du, s.split);
            const R shift_v = shift32<Joined>(v0, v2, s.dv, s.split);
            const R one = V::set32(1);
            const R width = V::set32(static_cast<std::uint32_t>(s.width));
            for (; i < s.count; i += k_width) {
                const R lanes_u = coordinates<Joined>(u, shift_u, i, s.split);
                const R lanes_v = coordinates<Joined>(v, shift_v, i, s.split);
                const R xi = V::template sar32<16>(lanes_u);
                const R yi = V::template sar32<16>(lanes_v);
                R fu_low, fu_high, fv_low, fv_high;
                V::weight_words(lanes_u, fu_low, fu_high);
                V::weight_words(lanes_v, fv_low, fv_high);
                R texels;
                if constexpr (V::k_permutes) {
                    // Magnified, most vectors lie on one pair of texture rows and within a
                    // vector's width of texels along them: inside the texture, where wrapping
                    // and clamping move no neighbour, the rows' texels permuted into place.
                    const std::int32_t top = V::first32(yi);
                    std::int32_t left;
                    R offset;
                    if (top >= 0 && top + 1 < s.height && V::all(V::cmpeq32(yi, V::set32(top))) &&
                        columns_within<Joined>(xi, s.width, left, offset)) {
                        const std::uint32_t* row0 =
                            s.texels + static_cast<std::ptrdiff_t>(top) * s.width + left;
                        const std::uint32_t* row1 = row0 + s.width;
                        V::store(s.out + i, bilinear4(V::permute32(V::load(row0), offset),
                                                      V::permute32(V::load(row0 + 1), offset),
                                                      V::permute32(V::load(row1), offset),
                                                      V::permute32(V::load(row1 + 1), offset),
                                                      fu_low, fu_high, fv_low, fv_high));
                        u = V::add32(u, step_u);
                        v = V::add32(v, step_v);
                        continue;
                    }
                }
                const R x0 = address32<WrapU>(xi, s.width);
                const R x1 = address32<WrapU>(V::add32(xi, one), s.width);
                const R y0 = V::mullo32(address32<WrapV>(yi, s.height), width);
                const R y1 = V::mullo32(address32<WrapV>(V::add32(yi, one), s.height), width);
                // Every lane's address lies in the texture, also past the span's end. Away from
                // the edges, where wrapping and clamping move no neighbour, each pixel's two
                // texels along a row are one load.
                const R i00 = V::add32(y0, x0);
                const R i10 = V::add32(y1, x0);
                if (V::all(V::cmpeq32(x1, V::add32(x0, one)))) {
                    R top_first, top_second, bottom_first, bottom_second;
                    V::pairs32(s.texels, i00, top_first, top_second);
                    V::pairs32(s.texels, i10, bottom_first, bottom_second);
                    texels = bilinear_pairs(top_first, top_second, bottom_first, bottom_second,
                                            fu_low, fu_high, fv_low, fv_high);
                } else {
                    texels = bilinear4(
                        V::gather32(s.texels, i00), V::gather32(s.texels, V::add32(y0, x1)),
                        V::gather32(s.texels, i10), V::gather32(s.texels, V::add32(y1, x1)), fu_low,
                        fu_high, fv_low, fv_high);
                }
                V::store(s.out + i, texels);
                u = V::add32(u, step_u);
                v = V::add32(v, step_v);
            }
            return;
        }
        alignas(32) std::int32_t i00[k_width], i01[k_width], i10[k_width], i11[k_width];
        alignas(32) std::uint32_t fu[k_width], fv[k_width];
        std::int64_t u = u0;
        std::int64_t v = v0;
        for (; i < s.count; i += k_width) {
            const std::int32_t lanes = s.count - i < k_width ? s.count - i : k_width;
            for (std::int32_t j = 0; j < lanes; ++j, u += s.du, v += s.dv) {
                if (Joined && i + j == s.split) {
                    u = u2;
                    v = v2;
                }
                const std::int64_t x0 = address<WrapU>(u >> 16, s.width, pu);
                const std::int64_t x1 = address<WrapU>((u >> 16) + 1, s.width, pu);
                const std::int64_t y0 = address<WrapV>(v >> 16, s.height, pv) * s.width;
                const std::int64_t y1 = address<WrapV>((v >> 16) + 1, s.height, pv) * s.width;
                i00[j] = static_cast<std::int32_t>(y0 + x0);
                i01[j] = static_cast<std::int32_t>(y0 + x1);
                i10[j] = static_cast<std::int32_t>(y1 + x0);
                i11[j] = static_cast<std::int32_t>(y1 + x1);
                fu[j] = static_cast<std::uint32_t>((u >> 8) & 0xFF);
                fv[j] = static_cast<std::uint32_t>((v >> 8) & 0xFF);
            }
            if (lanes < k_width) {
                for (std::int32_t j = 0; j < lanes; ++j)
                    s.out[i + j] = raster::lerp_packed(
                        raster::lerp_packed(s.texels[i00[j]], s.texels[i01[j]], fu[j]),
                        raster::lerp_packed(s.texels[i10[j]], s.texels[i11[j]], fu[j]), fv[j]);
                break;
            }
            R fu_low, fu_high, fv_low, fv_high;
            spread_weights(V::load(fu), fu_low, fu_high);
            spread_weights(V::load(fv), fv_low, fv_high);
            V::store(s.out + i, bilinear4(V::gather(s.texels, i00), V::gather(s.texels, i01),
                                          V::gather(s.texels, i10), V::gather(s.texels, i11),
                                          fu_low, fu_high, fv_low, fv_high));
        }
    }

    static void bilinear_row(std::uint32_t* out, const std::uint32_t* row0,
                             const std::uint32_t* row1, std::uint32_t fu, std::uint32_t fv,
                             std::int32_t n) {
        const R wu = V::set16(static_cast<std::uint16_t>(fu));
        const R wv = V::set16(static_cast<std::uint16_t>(fv));
        std::int32_t i = 0;
        for (; i + k_width <= n; i += k_width)
            V::store(out + i, bilinear4(V::load(row0 + i), V::load(row0 + i + 1), V::load(row1 + i),
                                        V::load(row1 + i + 1), wu, wu, wv, wv));
        for (; i < n; ++i)
            out[i] = raster::lerp_packed(raster::lerp_packed(row0[i], row0[i + 1], fu),
                                         raster::lerp_packed(row1[i], row1[i + 1], fu), fv);
    }

    // --- Stage operations on whole pixels; the caller keeps the bytes it wants.

    // f: k_blend_factor's weight in every 16-bit lane.
    template <int O>
    static R op(R x, R y, [[maybe_unused]] R f) {
        using namespace raster;
        if constexpr (O == k_blend_factor) {
            return V::pack(lerp16(V::lo(y), V::lo(x), f), lerp16(V::hi(y), V::hi(x), f));
        } else if constexpr (O == k_select1) {
            return x;
        } else if constexpr (O == k_select2) {
            return y;
        } else if constexpr (O == k_modulate) {
            return V::pack(mul8(V::lo(x), V::lo(y)), mul8(V::hi(x), V::hi(y)));
        } else if constexpr (O == k_add) {
            return V::adds8(x, y);
        } else {
            // x + y - 128 in signed lanes; the pack holds it to 0..255.
            const R bias = V::set16(128);
            return V::pack(V::sub16(V::add16(V::lo(x), V::lo(y)), bias),
                           V::sub16(V::add16(V::hi(x), V::hi(y)), bias));
        }
    }

    template <int C, int A>
    static void combine(const CombineArgs& c) {
        const R alpha_byte = V::set32(0xFF000000u);
        const R f = V::set16(static_cast<std::uint16_t>(c.factor_weight));
        std::int32_t i = 0;
        auto vector = [&](R x, R y, R a1, R a2) {
            return V::or_(V::andnot(alpha_byte, op<C>(x, y, f)),
                          V::and_(alpha_byte, op<A>(a1, a2, f)));
        };
        for (; i + k_width <= c.count; i += k_width)
            V::store(c.out + i, vector(V::load(c.color1 + i), V::load(c.color2 + i),
                                       V::load(c.alpha1 + i), V::load(c.alpha2 + i)));
        for (; i < c.count; ++i)
            c.out[i] = raster::combine_pixel<C, A>(c.color1[i], c.color2[i], c.alpha1[i],
                                                   c.alpha2[i], c.factor_weight);
    }

    // --- Blends into the target.

    // One vector of each blend: the destination and source pixels, the blended ones.
    // The pixels' channels are weighed where they lie, each pair of them in 16-bit lanes as lerp16
    // weighs it: blue and red in the low bytes, so the sum's high byte is shifted down; green and
    // alpha in the high bytes, where the sum's high byte already is.
    static R over_vector(R dv, R sv) {
        const R a = V::alpha_pairs(sv);
        return over_weighed(dv, sv, V::add16(a, V::template srl16<7>(a)));
    }

    // As over_vector, the source's weight f (its alpha a as a + a / 128) in both 16-bit halves
    // of each pixel.
    static R over_weighed(R dv, R sv, R f) {
        const R low_bytes = V::set32(0x00FF00FFu);
        const R high_bytes = V::set32(0xFF00FF00u);
        const R d_low = V::and_(dv, low_bytes);
        const R low = lerp16(d_low, V::and_(sv, low_bytes), f);
        const R d_high = V::srl8(dv);
        const R high =
            V::and_(V::add16(V::and_(dv, high_bytes), V::mullo(V::sub16(V::srl8(sv), d_high), f)),
                    high_bytes);
        return V::or_(low, high);
    }

    static R add_vector(R dv, R sv) {
        const R lo = V::lo(sv);
        const R hi = V::hi(sv);
        return V::adds8(dv, V::pack(mul8(lo, V::alpha16(lo)), mul8(hi, V::alpha16(hi))));
    }

    static R modulate_vector(R dv, R sv) {
        return V::pack(mul8(V::lo(dv), V::lo(sv)), mul8(V::hi(dv), V::hi(sv)));
    }

    // One vector of sources blended over d. The formula gives the source itself at alpha 255
    // and the destination at 0: such vectors are stored, or left, whole.
    static void over_store(std::uint32_t* d, R sv) {
        if (V::opaque(sv))
            V::store(d, sv);
        else if (!V::transparent(sv))
            V::store(d, over_vector(V::load(d), sv));
    }

    static void blend_over(std::uint32_t* d, const std::uint32_t* s, std::int32_t n) {
        std::int32_t i = 0;
        for (; i + k_width <= n; i += k_width)
            over_store(d + i, V::load(s + i));
        tail<over_vector, raster::blend_over>(d + i, s + i, n - i);
    }

    static void blend_add(std::uint32_t* d, const std::uint32_t* s, std::int32_t n) {
        std::int32_t i = 0;
        for (; i + k_width <= n; i += k_width) {
            const R sv = V::load(s + i);
            if (!V::transparent(sv))
                V::store(d + i, add_vector(V::load(d + i), sv));
        }
        tail<add_vector, raster::blend_add>(d + i, s + i, n - i);
    }

    static void blend_modulate(std::uint32_t* d, const std::uint32_t* s, std::int32_t n) {
        std::int32_t i = 0;
        for (; i + k_width <= n; i += k_width)
            V::store(d + i, modulate_vector(V::load(d + i), V::load(s + i)));
        tail<modulate_vector, raster::blend_modulate>(d + i, s + i, n - i);
    }

    // The texels' alphas modulated by a, 0 to 255, in both 16-bit halves of each pixel: the
    // alpha operation's product.
    static R scaled_alpha(R tv, R a) { return mul8(V::alpha_pairs(tv), a); }

    // One vector of modulate_over where the colour is white: its product leaves red, green and
    // blue as they are, so only the alphas are scaled.
    static void alpha_over_vector(std::uint32_t* d, R tv, R a) {
        const R alpha_byte = V::set32(0xFF000000u);
        const R m = scaled_alpha(tv, a);
        const R sv = V::or_(V::andnot(alpha_byte, tv), V::template shl32<24>(m));
        if (V::transparent(sv))
            return;
        if (V::opaque(sv)) {
            V::store(d, sv);
            return;
        }
        V::store(d, over_weighed(V::load(d), sv, V::add16(m, V::template srl16<7>(m))));
    }

    static void modulate_over(std::uint32_t* d, const std::uint32_t* t, std::uint32_t colour,
                              std::int32_t n) {
        std::int32_t i = 0;
        if ((colour | 0xFF000000u) == 0xFFFFFFFFu) {
            // Every texel's red, green and blue times 255 is itself.
            const std::uint32_t alpha = colour >> 24;
            // Every alpha times 0 is 0, which leaves the target as it is.
            if (alpha == 0)
                return;
            const R a = V::set16(static_cast<std::uint16_t>(alpha));
            // Opaque texels (most of a picture) all take the colour's alpha and its weight.
            const R alpha_byte = V::set32(0xFF000000u);
            const R alpha_word = V::set32(alpha << 24);
            const R weight = V::set16(static_cast<std::uint16_t>(alpha + (alpha >> 7)));
            for (; i + k_width <= n; i += k_width) {
                const R tv = V::load(t + i);
                if (V::opaque(tv))
                    V::store(d + i,
                             over_weighed(V::load(d + i),
                                          V::or_(V::andnot(alpha_byte, tv), alpha_word), weight));
                else
                    alpha_over_vector(d + i, tv, a);
            }
            if constexpr (V::k_masks) {
                if (i < n) {
                    // The lanes past the end read as clear texels, which leave the target as it
                    // is, and are not written.
                    const R lanes = V::first_lanes(n - i);
                    const R alpha_byte = V::set32(0xFF000000u);
                    const R tv = V::load_first(t + i, lanes);
                    const R m = scaled_alpha(tv, a);
                    const R sv = V::or_(V::andnot(alpha_byte, tv), V::template shl32<24>(m));
                    V::store_first(d + i, lanes,
                                   over_weighed(V::load_first(d + i, lanes), sv,
                                                V::add16(m, V::template srl16<7>(m))));
                    return;
                }
            }
        } else {
            const R c = V::set32(colour);
            const R c_low = V::lo(c);
            const R c_high = V::hi(c);
            auto modulated = [&](R tv) {
                return V::pack(mul8(V::lo(tv), c_low), mul8(V::hi(tv), c_high));
            };
            for (; i + k_width <= n; i += k_width)
                over_store(d + i, modulated(V::load(t + i)));
            if constexpr (V::k_masks) {
                if (i < n) {
                    const R lanes = V::first_lanes(n - i);
                    const R sv = modulated(V::load_first(t + i, lanes));
                    V::store_first(d + i, lanes, over_vector(V::load_first(d + i, lanes), sv));
                    return;
                }
            }
        }
        for (; i < n; ++i)
            d[i] = raster::blend_over(
                d[i], raster::combine_pixel<raster::k_modulate, raster::k_modulate>(t[i], colour,
                                                                                    t[i], colour));
    }

    // --- Two textures crossfaded: lerp_packed(t0[i], t1[i], f) is over_weighed of t1 over t0.

    static void crossfade(std::uint32_t* d, const std::uint32_t* t0, const std::uint32_t* t1,
                          std::uint32_t f, std::int32_t n) {
        // The ends of the fade are one texture as it is.
        if (f == 0 || f == 256) {
            if (n > 0)
                std::memcpy(d, f == 0 ? t0 : t1, static_cast<std::size_t>(n) * 4);
            return;
        }
        const R w = V::set16(static_cast<std::uint16_t>(f));
        std::int32_t i = 0;
        for (; i + k_width <= n; i += k_width)
            V::store(d + i, over_weighed(V::load(t0 + i), V::load(t1 + i), w));
        if constexpr (V::k_masks) {
            if (i < n) {
                const R lanes = V::first_lanes(n - i);
                V::store_first(
                    d + i, lanes,
                    over_weighed(V::load_first(t0 + i, lanes), V::load_first(t1 + i, lanes), w));
            }
        } else {
            for (; i < n; ++i)
                d[i] = raster::lerp_packed(t0[i], t1[i], f);
        }
    }

    static void crossfade_over(std::uint32_t* d, const std::uint32_t* t0, const std::uint32_t* t1,
                               std::uint32_t f, std::int32_t n) {
        if (f == 0 || f == 256) {
            blend_over(d, f == 0 ? t0 : t1, n);
            return;
        }
        const R w = V::set16(static_cast<std::uint16_t>(f));
        std::int32_t i = 0;
        // Two opaque texels fade into an opaque one, which the blend stores as it is.
        for (; i + k_width <= n; i += k_width)
            over_store(d + i, over_weighed(V::load(t0 + i), V::load(t1 + i), w));
        if constexpr (V::k_masks) {
            if (i < n) {
                // The lanes past the end read as clear texels, which leave the target as it is,
                // and are not written.
                const R lanes = V::first_lanes(n - i);
                const R sv =
                    over_weighed(V::load_first(t0 + i, lanes), V::load_first(t1 + i, lanes), w);
                V::store_first(d + i, lanes, over_vector(V::load_first(d + i, lanes), sv));
            }
        } else {
            for (; i < n; ++i)
                d[i] = raster::blend_over(d[i], raster::lerp_packed(t0[i], t1[i], f));
        }
    }

    // --- One colour blended over a span.

    static void fill(std::uint32_t* d, std::uint32_t colour, std::int32_t n) {
        const R c = V::set32(colour);
        std::int32_t i = 0;
        for (; i + k_width <= n; i += k_width)
            V::store(d + i, c);
        for (; i < n; ++i)
            d[i] = colour;
    }

    // The source's products are the same for every pixel: each vector multiplies only the
    // destination's channels by their weight and adds them, in the lanes where over_weighed
    // works them.
    static void flat_over(std::uint32_t* d, std::uint32_t colour, std::int32_t n) {
        const std::uint32_t alpha = colour >> 24;
        if (alpha == 0)
            return;
        if (alpha == 255) {
            fill(d, colour, n);
            return;
        }
        const raster::FlatOver over(colour);
        const R low = V::set32(over.low);
        const R high = V::set32(over.high);
        const R low_bytes = V::set32(0x00FF00FFu);
        const R high_bytes = V::set32(0xFF00FF00u);
        if constexpr (V::k_byte_products) {
            // Where the weight fits a signed byte (alpha 128 and over), one instruction takes
            // each channel's product from the pixel's bytes as they lie.
            if (over.keep < 128) {
                const R keep_low = V::set16(static_cast<std::uint16_t>(over.keep));
                const R keep_high = V::set16(static_cast<std::uint16_t>(over.keep << 8));
                flat_run(d, n, over, [&](R dv) {
                    return V::or_(
                        V::srl8(V::add16(V::madd_bytes(dv, keep_low), low)),
                        V::and_(V::add16(V::madd_bytes(dv, keep_high), high), high_bytes));
                });
                return;
            }
        }
        const R keep = V::set16(static_cast<std::uint16_t>(over.keep));
        flat_run(d, n, over, [&](R dv) {
            return V::or_(V::srl8(V::add16(V::mullo(V::and_(dv, low_bytes), keep), low)),
                          V::and_(V::add16(V::mullo(V::srl8(dv), keep), high), high_bytes));
        });
    }

    // Each d[i] through the vector form of over, the last pixels (fewer than a vector) by over
    // itself where no lanes load alone.
    template <class Vector>
    static void flat_run(std::uint32_t* d, std::int32_t n, const raster::FlatOver& over,
                         const Vector& vector) {
        std::int32_t i = 0;
        for (; i + k_width <= n; i += k_width)
            V::store(d + i, vector(V::load(d + i)));
        if constexpr (V::k_masks) {
            if (i < n) {
                const R lanes = V::first_lanes(n - i);
                V::store_first(d + i, lanes, vector(V::load_first(d + i, lanes)));
            }
        } else {
            for (; i < n; ++i)
                d[i] = over(d[i]);
        }
    }

    // Every pixel adds the same product, held to 255 a channel.
    static void flat_add(std::uint32_t* d, std::uint32_t colour, std::int32_t n) {
        if ((colour >> 24) == 0)
            return;
        const R part = V::set32(raster::flat_add_part(colour));
        std::int32_t i = 0;
        for (; i + k_width <= n; i += k_width)
            V::store(d + i, V::adds8(V::load(d + i), part));
        if constexpr (V::k_masks) {
            if (i < n) {
                const R lanes = V::first_lanes(n - i);
                V::store_first(d + i, lanes, V::adds8(V::load_first(d + i, lanes), part));
            }
        } else {
            for (; i < n; ++i)
                d[i] = raster::blend_add(d[i], colour);
        }
    }

    template <int C>
    static void combine_row(RasterKernels& k) {
        using namespace raster;
        k.combine[C][k_select1] = combine<C, k_select1>;
        k.combine[C][k_select2] = combine<C, k_select2>;
        k.combine[C][k_modulate] = combine<C, k_modulate>;
        k.combine[C][k_add] = combine<C, k_add>;
        k.combine[C][k_add_signed] = combine<C, k_add_signed>;
        k.combine[C][k_blend_factor] = combine<C, k_blend_factor>;
    }

    // The reference table with every operation a vector form has replaced.
    static RasterKernels table() {
        using namespace raster;
        RasterKernels k = scalar_raster_kernels();
        k.gouraud = gouraud;
        k.bilinear[0][0] = sample_linear<false, false>;
        k.bilinear[0][1] = sample_linear<false, true>;
        k.bilinear[1][0] = sample_linear<true, false>;
        k.bilinear[1][1] = sample_linear<true, true>;
        k.bilinear_row = bilinear_row;
        combine_row<k_select1>(k);
        combine_row<k_select2>(k);
        combine_row<k_modulate>(k);
        combine_row<k_add>(k);
        combine_row<k_add_signed>(k);
        combine_row<k_blend_factor>(k);
        k.blend_over = blend_over;
        k.blend_add = blend_add;
        k.blend_modulate = blend_modulate;
        k.modulate_over = modulate_over;
        k.crossfade = crossfade;
        k.crossfade_over = crossfade_over;
        k.flat_over = flat_over;
        k.flat_add = flat_add;
        return k;
    }
};

} // namespace
} // namespace win::d3d8_detail

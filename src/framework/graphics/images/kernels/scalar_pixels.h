// One pixel of each row kernel, as the blits have always computed it: the reference rows loop
// over these, and the vector rows finish their tails and destination pixels that are not opaque
// with them.
#pragma once

#include "framework/graphics/images/kernels/pixel_kernels.h"
#include "framework/graphics/images/pixel_blend.h"

#include <algorithm>
#include <cstdint>

namespace Lumo::pixel_kernels::scalar {

// Red and blue share one multiplication. The fraction bits of red and green stay below their
// channel until the mask and can carry into it, while blue loses its own in each shift: white over
// white at sa 128 gives red 255, green 255 and blue 254. A rewrite by single channels must keep
// that difference.
inline std::uint32_t blend_opaque(std::uint32_t d, std::uint32_t s) {
    const std::uint32_t sa = s >> 24;
    const std::uint32_t rb =
        (((d & 0x00FF00FF) * (256 - sa) >> 8) + ((s & 0x00FF00FF) * sa >> 8)) & 0x00FF00FF;
    const std::uint32_t g =
        (((d & 0x0000FF00) * (256 - sa) >> 8) + ((s & 0x0000FF00) * sa >> 8)) & 0x0000FF00;
    return 0xFF000000 | rb | g;
}

inline std::uint32_t blend(std::uint32_t d, std::uint32_t s) {
    return s >> 24 ? pixels::blend(d, s, s >> 24) : d;
}

// The source's scaled alpha a is joined with the destination's to give the result's alpha, and w
// is the source's share of that result, v the rest. With a 128 over da 128, alpha is 63 + 128 =
// 191, w is 32640 / 191 = 170 and v is 86.
inline std::uint32_t tint(std::uint32_t d, std::uint32_t s, const Tint& t) {
    const std::uint32_t a = (s >> 24) * t.alpha / 255;
    // This also guards the division below: a of 0 over a transparent pixel would make alpha 0.
    // Past this point alpha is at least a, so w is at most 255 and v at least 1.
    if (a == 0)
        return d;
    const std::uint32_t da = d >> 24;
    const std::uint32_t alpha = (255 - da) * a / 255 + da;
    const std::uint32_t w = a * 255 / alpha;
    const std::uint32_t v = 256 - w;
    // The grey form tints red and blue together and cuts them to whole bytes before weighing them
    // by w, so it rounds differently from the form below and the two are not interchangeable.
    // Green's product reaches at most 0xFF00 * 256 * 255, which still fits 32 bits.
    if (t.grey) {
        const std::uint32_t srb = ((s & 0x00FF00FF) * t.red >> 8) & 0x00FF00FF;
        const std::uint32_t rb = (((d & 0x00FF00FF) * v >> 8) + (srb * w >> 8)) & 0x00FF00FF;
        const std::uint32_t g =
            (((d & 0x0000FF00) * v >> 8) + ((s & 0xFF00) * t.red * w >> 16)) & 0x0000FF00;
        return alpha << 24 | rb | g;
    }
    // Red sits highest, so its product with w already nearly fills 32 bits and has to be shifted
    // down before the colour's factor is applied. Green and blue have room for both factors and a
    // single shift.
    const std::uint32_t r =
        (((d & 0xFF0000) * v >> 8) + ((((s & 0xFF0000) * w) >> 8) * t.red >> 8)) & 0xFF0000;
    const std::uint32_t g = (((d & 0xFF00) * v >> 8) + ((s & 0xFF00) * w * t.green >> 16)) & 0xFF00;
    const std::uint32_t b = (((d & 0xFF) * v >> 8) + (s & 0xFF) * w * t.blue / 65536) & 0xFF;
    return alpha << 24 | r | g | b;
}

// contribution(source channel, its alpha, channel index 0 red .. 2 blue) added with saturation.
template <class Contribution>
std::uint32_t add_with(std::uint32_t d, std::uint32_t s, Contribution&& contribution) {
    // The index handed to contribution counts red, green, blue, which is also the order of the
    // factors k, while the shifts run downwards.
    const int shifts[3] = {16, 8, 0};
    std::uint32_t out = d & 0xFF000000;
    // The clamp comes before the shift: 200 + 100 is cut to 255, where 300 would spill a bit into
    // the channel above.
    for (int i = 0; i < 3; ++i)
        out |= std::min<std::uint32_t>(pixels::channel(d, shifts[i]) +
                                           contribution(pixels::channel(s, shifts[i]), s >> 24, i),
                                       255)
               << shifts[i];
    return out;
}

// The source's alpha is ignored, so a word of alpha 0 still adds whatever colour it holds.
inline std::uint32_t add(std::uint32_t d, std::uint32_t s) {
    return add_with(d, s, [](std::uint32_t c, std::uint32_t, int) { return c; });
}

// The shift divides by 256 while alpha ends at 255, so an opaque source channel of 255 adds 254.
inline std::uint32_t add_alpha(std::uint32_t d, std::uint32_t s) {
    return add_with(d, s, [](std::uint32_t c, std::uint32_t sa, int) { return c * sa >> 8; });
}

inline std::uint32_t add_tint(std::uint32_t d, std::uint32_t s, const std::uint32_t* k) {
    return add_with(d, s, [k](std::uint32_t c, std::uint32_t, int i) { return c * k[i] >> 8; });
}

// The factor is applied and truncated before the alpha, and that order shows in the bytes: a
// channel of 5 with k 128 and alpha 255 gives 2, then 1, while one joint shift, or the alpha
// first, would give 2.
inline std::uint32_t add_tint_alpha(std::uint32_t d, std::uint32_t s, const std::uint32_t* k) {
    return add_with(
        d, s, [k](std::uint32_t c, std::uint32_t sa, int i) { return (c * k[i] >> 8) * sa >> 8; });
}

inline std::uint32_t fill(std::uint32_t d, std::uint32_t word, std::uint32_t a) {
    return pixels::blend_summed(d, word, a);
}

// The mean is truncated and the pixel's own alpha dropped: 0x80FF8000 sums to 383, its level is
// 127, and the result is 0xFF7F7F7F.
inline std::uint32_t grey(std::uint32_t p) {
    const std::uint32_t level = (((p >> 16) & 0xFFu) + ((p >> 8) & 0xFFu) + (p & 0xFFu)) / 3;
    return 0xFF000000u | level * 0x010101u;
}

inline void colour_and_grey_row(std::uint32_t* colour, std::uint32_t* grey_row,
                                const std::uint32_t* s, std::int32_t n, std::uint32_t alpha) {
    for (std::int32_t i = 0; i < n; ++i) {
        // The word is read before either write, so the grey pixel comes from the source as it was
        // even when colour and s are the same row.
        const std::uint32_t p = s[i];
        // The OR can set bits but not clear them: 0xFF000000 makes the copy opaque, 0 leaves the
        // word as it is.
        colour[i] = p | alpha;
        grey_row[i] = grey(p);
    }
}

// Two channels a word: each sum stays below 65536, so none reaches the next. The grey pixel's
// alpha stays: two opaque pixels mixed by the division by 256 would come out at 254.
inline std::uint32_t colour_over_grey(std::uint32_t g, std::uint32_t c, std::uint32_t a) {
    const std::uint32_t rest = 255 - a;
    const std::uint32_t red_blue =
        (((c & 0x00FF00FFu) * a + (g & 0x00FF00FFu) * rest) >> 8) & 0x00FF00FFu;
    // Green is brought down to the low byte first, so its product lands with the whole part
    // already in green's place and needs no shift back. With a 128, 200 over 100 gives 25600 +
    // 12700 = 38300, or 0x959C, and the mask keeps 0x95, which is 149.
    const std::uint32_t green =
        (((c >> 8) & 0x000000FFu) * a + ((g >> 8) & 0x000000FFu) * rest) & 0x0000FF00u;
    // The weights add up to 255 but the shift divides by 256, so the two ends are picked out
    // whole: at a 255 the formula would turn a channel of 255 into 254. At that end the colour
    // pixel's alpha is taken as well.
    return a == 0 ? g : (a == 255 ? c : (red_blue | green | (g & 0xFF000000u)));
}

inline void colour_over_grey_row(std::uint32_t* grey_row, const std::uint32_t* colour,
                                 const std::uint32_t* alpha, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i)
        grey_row[i] = colour_over_grey(grey_row[i], colour[i], alpha[i] >> 24);
}

// Both weights travel in one word, the first pixel's in the low half. Weights of 128 and 128 turn
// two channels of 255 into 65280; at the limit of 257 the sum is 65535, the most a half can hold.
inline void weigh_pair(std::uint16_t* to, std::uint32_t a, std::uint32_t b, std::uint32_t weights) {
    for (int c = 0; c < 4; ++c)
        to[c] = static_cast<std::uint16_t>(((a >> (8 * c)) & 0xFF) * (weights & 0xFFFF) +
                                           ((b >> (8 * c)) & 0xFF) * (weights >> 16));
}

// One output pixel of the smooth stretch from its four weighed sums (blue first).
inline std::uint32_t smooth_pixel(std::uint32_t d, const std::uint32_t* sums) {
    // An alpha sum up to 0xFFFF shifts down to 0, so such a pixel has no cover and d keeps both
    // colour and alpha.
    if (sums[3] <= 0xFFFF)
        return d;
    const std::uint32_t a = std::min<std::uint32_t>(sums[3] >> 16, 255);
    if (a == 255) {
        // A fully covered opaque pixel is copied.
        return 0xFF000000 | (sums[2] >> 16 & 0xFF) << 16 | (sums[1] >> 16 & 0xFF) << 8 |
               (sums[0] >> 16 & 0xFF);
    }
    const std::uint32_t da = d >> 24;
    std::uint32_t result = (da + (255 - da) * a / 255) << 24;
    for (int c = 0; c < 3; ++c) {
        // The two products are truncated separately, so the total can fall one short of a sum
        // shifted once; the vector rows have to do the same.
        const std::uint32_t value =
            (pixels::channel(d, 8 * c) * (256 - a) >> 8) + ((sums[c] >> 16) * a >> 8);
        result |= (value & 0xFF) << (8 * c);
    }
    return result;
}

// The rotated and sub-pixel blit's bilinear weights of a 2x2 neighbourhood p (top left, top
// right, bottom left, bottom right) at the odd 16.16 fractions fx, fy, each scaled by its texel's
// alpha: at most 254 each.
inline void rotated_weights(const std::uint32_t p[4], std::uint32_t fx, std::uint32_t fy,
                            std::uint32_t wt[4]) {
    // The odd fractions matter here: 0x10000 - fx and 0x10000 - fy stay below 0x10000, so the
    // product fits 32 bits, whereas two fractions of 0 would wrap it to 0. At fx and fy 0x8001,
    // four opaque texels get a weight of 63 each.
    wt[0] = ((0x10000 - fx) * (0x10000 - fy) / 0x10000 * (p[0] >> 24)) >> 16;
    wt[1] = ((p[1] >> 24) * ((0x10000 - fy) * fx >> 16)) >> 16;
    wt[2] = ((p[2] >> 24) * ((0x10000 - fx) * fy >> 16)) >> 16;
    wt[3] = (fx * fy / 0x10000 * (p[3] >> 24)) >> 16;
}

// The normal-mode rotated blit of the weighed neighbourhood over d; white false takes the
// colour's red, green and blue factors cc (the weights already scaled by its alpha).
inline std::uint32_t rotated_over(std::uint32_t d, const std::uint32_t p[4],
                                  const std::uint32_t wt[4], bool white, const std::uint32_t* cc) {
    const std::uint32_t k = wt[0] + wt[1] + wt[2] + wt[3];
    // No texel carries any weight, so d is returned unchanged. From here on k is at least 1, which
    // keeps alpha below at 1 or more, so neither alpha - 1 nor the division goes wrong.
    if (k == 0)
        return d;
    const int shifts[3] = {16, 8, 0};
    std::uint32_t sums[3];
    for (int c = 0; c < 3; ++c) {
        std::uint32_t sum = 0;
        for (int n = 0; n < 4; ++n)
            sum += pixels::channel(p[n], shifts[c]) * wt[n];
        // Adding 1 to the factor lets 255 keep the sum whole, as 256 / 256.
        sums[c] = white ? sum : sum * (cc[c] + 1) / 256;
    }
    // Four opaque texels can lose a little in each truncation, yet their weights still sum to at
    // least 251, so this bound catches every opaque neighbourhood. The sums are not divided by k:
    // four white texels at 63 each give 64260 >> 8 = 251 in each channel.
    if (k >= 251)
        return 0xFF000000 | (sums[0] >> 8 & 0xFF) << 16 | (sums[1] >> 8 & 0xFF) << 8 |
               (sums[2] >> 8 & 0xFF);
    const std::uint32_t da = d >> 24;
    // Alpha runs on a scale that ends at 256 and is stored less 1. Over an opaque pixel it is 256,
    // stored as 255; over a transparent one it equals k, so k 100 is stored as 99.
    const std::uint32_t alpha = 256 - (256 - k) * (256 - da) / 256;
    std::uint32_t result = (alpha - 1) << 24;
    // Over an opaque pixel alpha is 256; else its reciprocal stands for the division (the sums
    // stay below 2^17).
    for (int c = 0; c < 3; ++c) {
        // The destination's colour is not premultiplied, so it is weighed by its own alpha before
        // it joins the sums; the division by alpha afterwards takes the result back to plain
        // colour.
        const std::uint32_t premultiplied = pixels::channel(d, shifts[c]) * da >> 8;
        const std::uint32_t total = (sums[c] & ~0xFFu) + (256 - k) * premultiplied;
        result |= ((alpha == 256 ? total >> 8 : pixels::divide_small(total, alpha)) & 0xFF)
                  << shifts[c];
    }
    return result;
}

// One pixel of the white rotated blit's normal mode from its neighbourhood.
inline std::uint32_t rotated_white(std::uint32_t d, const std::uint32_t p[4], std::uint32_t fx,
                                   std::uint32_t fy) {
    std::uint32_t wt[4];
    rotated_weights(p, fx, fy, wt);
    return rotated_over(d, p, wt, true, nullptr);
}

// The rotated rows over one(destination, neighbourhood, fx, fy): pixel i's neighbourhood at
// source + index[i] with its own fractions, or (the shifted rows) at source + i with one pair.
template <auto One, class Pixel>
void neighbourhood_row(Pixel* d, const std::uint32_t* source, std::int32_t pitch,
                       const std::int32_t* index, const std::uint32_t* fx, const std::uint32_t* fy,
                       std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) {
        // A null index marks the shifted form, in which fx and fy point at one value each instead
        // of n.
        const std::uint32_t* at = source + (index ? index[i] : i);
        // The texel to the right and the row below are read whatever their weight, so the source
        // must hold them for each position, the last one included. pitch counts pixels, not bytes.
        const std::uint32_t p[4] = {at[0], at[1], at[pitch], at[pitch + 1]};
        d[i] = static_cast<Pixel>(One(d[i], p, index ? fx[i] : *fx, index ? fy[i] : *fy));
    }
}

// The fractions are passed as the addresses of this function's own parameters, which is sound
// because neighbourhood_row is done with them before it returns.
template <auto One, class Pixel>
void fixed_row(Pixel* d, const std::uint32_t* source, std::int32_t pitch, std::uint32_t fx,
               std::uint32_t fy, std::int32_t n) {
    neighbourhood_row<One>(d, source, pitch, nullptr, &fx, &fy, n);
}

inline void rotated_row(std::uint32_t* d, const std::uint32_t* source, std::int32_t pitch,
                        const std::int32_t* index, const std::uint32_t* fx, const std::uint32_t* fy,
                        std::int32_t n) {
    neighbourhood_row<rotated_white>(d, source, pitch, index, fx, fy, n);
}

inline void shifted_row(std::uint32_t* d, const std::uint32_t* source, std::int32_t pitch,
                        std::uint32_t fx, std::uint32_t fy, std::int32_t n) {
    fixed_row<rotated_white>(d, source, pitch, fx, fy, n);
}

// Pixel turns the four sums into the finished pixel, so memory images and display surfaces share
// this loop. Where the weights add up to 256 both across and down, a channel of 255 sums to 255 *
// 65536, which is why the routines shift down by 16. Each of the count rows must hold 4 * n
// halves.
template <std::uint32_t (*Pixel)(std::uint32_t, const std::uint32_t*)>
void smooth_row_of(std::uint32_t* d, const std::uint16_t* const* rows, const std::uint32_t* weights,
                   std::int32_t count, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) {
        std::uint32_t sums[4] = {0, 0, 0, 0};
        for (std::int32_t k = 0; k < count; ++k)
            for (int c = 0; c < 4; ++c)
                sums[c] += weights[k] * rows[k][4 * i + c];
        d[i] = Pixel(d[i], sums);
    }
}

inline void smooth_row(std::uint32_t* d, const std::uint16_t* const* rows,
                       const std::uint32_t* weights, std::int32_t count, std::int32_t n) {
    smooth_row_of<smooth_pixel>(d, rows, weights, count, n);
}

// ---- The display surface's pixels, each the per-pixel routine the surface has always used.

inline std::uint32_t surface_blend(std::uint32_t d, std::uint32_t n, const SurfaceBlit&) {
    return surface_pixels::alpha_of(n) == 0 ? d : surface_pixels::blend_32(d, n);
}

// The native form of a plain word on a display in RGB order.
inline std::uint32_t premultiplied(std::uint32_t s) {
    // Alpha plus 1 makes the shift by 8 exact at the top: alpha 255 multiplies by 256 and leaves
    // the channel unchanged, and alpha 0 brings it to 0. At alpha 127, a channel of 200 becomes
    // 200 * 128 >> 8 = 100.
    const std::uint32_t h = (s >> 24) + 1;
    return (s & 0xFF000000) | ((s >> 16 & 0xFF) * h >> 8) << 16 | ((s >> 8 & 0xFF) * h >> 8) << 8 |
           (s & 0xFF) * h >> 8;
}

inline std::uint32_t surface_blend_plain(std::uint32_t d, std::uint32_t s, const SurfaceBlit& b) {
    return surface_blend(d, premultiplied(s), b);
}

// The smooth stretch's pixel, as made over a transparent one, blended white from its plain word
// onto a 32-bit RGB surface pixel d.
inline std::uint32_t surface_smooth_pixel(std::uint32_t d, const std::uint32_t* sums) {
    // Running smooth_pixel over 0 makes the word depend on the sums alone; the surface pixel d
    // enters only in the blend that follows.
    const std::uint32_t n = premultiplied(smooth_pixel(0, sums));
    return surface_pixels::alpha_of(n) == 0 ? d : surface_pixels::blend_32(d, n);
}

inline void surface_smooth_row(std::uint32_t* d, const std::uint16_t* const* rows,
                               const std::uint32_t* weights, std::int32_t count, std::int32_t n) {
    smooth_row_of<surface_smooth_pixel>(d, rows, weights, count, n);
}

// The blit takes the one-factor form for a grey colour, the stretch the per-channel one.
inline std::uint32_t surface_tint(std::uint32_t d, std::uint32_t n, const SurfaceBlit& b) {
    const std::uint32_t keep = b.tint.keep(n);
    // This test comes before the grey one, so a stretch takes the per-channel form even for a grey
    // colour. A keep of 256 means that the whole destination stays.
    if (b.skip_unweighed)
        return keep == 256 ? d : surface_pixels::tint_blend_masks(d, n, keep, b.tint, b.masks);
    return b.tint.grey ? surface_pixels::tint_blend_32_grey(d, n, keep, b.tint.red)
                       : surface_pixels::tint_blend_masks(d, n, keep, b.tint, b.masks);
}

// The surface pixel is not read: the tinted source replaces it outright.
inline std::uint32_t surface_tint_copy(std::uint32_t, std::uint32_t n, const SurfaceBlit& b) {
    return b.tint.grey ? surface_pixels::tint_32_grey(n, b.tint.red)
                       : surface_pixels::tint_masks(n, b.tint, b.masks);
}

// The source words an additive row leaves alone.
inline bool surface_unadded(std::uint32_t n, const SurfaceBlit& b) {
    // A black word with alpha, such as 0x80000000, is left alone under skip_black but goes on to
    // the addition without it.
    return (n & (b.skip_black ? 0x00FFFFFFu : 0xFFFFFFFFu)) == 0;
}

inline std::uint32_t surface_add(std::uint32_t d, std::uint32_t n, const SurfaceBlit& b) {
    // The channels are dereferenced here, so a SurfaceBlit meant for the additive rows must carry
    // them; the other rows in this file do not touch them.
    return surface_unadded(n, b) ? d : surface_pixels::add_white(d, n, *b.channels);
}

inline std::uint32_t surface_add_tint(std::uint32_t d, std::uint32_t n, const SurfaceBlit& b) {
    const std::uint32_t w[3] = {b.tint.red, b.tint.green, b.tint.blue};
    return surface_unadded(n, b) ? d : surface_pixels::add_tinted(d, n, w, *b.channels);
}

inline std::uint32_t surface_fill(std::uint32_t d, std::uint32_t word, std::uint32_t a) {
    using surface_pixels::fill_keep_term;
    // The destination's share is all that is worked out per pixel, so word must arrive already
    // weighed by a.
    return word + fill_keep_term(d, a, 0xFF0000, true) + fill_keep_term(d, a, 0xFF00, true) +
           fill_keep_term(d, a, 0xFF, true);
}

inline std::uint32_t surface_rotated(std::uint32_t d, const std::uint32_t (&p)[4], std::uint32_t fx,
                                     std::uint32_t fy) {
    std::uint32_t w[4];
    // The weights come from the surface's own routine, not from rotated_weights, and the argument
    // order differs: here the fractions come before the neighbourhood.
    surface_pixels::bilinear_weights(fx, fy, p, w);
    if (w[0] + w[1] + w[2] + w[3] == 0)
        return d;
    return surface_pixels::rotated_32(d, surface_pixels::sum_sample(p, w));
}

template <surface_pixels::Format F>
std::uint32_t surface16_rotated(std::uint32_t d, const std::uint32_t (&p)[4], std::uint32_t fx,
                                std::uint32_t fy) {
    std::uint32_t w[4];
    surface_pixels::bilinear_weights(fx, fy, p, w);
    if (w[0] + w[1] + w[2] + w[3] == 0)
        return d;
    // The format is a template argument, so each instantiation serves one layout and has to match
    // the surface the row is written to.
    return surface_pixels::rotated_spread(d, surface_pixels::sum_sample(p, w), F);
}

inline std::uint32_t surface16_blend(std::uint32_t d, std::uint32_t n, const SurfaceBlit& b) {
    // Unlike the form through the masks, this one makes no alpha test of its own: each word goes
    // to blend_spread.
    return surface_pixels::blend_spread(d, n, b.spread_mask);
}

inline std::uint32_t surface16_blend_masks(std::uint32_t d, std::uint32_t n, const SurfaceBlit& b) {
    return surface_pixels::alpha_of(n) == 0 ? d : surface_pixels::blend_masks(d, n, b.masks);
}

inline std::uint32_t surface16_tint(std::uint32_t d, std::uint32_t n, const SurfaceBlit& b) {
    const std::uint32_t keep = b.tint.keep(n);
    if (b.skip_unweighed)
        return keep == 256 ? d : surface_pixels::tint_blend_masks(d, n, keep, b.tint, b.masks);
    // The spread form takes the grey factor in five bits, so 255 becomes 31 and 128 becomes 16;
    // colours that are not grey keep their full factors through the masks.
    return b.tint.grey
               ? surface_pixels::tint_blend_spread(d, n, keep, b.tint.red >> 3, b.spread_mask)
               : surface_pixels::tint_blend_masks(d, n, keep, b.tint, b.masks);
}

inline std::uint32_t surface16_tint_copy(std::uint32_t, std::uint32_t n, const SurfaceBlit& b) {
    return b.tint.grey ? surface_pixels::tint_spread(n, b.tint.red >> 3, b.spread_mask)
                       : surface_pixels::tint_masks(n, b.tint, b.masks);
}

inline std::uint32_t surface16_fill(std::uint32_t d, std::uint32_t word, std::uint32_t a,
                                    const surface_pixels::Masks& m) {
    using surface_pixels::fill_keep_term;
    // Taking the channels from the masks lets one routine serve both 565 and 555 surfaces.
    return word + fill_keep_term(d, a, m.red, false) + fill_keep_term(d, a, m.green, false) +
           fill_keep_term(d, a, m.blue, false);
}

// A volatile source's plain word blended onto the surface pixel, as the volatile blit does.
inline std::uint32_t surface_volatile(std::uint32_t d, std::uint32_t s, const SurfaceBlit&) {
    return surface_pixels::volatile_32(d, s);
}

inline std::uint32_t surface16_volatile_565(std::uint32_t d, std::uint32_t s, const SurfaceBlit&) {
    return surface_pixels::volatile_565(d, s);
}

inline std::uint32_t surface16_volatile_555(std::uint32_t d, std::uint32_t s, const SurfaceBlit&) {
    return surface_pixels::volatile_555(d, s);
}

// The native word as it is: its low half on 16 bits.
inline std::uint32_t surface_copy(std::uint32_t, std::uint32_t n, const SurfaceBlit&) {
    // Narrowing is left to surface16_row, whose cast turns a native word of 0x1234ABCD into the
    // pixel 0xABCD.
    return n;
}

inline void store_words_row(std::uint32_t* d, std::int32_t n, std::uint32_t word) {
    for (std::int32_t i = 0; i < n; ++i)
        d[i] = word;
}

inline void store_halves_row(std::uint16_t* d, std::int32_t n, std::uint16_t half) {
    for (std::int32_t i = 0; i < n; ++i)
        d[i] = half;
}

// One works on 32-bit values: the surface pixel is widened on the way in, and whatever the result
// holds above bit 15 is dropped by the cast.
template <std::uint32_t (*One)(std::uint32_t, std::uint32_t, const SurfaceBlit&)>
void surface16_row(std::uint16_t* d, const std::uint32_t* s, std::int32_t n, const SurfaceBlit& b) {
    for (std::int32_t i = 0; i < n; ++i)
        d[i] = static_cast<std::uint16_t>(One(d[i], s[i], b));
}

// The masks are passed directly because a fill has no source or tint and so needs no SurfaceBlit.
inline void surface16_fill_row(std::uint16_t* d, std::int32_t n, std::uint32_t word,
                               std::uint32_t a, const surface_pixels::Masks& m) {
    for (std::int32_t i = 0; i < n; ++i)
        d[i] = static_cast<std::uint16_t>(surface16_fill(d[i], word, a, m));
}

template <std::uint32_t (*One)(std::uint32_t, std::uint32_t, const SurfaceBlit&)>
void surface_row(std::uint32_t* d, const std::uint32_t* s, std::int32_t n, const SurfaceBlit& b) {
    for (std::int32_t i = 0; i < n; ++i)
        d[i] = One(d[i], s[i], b);
}

inline void surface_fill_row(std::uint32_t* d, std::int32_t n, std::uint32_t word,
                             std::uint32_t a) {
    for (std::int32_t i = 0; i < n; ++i)
        d[i] = surface_fill(d[i], word, a);
}

inline void surface_rotated_row(std::uint32_t* d, const std::uint32_t* source, std::int32_t pitch,
                                const std::int32_t* index, const std::uint32_t* fx,
                                const std::uint32_t* fy, std::int32_t n) {
    neighbourhood_row<surface_rotated>(d, source, pitch, index, fx, fy, n);
}

inline void surface_shifted_row(std::uint32_t* d, const std::uint32_t* source, std::int32_t pitch,
                                std::uint32_t fx, std::uint32_t fy, std::int32_t n) {
    fixed_row<surface_rotated>(d, source, pitch, fx, fy, n);
}

// The surface pixels are 16 bits wide, but source, pitch and index still count 32-bit source
// pixels; neighbourhood_row narrows each result as it stores it.
template <surface_pixels::Format F>
void surface16_rotated_row(std::uint16_t* d, const std::uint32_t* source, std::int32_t pitch,
                           const std::int32_t* index, const std::uint32_t* fx,
                           const std::uint32_t* fy, std::int32_t n) {
    neighbourhood_row<surface16_rotated<F>>(d, source, pitch, index, fx, fy, n);
}

template <surface_pixels::Format F>
void surface16_shifted_row(std::uint16_t* d, const std::uint32_t* source, std::int32_t pitch,
                           std::uint32_t fx, std::uint32_t fy, std::int32_t n) {
    fixed_row<surface16_rotated<F>>(d, source, pitch, fx, fy, n);
}

} // namespace Lumo::pixel_kernels::scalar

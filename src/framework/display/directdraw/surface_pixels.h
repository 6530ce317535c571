// Pixel arithmetic of the surface image's software drawing, for every screen format the display
// can have: 565 and 555 with their spread-form fast paths, any other 16-bit layout and 32 bits
// through the surface's masks. Blits, fills and lines of DDImage are loops over these; the
// memory image's vectorised blends may share them. Everything is unsigned 32-bit and wraps; a
// 16-bit surface keeps the low 16 bits of a result. Source values are the memory image's native
// data: premultiplied colour in the display's format, the plain alpha in bits 24 to 31.
#pragma once

#include <cstdint>

namespace Lumo::surface_pixels {

enum class Format { k_565, k_555, k_other16, k_32, k_unsupported };

constexpr std::uint32_t k_spread_565 = 0x07E0F81F;
constexpr std::uint32_t k_spread_555 = 0x03E07C1F;
constexpr std::uint32_t k_red_blue_32 = 0x00FF00FF;
constexpr std::uint32_t k_green_32 = 0x0000FF00;

inline Format format_of(std::uint32_t bit_count, std::uint32_t green_mask) {
    if (bit_count == 32)
        return Format::k_32;
    if (bit_count != 16)
        return Format::k_unsupported;
    if (green_mask == 0x07E0)
        return Format::k_565;
    if (green_mask == 0x03E0)
        return Format::k_555;
    return Format::k_other16;
}

inline std::uint32_t spread_mask(Format format) {
    return format == Format::k_565 ? k_spread_565 : k_spread_555;
}

// The blend routines below are templates over the word W: std::uint32_t, or a vector of 32-bit
// lanes with the same operators (the row kernels' 16-bit rows), which then gives the same bits.

// Green moved above red and blue, so one multiplication blends all three channels.
template <class W>
W spread(W p, std::uint32_t m) {
    return (p | p << 16) & m;
}

// The low 16 bits are the pixel.
template <class W>
W pack(W s) {
    return s >> 16 | s;
}

// The surface's channel masks, red, green, blue.
struct Masks {
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
};

template <class W>
W alpha_of(W native) {
    return native >> 24;
}

// ---- Blits in draw mode 0: the source blended over the destination by its own alpha.

// A pixel of a partly transparent run, white colour; n is premultiplied, so adding it is the
// source-over blend.
template <class W>
W blend_spread(W d, W n, std::uint32_t m) {
    const W k = (256 - alpha_of(n)) >> 3;
    return pack((spread(d, m) * k >> 5) & m) + n;
}

template <class W>
W blend_masks(W d, W n, const Masks& k_masks) {
    const W k = 256 - alpha_of(n);
    return ((d & k_masks.red) * k >> 8 & k_masks.red) +
           ((d & k_masks.green) * k >> 8 & k_masks.green) +
           ((d & k_masks.blue) * k >> 8 & k_masks.blue) + n;
}

inline std::uint32_t blend_32(std::uint32_t d, std::uint32_t n) {
    const std::uint32_t k = 256 - alpha_of(n);
    return ((d & k_red_blue_32) * k >> 8 & k_red_blue_32) +
           ((d & k_green_32) * k >> 8 & k_green_32) + n;
}

// The modulation colour premultiplied by its alpha.
struct Tint {
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
    std::uint32_t alpha = 0;
    bool grey = false; // red, green and blue equal: one factor serves all channels

    Tint(std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t a)
        : red(static_cast<std::uint32_t>(r) * static_cast<std::uint32_t>(a) / 255),
          green(static_cast<std::uint32_t>(g) * static_cast<std::uint32_t>(a) / 255),
          blue(static_cast<std::uint32_t>(b) * static_cast<std::uint32_t>(a) / 255),
          alpha(static_cast<std::uint32_t>(a)), grey(red == green && green == blue) {}

    // The pixel's alpha combined with the colour's: 256 minus it weighs the destination.
    std::uint32_t keep(std::uint32_t native) const { return 256 - alpha_of(native) * alpha / 255; }
};

// Grey colours on 565 and 555: the source scaled by c5 = red >> 3 in spread form.
template <class W>
W tint_spread(W n, std::uint32_t c5, std::uint32_t m) {
    return pack((spread(n & 0xFFFF, m) * c5 >> 5) & m);
}

template <class W>
W tint_blend_spread(W d, W n, W keep, std::uint32_t c5, std::uint32_t m) {
    return pack(((spread(d, m) * (keep >> 3) + spread(n & 0xFFFF, m) * c5) >> 5) & m);
}

template <class W>
W tint_masks(W n, const Tint& t, const Masks& k) {
    return ((n & k.red) * t.red >> 8 & k.red) + ((n & k.green) * t.green >> 8 & k.green) +
           ((n & k.blue) * t.blue >> 8 & k.blue);
}

template <class W>
W tint_blend_masks(W d, W n, W keep, const Tint& t, const Masks& k) {
    return (((d & k.red) * keep + (n & k.red) * t.red) >> 8 & k.red) +
           (((d & k.green) * keep + (n & k.green) * t.green) >> 8 & k.green) +
           (((d & k.blue) * keep + (n & k.blue) * t.blue) >> 8 & k.blue);
}

inline std::uint32_t tint_32_grey(std::uint32_t n, std::uint32_t c) {
    return ((n & k_red_blue_32) * c >> 8 & k_red_blue_32) |
           ((n & k_green_32) * c >> 8 & k_green_32);
}

inline std::uint32_t tint_blend_32_grey(std::uint32_t d, std::uint32_t n, std::uint32_t keep,
                                        std::uint32_t c) {
    return (((d & k_red_blue_32) * keep + (n & k_red_blue_32) * c) >> 8 & k_red_blue_32) |
           (((d & k_green_32) * keep + (n & k_green_32) * c) >> 8 & k_green_32);
}

// Volatile sources are read as plain ARGB words s, with no native form. In the 5-bit paths the
// alpha is cut to 5 bits, so alpha 255 weighs 31 / 32.
template <class W>
W volatile_565(W d, W s) {
    const W a5 = s >> 27;
    const W t = (s & 0xFC00) << 11 | (s >> 8 & 0xF800) | (s >> 3 & 0x1F);
    W v = spread(d, k_spread_565);
    v = (v + ((t - v) * a5 >> 5)) & k_spread_565;
    return pack(v);
}

template <class W>
W volatile_555(W d, W s) {
    const W a5 = s >> 27;
    const W t = (s & 0xF800) << 10 | (s >> 9 & 0x7C00) | (s >> 3 & 0x1F);
    W v = spread(d, k_spread_555);
    v = (v + ((t - v) * a5 >> 5)) & k_spread_555;
    return pack(v);
}

inline std::uint32_t volatile_channel_16(std::uint32_t d, std::uint32_t c, std::uint32_t a,
                                         std::uint32_t k) {
    return (((c * a * k >> 8) + (d & k) * (256 - a) + (k >> 1)) >> 8) & k;
}

inline std::uint32_t volatile_masks_16(std::uint32_t d, std::uint32_t s, const Masks& k) {
    const std::uint32_t a = s >> 24;
    return volatile_channel_16(d, s & 0xFF, a, k.blue) +
           volatile_channel_16(d, s >> 8 & 0xFF, a, k.green) +
           volatile_channel_16(d, s >> 16 & 0xFF, a, k.red);
}

inline std::uint32_t volatile_32(std::uint32_t d, std::uint32_t s) {
    const std::uint32_t a = s >> 24;
    const std::uint32_t x =
        ((((s & k_red_blue_32) - (d & k_red_blue_32)) * a >> 8) + (d & k_red_blue_32)) &
        k_red_blue_32;
    const std::uint32_t y =
        ((((s & k_green_32) - (d & k_green_32)) * a >> 8) + (d & k_green_32)) & k_green_32;
    return x | y;
}

inline std::uint32_t volatile_channel_32(std::uint32_t d, std::uint32_t c, std::uint32_t a,
                                         std::uint32_t k) {
    return (((c * a >> 8) * k + (d & k) * (256 - a) + (k >> 1)) >> 8) & k;
}

inline std::uint32_t volatile_masks_32(std::uint32_t d, std::uint32_t s, const Masks& k) {
    const std::uint32_t a = s >> 24;
    return volatile_channel_32(d, s & 0xFF, a, k.blue) +
           volatile_channel_32(d, s >> 8 & 0xFF, a, k.green) +
           volatile_channel_32(d, s >> 16 & 0xFF, a, k.red);
}

// ---- Additive and multiply: channel by channel, with the surface's masks and the display's
// shifts, bit counts and saturating add tables (entry i = min(i, 2^bits - 1)).
struct Channels {
    std::uint32_t mask[3] = {};  // red, green, blue
    std::uint32_t shift[3] = {}; // lowest set bit
    std::uint32_t bits[3] = {};
    const std::int32_t* add_table[3] = {};

    std::uint32_t of(std::uint32_t p, int c) const { return (p & mask[c]) >> shift[c]; }
    std::uint32_t saturate(std::uint32_t sum, int c) const {
        return static_cast<std::uint32_t>(add_table[c][sum]) << shift[c];
    }
};

inline std::uint32_t add_white(std::uint32_t d, std::uint32_t n, const Channels& ch) {
    std::uint32_t out = 0;
    for (int c = 0; c < 3; ++c)
        out |= ch.saturate(((d & ch.mask[c]) + (n & ch.mask[c])) >> ch.shift[c], c);
    return out;
}

// w: each colour channel times the colour's alpha / 255.
inline std::uint32_t add_tinted(std::uint32_t d, std::uint32_t n, const std::uint32_t (&w)[3],
                                const Channels& ch) {
    std::uint32_t out = 0;
    for (int c = 0; c < 3; ++c)
        out |= ch.saturate((ch.of(n, c) * w[c] >> 8) + ch.of(d, c), c);
    return out;
}

// Full channels multiply to one step less than full.
inline std::uint32_t multiply(std::uint32_t d, std::uint32_t n, const Channels& ch) {
    std::uint32_t out = 0;
    for (int c = 0; c < 3; ++c)
        out |= (ch.of(d, c) * ch.of(n, c) >> ch.bits[c]) << ch.shift[c];
    return out;
}

// An addend per channel, already reduced to the channel's bits, saturated onto d.
inline std::uint32_t add_reduced(std::uint32_t d, const std::uint32_t (&add)[3],
                                 const Channels& ch) {
    std::uint32_t out = 0;
    for (int c = 0; c < 3; ++c)
        out |= ch.saturate(add[c] + ch.of(d, c), c);
    return out;
}

// ---- Fills and lines in draw mode 0: a colour (components 0..255) with its alpha a. Each
// term is per channel with mask m; the terms occupy separate bits.

// A fill colour written as it is; 16 bits add a whole mask before the shift, 32 bits nothing.
inline std::uint32_t fill_opaque_term(std::uint32_t c, std::uint32_t m, bool wide) {
    return wide ? (c * m >> 8) & m : ((c * m + m) >> 8) & m;
}

// The colour's share of a translucent fill, premultiplied with +128 on 16 bits, +127 on 32.
inline std::uint32_t fill_colour_term(std::uint32_t c, std::uint32_t a, std::uint32_t m,
                                      bool wide) {
    return ((((c * a + (wide ? 127u : 128u)) >> 8) * m + m) >> 8) & m;
}

template <class W>
W fill_keep_term(W d, std::uint32_t a, std::uint32_t m, bool wide) {
    return wide ? ((d & m) * (256 - a) >> 8) & m : ((m + (d & m) * (256 - a)) >> 8) & m;
}

inline std::uint32_t line_opaque_term(std::uint32_t c, std::uint32_t m) {
    return ((c * m + (m >> 1)) >> 8) & m;
}

inline std::uint32_t line_colour_term(std::uint32_t c, std::uint32_t a, std::uint32_t m) {
    return ((((c * a + 128) >> 8) * m + (m >> 1)) >> 8) & m;
}

inline std::uint32_t line_keep_term(std::uint32_t d, std::uint32_t a, std::uint32_t m) {
    return (((d & m) * (256 - a) + (m >> 1)) >> 8) & m;
}

// The anti-aliased line's colour in the surface format, without rounding.
inline std::uint32_t aa_colour_term(std::uint32_t c, std::uint32_t m) {
    return (m * c >> 8) & m;
}

// The anti-aliased line's blend of colour cv into d at weight v (0..255).
inline std::uint32_t aa_blend_32(std::uint32_t d, std::uint32_t cv, std::uint32_t v) {
    return ((((cv & k_red_blue_32) * v + (d & k_red_blue_32) * (256 - v)) >> 8) & k_red_blue_32) |
           ((((cv & k_green_32) * v + (d & k_green_32) * (256 - v)) >> 8) & k_green_32);
}

inline std::uint32_t aa_blend_spread(std::uint32_t d, std::uint32_t cv, std::uint32_t v,
                                     std::uint32_t m) {
    return (pack(((v >> 3) * spread(cv, m) >> 5) & m) +
            pack((((256 - v) >> 3) * spread(d, m) >> 5) & m)) &
           0xFFFF;
}

inline std::uint32_t aa_blend_masks(std::uint32_t d, std::uint32_t cv, std::uint32_t v,
                                    const Masks& k) {
    auto term = [&](std::uint32_t m) { return (((cv & m) * v + (d & m) * (256 - v)) >> 8) & m; };
    return term(k.red) + term(k.green) + term(k.blue);
}

// ---- Rotated blits: a bilinear sample of four ARGB neighbours (top left, top right, bottom
// left, bottom right) at a 16.16 position. Each weight carries its neighbour's alpha, so the sum
// of weights is the sample's coverage, at most 255; the channel sums stay in place (blue below
// bit 16, green below 24, red below 32).
struct Sample {
    std::uint32_t weight = 0; // the sum of the four weights
    std::uint32_t blue = 0;
    std::uint32_t green = 0;
    std::uint32_t red = 0;
    std::uint32_t red_blue = 0;
};

// The fractions are made odd so that no weight is ever a whole or nothing.
inline void bilinear_weights(std::uint32_t sx, std::uint32_t sy, const std::uint32_t (&c)[4],
                             std::uint32_t (&w)[4]) {
    const std::uint32_t fx = (sx & 0xFFFE) | 1;
    const std::uint32_t fy = (sy & 0xFFFE) | 1;
    const std::uint32_t k[4] = {(65536 - fx) * (65536 - fy) >> 16, (65536 - fy) * fx >> 16,
                                (65536 - fx) * fy >> 16, fx * fy >> 16};
    for (int i = 0; i < 4; ++i)
        w[i] = (c[i] >> 24) * k[i] >> 16;
}

inline Sample sum_sample(const std::uint32_t (&c)[4], const std::uint32_t (&w)[4]) {
    Sample s;
    for (int i = 0; i < 4; ++i) {
        s.weight += w[i];
        s.blue += (c[i] & 0xFF) * w[i];
        s.green += (c[i] & 0xFF00) * w[i];
        s.red += (c[i] & 0xFF0000) * w[i];
        s.red_blue += (c[i] & 0xFF00FF) * w[i];
    }
    return s;
}

// 565 and 555 in spread form: the weighted colour's top bits (q, 0xRRGGBB) added to the
// destination weighed by the 5-bit remainder of the weight.
template <class W>
W rotated_spread_colour(W d, W q, W weight, Format f) {
    const W term = f == Format::k_565
                       ? ((q & 0xFC00) << 11) + ((q >> 8) & 0xF800) + ((q >> 3) & 0x1F)
                       : ((q & 0xF800) << 10) + ((q >> 9) & 0x7C00) + ((q >> 3) & 0x1F);
    const std::uint32_t m = spread_mask(f);
    const W k = (W(256) - weight) >> 3;
    return pack(((spread(d, m) * k >> 5) & m) + term);
}

inline std::uint32_t rotated_spread(std::uint32_t d, const Sample& s, Format f) {
    return rotated_spread_colour(d, ((s.red_blue & 0xFF00FF00) | (s.green & 0xFF0000)) >> 8,
                                 s.weight, f);
}

// 32 bits in RGB order: bits 24 to 31 become 0.
inline std::uint32_t rotated_32(std::uint32_t d, const Sample& s) {
    const std::uint32_t k = 256 - s.weight;
    return ((((d & k_red_blue_32) * k + (s.red_blue & 0xFF00FF00)) >> 8) & k_red_blue_32) |
           ((((d & k_green_32) * k + (s.green & 0xFF0000)) >> 8) & k_green_32);
}

// Channel sums in red, green, blue order with their tops.
inline void sample_channels(const Sample& s, std::uint32_t (&sums)[3]) {
    sums[0] = s.red;
    sums[1] = s.green;
    sums[2] = s.blue;
}
constexpr std::uint32_t k_sample_tops[3] = {32, 24, 16};

// Any layout through the surface's masks and the display's shifts and bit counts; a colour
// (components 0..255) scales each channel by (C + 1) / 256, white leaves it.
inline std::uint32_t rotated_masks(std::uint32_t d, const Sample& s, const Channels& ch,
                                   const std::uint32_t* colour) {
    const std::uint32_t k = 256 - s.weight;
    std::uint32_t sums[3];
    sample_channels(s, sums);
    std::uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        const std::uint32_t sum = colour ? (sums[c] >> 8) * (colour[c] + 1) : sums[c];
        out |= (((d & ch.mask[c]) * k >> 8) & ch.mask[c]) +
               ((sum >> (k_sample_tops[c] - ch.bits[c])) << ch.shift[c]);
    }
    return out;
}

// Additive: w is each colour channel times the colour's alpha / 255; the sample's weights are
// not scaled by the alpha.
inline std::uint32_t rotated_add(std::uint32_t d, const Sample& s, const std::uint32_t (&w)[3],
                                 const Channels& ch) {
    const std::uint32_t add[3] = {(s.red >> (32 - ch.bits[0])) * w[0] >> 8,
                                  s.green * w[1] >> (24 - ch.bits[1] + 8),
                                  s.blue * w[2] >> (16 - ch.bits[2] + 8)};
    return add_reduced(d, add, ch);
}

} // namespace Lumo::surface_pixels

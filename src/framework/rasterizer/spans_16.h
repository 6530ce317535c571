// The span operations of the drawers for 16-bit destinations, written once over the format's
// traits: drawers_565.cpp and drawers_555.cpp instantiate them with Format565 and Format555.
// Each operation is fixed by its template arguments, so no pixel loop tests an option.
#pragma once

#include "framework/rasterizer/bilinear_rows.h"
#include "framework/rasterizer/channel_scale.h"
#include "framework/rasterizer/pixels_16.h"
#include "framework/rasterizer/raster_records.h"
#include "framework/rasterizer/texel_fetch.h"
#include "framework/rasterizer/triangle_walk.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Lumo {

namespace spans_16 {

// Vertex colour without texture: opaque above alpha 240 (packed straight from the attributes),
// blended above 8, untouched at 8 or less.
template <class Format>
struct VertexSpan {
    using Attributes = ColorAttributes;

    void operator()(std::uint16_t* pixel, std::int32_t count, const RasterSpan<4>& span) const {
        std::uint32_t a = span.start[0], r = span.start[1], g = span.start[2], b = span.start[3];
        for (std::int32_t i = 0; i < count; ++i) {
            if (a > 0xF00000u) {
                pixel[i] = static_cast<std::uint16_t>(pixels_16::pack_attributes<Format>(r, g, b));
            } else if (a > 0x80000u) {
                const std::uint32_t alpha = a >> 16;
                // b >> 16 is not masked: a blue stepped below zero lends its upper bits to the
                // one product, as the drawers always have.
                const std::uint32_t rb = ((((r & 0xFF0000u) | (b >> 16)) * alpha) >> 8) & 0xFF00FFu;
                const std::uint32_t gg = (((g & 0xFF0000u) * alpha) >> 16) & 0xFF00u;
                pixel[i] = pixels_16::blend<Format>(rb | gg, pixel[i], alpha);
            }
            a += span.dcdx[0];
            r += span.dcdx[1];
            g += span.dcdx[2];
            b += span.dcdx[3];
        }
    }
};

// Which colours tint a textured pixel.
enum class Tint {
    none,         // the texel as fetched
    global,       // the drawing colour
    vertex,       // the interpolated vertex colour
    vertex_global // both, one factor per channel: (global × vertex) >> 24
};

// A textured span: the fetch, the skip on the texel alpha (with texture alpha), the tint, the
// premultiplication of the bilinear members by the alpha factor, then the opaque store from
// alpha 240 or the blend in 32nds below it. Without tint or texture alpha it is a plain copy.
template <class Format, bool Bilinear, Tint Colors, bool TextureAlpha>
struct TexturedSpan {
    static constexpr bool k_vertex = Colors == Tint::vertex || Colors == Tint::vertex_global;
    using Attributes = std::conditional_t<k_vertex, ColorTextureAttributes, TextureAttributes>;
    static constexpr std::size_t k_count = Attributes::count;
    const RasterTexture* texture;
    const RasterColor* color;
    BilinearRow bilinear; // the form of the kernel level, for the bilinear members

    void operator()(std::uint16_t* pixel, std::int32_t count,
                    const RasterSpan<k_count>& span) const {
        textured_span<Bilinear>(pixel, count, span, *texture, bilinear,
                                [this](std::uint16_t& p,
                                       const std::array<std::uint32_t, k_count>& at,
                                       std::uint32_t t) { pixel_(p, at, t); });
    }

private:
    // One pixel with the texel fetched at its place.
    void pixel_(std::uint16_t& pixel, const std::array<std::uint32_t, k_count>& at,
                std::uint32_t t) const {
        if constexpr (Colors == Tint::none && !TextureAlpha) {
            pixel = static_cast<std::uint16_t>(pixels_16::pack<Format>(t));
        } else {
            // The skip looks at the texel alone, before any colour scales its alpha.
            const std::uint32_t base = TextureAlpha ? t >> 24 : 255u;
            if (TextureAlpha && base <= pixels_16::k_skip_alpha)
                return;
            std::uint32_t alpha = base;
            std::uint32_t c = t;
            if constexpr (Colors != Tint::none) {
                std::uint32_t fa, fr, fg, fb;
                if constexpr (Colors == Tint::global) {
                    fa = static_cast<std::uint32_t>(color->alpha);
                    fr = static_cast<std::uint32_t>(color->red);
                    fg = static_cast<std::uint32_t>(color->green);
                    fb = static_cast<std::uint32_t>(color->blue);
                } else if constexpr (Colors == Tint::vertex) {
                    fa = at[0] >> 16, fr = at[1] >> 16, fg = at[2] >> 16, fb = at[3] >> 16;
                } else {
                    fa = (static_cast<std::uint32_t>(color->alpha) * at[0]) >> 24;
                    fr = (static_cast<std::uint32_t>(color->red) * at[1]) >> 24;
                    fg = (static_cast<std::uint32_t>(color->green) * at[2]) >> 24;
                    fb = (static_cast<std::uint32_t>(color->blue) * at[3]) >> 24;
                }
                alpha = (base * fa) >> 8;
                c = tint_channels(t, fr, fg, fb);
                if constexpr (Bilinear)
                    c = tint_channels(c, fa, fa, fa);
            }
            if (alpha >= pixels_16::k_opaque_alpha) {
                pixel = static_cast<std::uint16_t>(pixels_16::pack<Format>(c));
            } else {
                // The bilinear colour is premultiplied already.
                const std::uint32_t source = Bilinear ? c : scale_channels(c, alpha);
                pixel = pixels_16::blend<Format>(source, pixel, alpha);
            }
        }
    }
};

// The drawing colour folded into a working copy of the corners, once per triangle: each colour
// field times its channel / 256, fraction kept.
inline void fold_global_color(const RasterFixedVertex* triangle, const RasterColor& color,
                              RasterFixedVertex* working) {
    auto fold = [](std::int32_t field, std::int32_t channel) {
        return static_cast<std::int32_t>(
            (static_cast<std::uint32_t>(field) * static_cast<std::uint32_t>(channel)) >> 8);
    };
    for (int i = 0; i < 3; ++i) {
        working[i] = triangle[i];
        working[i].a = fold(triangle[i].a, color.alpha);
        working[i].r = fold(triangle[i].r, color.red);
        working[i].g = fold(triangle[i].g, color.green);
        working[i].b = fold(triangle[i].b, color.blue);
    }
}

template <class Format>
void draw_vertex(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch) {
    walk_triangle<std::uint16_t, ColorAttributes>(triangle, dest, pitch, VertexSpan<Format>{});
}

template <class Format>
void draw_vertex_global(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                        const RasterColor& color) {
    RasterFixedVertex working[3];
    fold_global_color(triangle, color, working);
    walk_triangle<std::uint16_t, ColorAttributes>(working, dest, pitch, VertexSpan<Format>{});
}

template <class Format, bool Bilinear, Tint Colors, bool TextureAlpha>
void draw_textured(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                   const RasterTexture* texture, const RasterColor* color) {
    using Span = TexturedSpan<Format, Bilinear, Colors, TextureAlpha>;
    walk_triangle<std::uint16_t, typename Span::Attributes>(
        triangle, dest, pitch, Span{texture, color, Bilinear ? bilinear_row() : nullptr});
}

} // namespace spans_16

} // namespace Lumo

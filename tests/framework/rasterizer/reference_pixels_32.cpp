// The oracle's families and pixel steps for 32-bit destinations, written out step by step with
// run-time flags: every entry of blocks 0x00 and 0x20.
#include "reference_rasterizer.h"

namespace raster_test {

namespace {

using Lumo::RasterColor;
using Lumo::RasterTexture;

constexpr int k_bilinear = 0x01, k_global = 0x02, k_vertex = 0x04, k_alpha = 0x08,
              k_textured = 0x10;

std::uint32_t fetch(bool bilinear, const ReferenceValues& at, const RasterTexture& texture) {
    return bilinear ? reference_bilinear(at.u, at.v, texture)
                    : reference_nearest(at.u, at.v, texture);
}

// red, green and blue scaled by their own factors over 256, each kept in its byte.
std::uint32_t modulate(std::uint32_t c, std::uint32_t fr, std::uint32_t fg, std::uint32_t fb) {
    const std::uint32_t red = (((c & 0xFF0000) * fr) >> 8) & 0xFF0000;
    const std::uint32_t green = (((c & 0xFF00) * fg) >> 8) & 0xFF00;
    const std::uint32_t blue = (((c & 0xFF) * fb) >> 8) & 0xFF;
    return red | green | blue;
}

// The four modulation factors of an entry: the draw colour, the vertex colour, one product of
// both, or none (255 each, unused).
void factors(int entry, const ReferenceValues& at, const RasterColor& color, std::uint32_t f[4]) {
    const std::uint32_t colour[4] = {
        static_cast<std::uint32_t>(color.alpha), static_cast<std::uint32_t>(color.red),
        static_cast<std::uint32_t>(color.green), static_cast<std::uint32_t>(color.blue)};
    const std::uint32_t vertex[4] = {
        static_cast<std::uint32_t>(at.a), static_cast<std::uint32_t>(at.r),
        static_cast<std::uint32_t>(at.g), static_cast<std::uint32_t>(at.b)};
    for (int i = 0; i < 4; ++i) {
        if ((entry & k_vertex) && (entry & k_global))
            f[i] = (colour[i] * vertex[i]) >> 24;
        else if (entry & k_vertex)
            f[i] = vertex[i] >> 16;
        else if (entry & k_global)
            f[i] = colour[i];
        else
            f[i] = 255;
    }
}

// Source over a 0x8888 pixel with its own alpha (sr, sg, sb: the source terms).
std::uint32_t porter_duff(std::uint32_t d, std::uint32_t a, std::uint32_t sr, std::uint32_t sg,
                          std::uint32_t sb) {
    const std::uint32_t da = d >> 24;
    const std::uint32_t t = ((256 - a) * (256 - da)) >> 8;
    const std::uint32_t ao = 256 - t;
    if (ao == 0)
        return 0;
    const std::uint32_t dr = (((d & 0xFF0000) * da) >> 8) & 0xFF0000;
    const std::uint32_t dg = (((d & 0xFF00) * da) >> 8) & 0xFF00;
    const std::uint32_t db = ((d & 0xFF) * da) >> 8;
    const std::uint32_t r = (((256 - a) * dr + sr) / ao) & 0xFF0000;
    const std::uint32_t g = (((256 - a) * dg + sg) / ao) & 0xFF00;
    const std::uint32_t b = (((256 - a) * db + sb) / ao) & 0xFF;
    return ((ao - 1) << 24) | r | g | b;
}

// The destination of a 0x888 blend scaled by k / 256 in every channel.
std::uint32_t scaled_888(std::uint32_t d, std::uint32_t k) {
    return ((((d & 0xFF00FF) * k) >> 8) & 0xFF00FF) | ((((d & 0xFF00) * k) >> 8) & 0xFF00);
}

// The untextured vertex-colour pixel of either 32-bit block.
void vertex_pixel(bool alpha_kept, std::uint32_t& pixel, const ReferenceValues& at) {
    const auto a = static_cast<std::uint32_t>(at.a);
    const auto r = static_cast<std::uint32_t>(at.r);
    const auto g = static_cast<std::uint32_t>(at.g);
    const auto b = static_cast<std::uint32_t>(at.b);
    if (a > 0xF00000) {
        pixel = 0xFF000000 | (r & 0xFF0000) | ((g >> 8) & 0xFF00) | ((b >> 16) & 0xFF);
        return;
    }
    if (a <= 0x80000)
        return;
    const std::uint32_t alpha = a >> 16;
    if (alpha_kept) {
        pixel = porter_duff(pixel, alpha, (r * alpha) & 0xFF000000, ((g >> 8) * alpha) & 0xFF0000,
                            ((b >> 16) * alpha) & 0xFF00);
        return;
    }
    const std::uint32_t srb = ((((r & 0xFF0000) | (b >> 16)) * alpha) >> 8) & 0xFF00FF;
    const std::uint32_t sg = (((g & 0xFF0000) * alpha) >> 16) & 0xFF00;
    pixel = ((srb | sg) + scaled_888(pixel, 255 - alpha)) | 0xFF000000;
}

// A textured 0x8888 pixel: sample, source alpha, skip, modulation, opaque store or blend.
void textured_8888(int entry, std::uint32_t& pixel, const ReferenceValues& at,
                   const RasterTexture& texture, const RasterColor& color) {
    const bool bilinear = entry & k_bilinear;
    const bool blending = entry & k_alpha;
    const bool modulated = entry & (k_vertex | k_global);
    const std::uint32_t t = fetch(bilinear, at, texture);
    const std::uint32_t a = blending ? t >> 24 : 255;
    if (blending && a <= 8)
        return;
    std::uint32_t red = t & 0xFF0000, green = t & 0xFF00, blue = t & 0xFF;
    std::uint32_t a2 = a;
    if (modulated) {
        std::uint32_t f[4];
        factors(entry, at, color, f);
        a2 = (a * f[0]) >> 8;
        red = ((red * f[1]) >> 8) & 0xFF0000;
        green = ((green * f[2]) >> 8) & 0xFF00;
        blue = ((blue * f[3]) >> 8) & 0xFF;
        if (bilinear) {
            red = ((red * f[0]) >> 8) & 0xFF0000;
            green = ((green * f[0]) >> 8) & 0xFF00;
            blue = ((blue * f[0]) >> 8) & 0xFF;
        }
    }
    if (a2 >= 240) {
        pixel = red | green | blue | 0xFF000000;
        return;
    }
    if (bilinear)
        pixel = porter_duff(pixel, a2, red * 256, green * 256, blue * 256);
    else
        pixel = porter_duff(pixel, a2, (red * a2) & 0xFF000000, (green * a2) & 0xFF0000,
                            (blue * a2) & 0xFF00);
}

// A textured 0x888 pixel. The blend alpha starts from the texel's alpha (texture alpha) or 255,
// is scaled by the alpha factor when a colour modulates, and the colour is tinted by the factors
// and, filtered, premultiplied by the alpha factor once more.
void textured_888(int entry, std::uint32_t& pixel, const ReferenceValues& at,
                  const RasterTexture& texture, const RasterColor& color) {
    const bool bilinear = entry & k_bilinear;
    const bool modulated = entry & (k_vertex | k_global);
    const std::uint32_t t = fetch(bilinear, at, texture);
    std::uint32_t alpha = 255;
    if (entry & k_alpha) {
        alpha = t >> 24;
        if (alpha <= 8)
            return;
    }
    std::uint32_t c = t & 0xFFFFFF;
    if (modulated) {
        std::uint32_t f[4];
        factors(entry, at, color, f);
        alpha = (alpha * f[0]) >> 8;
        c = modulate(t, f[1], f[2], f[3]);
        if (bilinear)
            c = modulate(c, f[0], f[0], f[0]);
    }
    if (alpha >= 240) {
        pixel = c | 0xFF000000;
        return;
    }
    std::uint32_t source = c & 0xFFFFFF;
    if (!bilinear)
        source =
            ((((c & 0xFF00FF) * alpha) >> 8) & 0xFF00FF) | ((((c & 0xFF00) * alpha) >> 8) & 0xFF00);
    pixel = (source + scaled_888(pixel, 255 - alpha)) | 0xFF000000;
}

} // namespace

ReferenceFamily reference_family_32(int, int entry) {
    return entry & (k_textured | k_vertex) ? ReferenceFamily::writes : ReferenceFamily::none;
}

void reference_pixel_32(int block, int entry, std::uint32_t& pixel, const ReferenceValues& at,
                        const RasterTexture& texture, const RasterColor& color) {
    switch (entry & (k_textured | k_vertex)) {
    case 0: // neither texture nor vertex colour: nothing is written
        break;
    case k_vertex:
        vertex_pixel(block == 0x00, pixel, at);
        break;
    default:
        if ((entry & ~k_bilinear) == k_textured) // the plain copy, never blended
            pixel = fetch(entry & k_bilinear, at, texture) | 0xFF000000;
        else if (block == 0x00)
            textured_8888(entry, pixel, at, texture, color);
        else
            textured_888(entry, pixel, at, texture, color);
        break;
    }
}

} // namespace raster_test

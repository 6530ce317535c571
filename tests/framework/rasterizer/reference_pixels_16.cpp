// The oracle's families and pixel steps for 16-bit destinations, written from the rules one
// entry group at a time. The two formats' shifts and masks are copied from the rules' tables.
#include "reference_rasterizer.h"

namespace raster_test {

namespace {

struct Layout16 {
    std::uint32_t red_shift, red_mask;     // a colour word's red into the pixel
    std::uint32_t green_shift, green_mask; // and its green
    std::uint32_t dest_rb, dest_g;         // the masks of the destination products
    std::uint32_t attribute_green_shift;   // the untextured opaque store's green
};

constexpr Layout16 k_layout_565{8, 0xF800, 5, 0x7E0, 0xF81F, 0x7E0, 13};
constexpr Layout16 k_layout_555{9, 0x7C00, 6, 0x3E0, 0x7C1F, 0x3E0, 14};

std::uint32_t packed(const Layout16& f, std::uint32_t w) {
    return ((w >> f.red_shift) & f.red_mask) | ((w >> f.green_shift) & f.green_mask) |
           ((w >> 3) & 0x1F);
}

// ((channel × factor) >> 8) mod 256 in each of the three channels.
std::uint32_t channels_times(std::uint32_t c, std::uint32_t fr, std::uint32_t fg,
                             std::uint32_t fb) {
    const std::uint32_t red = ((((c >> 16) & 0xFF) * fr) >> 8) & 0xFF;
    const std::uint32_t green = ((((c >> 8) & 0xFF) * fg) >> 8) & 0xFF;
    const std::uint32_t blue = (((c & 0xFF) * fb) >> 8) & 0xFF;
    return red << 16 | green << 8 | blue;
}

std::uint32_t scaled_destination(const Layout16& f, std::uint32_t d, std::uint32_t k) {
    return ((((d & f.dest_rb) * k) >> 5) & f.dest_rb) | ((((d & f.dest_g) * k) >> 5) & f.dest_g);
}

} // namespace

ReferenceFamily reference_family_16(int, int entry) {
    const bool textured = (entry & 0x10) != 0;
    const bool vertex = (entry & 0x04) != 0;
    if (!textured && !vertex)
        return ReferenceFamily::none;
    return ReferenceFamily::writes;
}

void reference_pixel_16(int block, int entry, std::uint16_t& pixel, const ReferenceValues& at,
                        const Lumo::RasterTexture& texture, const Lumo::RasterColor& color) {
    const Layout16& f = block == 0x60 ? k_layout_555 : k_layout_565;
    const bool bilinear = (entry & 1) != 0;
    const auto a = static_cast<std::uint32_t>(at.a);
    const auto r = static_cast<std::uint32_t>(at.r);
    const auto g = static_cast<std::uint32_t>(at.g);
    const auto b = static_cast<std::uint32_t>(at.b);
    const auto ga = static_cast<std::uint32_t>(color.alpha);
    const auto gr = static_cast<std::uint32_t>(color.red);
    const auto gg = static_cast<std::uint32_t>(color.green);
    const auto gb = static_cast<std::uint32_t>(color.blue);

    if ((entry & 0x10) == 0) {
        // Vertex colour without texture; the drawing colour, if any, is in the corners already.
        if (a > 0xF00000) {
            pixel = static_cast<std::uint16_t>(((r >> f.red_shift) & f.red_mask) |
                                               ((g >> f.attribute_green_shift) & f.green_mask) |
                                               ((b >> 19) & 0x1F));
        } else if (a > 0x80000) {
            const std::uint32_t alpha = a >> 16;
            const std::uint32_t srb = ((((r & 0xFF0000) | (b >> 16)) * alpha) >> 8) & 0xFF00FF;
            const std::uint32_t sg = (((g & 0xFF0000) * alpha) >> 16) & 0xFF00;
            const std::uint32_t s = ((srb >> f.red_shift) & f.red_mask) | ((srb >> 3) & 0x1F) |
                                    ((sg >> f.green_shift) & f.green_mask);
            pixel =
                static_cast<std::uint16_t>(s + scaled_destination(f, pixel, (255 - alpha) >> 3));
        }
        return;
    }

    const std::uint32_t t =
        bilinear ? reference_bilinear(at.u, at.v, texture) : reference_nearest(at.u, at.v, texture);
    const std::uint32_t texel_alpha = t >> 24;
    std::uint32_t blend_alpha = 0; // decides the opaque store and the destination's weight
    std::uint32_t c = 0;           // the colour the pixel shows, before the blend
    switch (entry) {
    case 16:
    case 17: // the copy: no test at all
        pixel = static_cast<std::uint16_t>(packed(f, t));
        return;
    case 18:
    case 19: // the drawing colour
        blend_alpha = (255 * ga) >> 8;
        c = channels_times(t, gr, gg, gb);
        if (bilinear)
            c = channels_times(c, ga, ga, ga);
        break;
    case 20:
    case 21: { // the vertex colour
        const std::uint32_t av = a >> 16;
        blend_alpha = (255 * av) >> 8;
        c = channels_times(t, r >> 16, g >> 16, b >> 16);
        if (bilinear)
            c = channels_times(c, av, av, av);
        break;
    }
    case 22:
    case 23: { // both colours, one factor per channel
        const std::uint32_t fa = (ga * a) >> 24;
        blend_alpha = (255 * fa) >> 8;
        c = channels_times(t, (gr * r) >> 24, (gg * g) >> 24, (gb * b) >> 24);
        if (bilinear)
            c = channels_times(c, fa, fa, fa);
        break;
    }
    case 24:
    case 25: // the texel's alpha
        if (texel_alpha <= 8)
            return;
        blend_alpha = texel_alpha;
        c = t & 0xFFFFFF;
        break;
    case 26:
    case 27: // the texel's alpha and the drawing colour
        if (texel_alpha <= 8)
            return;
        blend_alpha = (texel_alpha * ga) >> 8;
        c = channels_times(t, gr, gg, gb);
        if (bilinear)
            c = channels_times(c, ga, ga, ga);
        break;
    case 28:
    case 29: { // the texel's alpha and the vertex colour
        if (texel_alpha <= 8)
            return;
        const std::uint32_t av = a >> 16;
        blend_alpha = (texel_alpha * av) >> 8;
        c = channels_times(t, r >> 16, g >> 16, b >> 16);
        if (bilinear)
            c = channels_times(c, av, av, av);
        break;
    }
    default: { // 30, 31: the texel's alpha and both colours
        if (texel_alpha <= 8)
            return;
        const std::uint32_t fa = (ga * a) >> 24;
        blend_alpha = (texel_alpha * fa) >> 8;
        c = channels_times(t, (gr * r) >> 24, (gg * g) >> 24, (gb * b) >> 24);
        if (bilinear)
            c = channels_times(c, fa, fa, fa);
        break;
    }
    }
    if (blend_alpha >= 240) {
        pixel = static_cast<std::uint16_t>(packed(f, c));
        return;
    }
    // Nearest members scale a straight colour here; bilinear ones are premultiplied already.
    const std::uint32_t source =
        bilinear ? c : channels_times(c, blend_alpha, blend_alpha, blend_alpha);
    pixel = static_cast<std::uint16_t>(packed(f, source) +
                                       scaled_destination(f, pixel, (255 - blend_alpha) >> 3));
}

} // namespace raster_test

/*
 * Wraps a pixman image whose reference the object holds until its destructor, and sets how that
 * image is sampled in a composite. Each geometry method builds a matrix and hands it to set_,
 * which replaces the previous transform and filter, so successive calls do not add up. The
 * matrices lead from the destination back to the picture, the reverse of how a drawing is usually
 * described. Check ok() before using a picture over pixels.
 */
#include "common/pixman_peer.h"

#include <cmath>

namespace lumo_tools {

PixmanPicture::PixmanPicture(std::uint32_t* words, int width, int height, bool alpha)
    : PixmanPicture(words, alpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, width, height, width * 4) {}

PixmanPicture::PixmanPicture(void* pixels, pixman_format_code_t format, int width, int height,
                             int stride) {
    // When a check fails, m_image keeps its null initial value, which is what ok() reports.
    if (pixels && width > 0 && height > 0 && stride > 0 && stride % 4 == 0)
        m_image = pixman_image_create_bits(format, width, height,
                                           static_cast<std::uint32_t*>(pixels), stride);
}

PixmanPicture::PixmanPicture(const PixmanSolid& colour) {
    // pixman's colours are premultiplied 16-bit channels.
    const std::uint32_t alpha = colour.alpha;
    // Premultiplies in 8 bits, then widens by 257 so that 255 becomes 65535. Red 255 at alpha 128
    // gives 128, then 32896, the same as the alpha channel.
    auto wide = [alpha](std::uint32_t c) {
        return static_cast<std::uint16_t>(c * alpha / 255 * 257);
    };
    const pixman_color_t color{wide(colour.red), wide(colour.green), wide(colour.blue),
                               static_cast<std::uint16_t>(alpha * 257)};
    m_image = pixman_image_create_solid_fill(&color);
}

PixmanPicture::~PixmanPicture() {
    if (m_image)
        pixman_image_unref(m_image);
}

void PixmanPicture::set_(const pixman_f_transform& destination_to_source, pixman_filter_t filter) {
    // pixman samples through a 16.16 fixed-point matrix, so the floating-point one is rounded
    // here.
    pixman_transform fixed;
    pixman_transform_from_pixman_f_transform(&fixed, &destination_to_source);
    pixman_image_set_transform(m_image, &fixed);
    pixman_image_set_filter(m_image, filter, nullptr, 0);
}

void PixmanPicture::scale(double scale_x, double scale_y, pixman_filter_t filter) {
    pixman_f_transform t;
    pixman_f_transform_init_scale(&t, scale_x, scale_y);
    set_(t, filter);
}

void PixmanPicture::scale_mirrored(double width, double scale_x, double scale_y,
                                   pixman_filter_t filter) {
    pixman_f_transform t;
    // Column x reads from (width - x) · scale_x: with width 100 and scale 2, destination 0 maps to
    // 200 and 100 maps to 0.
    pixman_f_transform_init_scale(&t, -scale_x, scale_y);
    t.m[0][2] = width * scale_x;
    set_(t, filter);
}

void PixmanPicture::translate(double x, double y, pixman_filter_t filter) {
    pixman_f_transform t;
    // Negated because the matrix runs backwards: with x = 10, destination column 10 reads the
    // picture's column 0.
    pixman_f_transform_init_translate(&t, -x, -y);
    set_(t, filter);
}

void PixmanPicture::rotate(double angle, double x, double y, pixman_filter_t filter) {
    pixman_f_transform t;
    // The order matters: the pivot is moved to the origin, the turn is made there, and the pivot
    // is moved back, so (x, y) maps to itself.
    pixman_f_transform_init_translate(&t, -x, -y);
    pixman_f_transform_rotate(&t, nullptr, std::cos(angle), std::sin(angle));
    pixman_f_transform_translate(&t, nullptr, x, y);
    set_(t, filter);
}

void PixmanPicture::set_repeat(pixman_repeat_t repeat) {
    pixman_image_set_repeat(m_image, repeat);
}

void pixman_composite(pixman_op_t op, const PixmanPicture& source, const PixmanPicture* mask,
                      const PixmanPicture& dest, int width, int height) {
    pixman_image_composite32(op, source.get(), mask ? mask->get() : nullptr, dest.get(), 0, 0, 0, 0,
                             0, 0, width, height);
}

} // namespace lumo_tools

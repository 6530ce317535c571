/*
 * Turns an opacity into a white colour with alpha, a position into whole destination pixels and an
 * image region into a rectangle of the texture behind it, then calls the matching blit of the
 * destination image. The opacity variants only convert and pass on to the colour variants, which
 * do the drawing. The stretched and four-corner draws take another path: they go through the
 * context, which gets the image and positions unchanged.
 */
#include "lumo/a3d/render/image_blits.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/TexVertex.h"
#include "framework/graphics/images/Image.h"

#include <algorithm>
#include <cmath>

namespace zorva::lumo::a3d {

namespace {

// The alpha of an opacity; false when nothing is to be drawn.
bool opacity_alpha(float opacity, std::int32_t& alpha) {
    // Written as a negation so that a NaN, which fails every comparison, is refused too.
    if (!(opacity > 0))
        return false;
    // Rounded to the nearest step: 0.5 gives 127.5 + 0.5 = 128. A tiny opacity such as 0.001
    // rounds to alpha 0 and still answers true.
    alpha = static_cast<std::int32_t>(std::min(opacity, 1.0f) * 255 + 0.5f);
    return true;
}

Lumo::Color white(std::int32_t alpha) {
    return Lumo::Color(255, 255, 255, alpha);
}

// Rounded down from the half, so that a whole position left of or above the origin stays put.
std::int32_t placed(std::int32_t at, float translation) {
    // For -3 without translation, floor(-2.5) gives -3, where the cast alone would cut towards
    // zero and give -2.
    return static_cast<std::int32_t>(std::floor(static_cast<float>(at) + translation + 0.5f));
}

// A region of a shared texture is drawn from the texture that holds its pixels.
Lumo::Image* pixels_of(Lumo::Image* image, Lumo::Rect& source) {
    // Regions may be nested, so the offsets add up until an image without a parent is reached. A
    // source at (5, 0) in a region at (64, 32) becomes (69, 32). The caller's rectangle is changed
    // in place, so it must be complete before the call.
    while (image->m_parent) {
        source.m_x += image->m_region_x;
        source.m_y += image->m_region_y;
        image = image->m_parent;
    }
    return image;
}

// The destination with the context as its current one; null without one.
Lumo::Image* destination_of(Lumo::Graphics* graphics) {
    // Each direct blit fetches its destination here, so that the context is made current before
    // the blit runs.
    Lumo::Image* destination = graphics->m_destination;
    if (destination)
        destination->set_current_graphics(graphics);
    return destination;
}

Lumo::Rect whole(const Lumo::Image* image) {
    return Lumo::Rect(0, 0, image->get_width(), image->get_height());
}

} // namespace

void blit_image(Lumo::Image* image, Lumo::Graphics* graphics, std::int32_t x, std::int32_t y) {
    blit_image_alpha(image, graphics, x, y, 1, Lumo::GraphicsState::k_normal);
}

void blit_image_alpha(Lumo::Image* image, Lumo::Graphics* graphics, std::int32_t x, std::int32_t y,
                      float opacity, std::int32_t draw_mode) {
    std::int32_t alpha = 0;
    if (image && graphics && opacity_alpha(opacity, alpha))
        blit_image_colored(image, graphics, x, y, white(alpha), draw_mode);
}

void blit_image_colored(Lumo::Image* image, Lumo::Graphics* graphics, std::int32_t x,
                        std::int32_t y, const Lumo::Color& color, std::int32_t draw_mode) {
    if (!image || !graphics || !graphics->m_destination)
        return;
    // The translation is applied here because the destination's blit is given final pixel
    // positions.
    const std::int32_t px = placed(x, graphics->m_trans_x);
    const std::int32_t py = placed(y, graphics->m_trans_y);
    Lumo::Rect shown = Lumo::Rect(px, py, image->get_width(), image->get_height())
                           .intersection(whole(graphics->m_destination))
                           .intersection(graphics->m_clip_rect);
    // An image wholly outside the clip or the destination ends here, before the context is made
    // current.
    if (shown.m_width <= 0 || shown.m_height <= 0)
        return;
    // What was cut off at the left or top is skipped in the source too. A 32 wide image at -10 on
    // a 100 wide destination shows 22 columns from 0, read from source column 10; without the
    // shift its left edge would slide into view.
    Lumo::Rect source(shown.m_x - px, shown.m_y - py, shown.m_width, shown.m_height);
    Lumo::Image* pixels = pixels_of(image, source);
    destination_of(graphics)->blit(pixels, shown.m_x, shown.m_y, source, color, draw_mode);
}

void blit_image_stretched(Lumo::Image* image, Lumo::Graphics* graphics, std::int32_t x,
                          std::int32_t y, std::int32_t width, std::int32_t height) {
    // Only a size of 0 is refused; a negative width or height is passed on to the context. The
    // position is not rounded here.
    if (image && graphics && width != 0 && height != 0)
        graphics->draw_image_stretched(image, x, y, width, height);
}

void blit_image_scaled_alpha(Lumo::Image* image, Lumo::Graphics* graphics, std::int32_t x,
                             std::int32_t y, float opacity, float scale, std::int32_t draw_mode) {
    std::int32_t alpha = 0;
    if (image && graphics && scale > 0 && opacity_alpha(opacity, alpha))
        blit_image_scaled(image, graphics, x, y, white(alpha), scale, draw_mode);
}

void blit_image_scaled(Lumo::Image* image, Lumo::Graphics* graphics, std::int32_t x, std::int32_t y,
                       const Lumo::Color& color, float scale, std::int32_t draw_mode) {
    if (!image || !graphics || !graphics->m_destination || !(scale > 0))
        return;
    // An exact 1 takes the plain blit, which cuts the rectangles itself and needs no stretching.
    if (scale == 1) {
        blit_image_colored(image, graphics, x, y, color, draw_mode);
        return;
    }
    // The size is rounded to the nearest pixel: 15 at scale 0.5 gives 7.5 + 0.5 = 8. Nothing is
    // cut here; the clip rectangle goes along with the whole source.
    const Lumo::Rect dest(placed(x, graphics->m_trans_x), placed(y, graphics->m_trans_y),
                          static_cast<std::int32_t>(scale * image->get_width() + 0.5f),
                          static_cast<std::int32_t>(scale * image->get_height() + 0.5f));
    // Measured on the image asked for, before pixels_of swaps in the texture, so that a region
    // keeps its own size.
    Lumo::Rect source = whole(image);
    Lumo::Image* pixels = pixels_of(image, source);
    destination_of(graphics)->blit_stretched(pixels, dest, source, graphics->m_clip_rect, color,
                                             draw_mode, false);
}

void blit_image_rotated_alpha(Lumo::Image* image, Lumo::Graphics* graphics, std::int32_t x,
                              std::int32_t y, float opacity, float angle, std::int32_t draw_mode) {
    std::int32_t alpha = 0;
    if (image && graphics && opacity_alpha(opacity, alpha))
        blit_image_rotated_centred(image, graphics, x, y, white(alpha), angle, draw_mode);
}

void blit_image_rotated_centred(Lumo::Image* image, Lumo::Graphics* graphics, std::int32_t x,
                                std::int32_t y, const Lumo::Color& color, float angle,
                                std::int32_t draw_mode) {
    // The size is read here, so the null test cannot be left to the callee. Halving as float keeps
    // the true middle of an odd size: 15 gives 7.5.
    if (image)
        blit_image_rotated(image, graphics, x, y, color, angle,
                           static_cast<float>(image->get_width()) / 2,
                           static_cast<float>(image->get_height()) / 2, draw_mode);
}

void blit_image_rotated_about_alpha(Lumo::Image* image, Lumo::Graphics* graphics, std::int32_t x,
                                    std::int32_t y, float opacity, float angle, float centre_x,
                                    float centre_y, std::int32_t draw_mode) {
    std::int32_t alpha = 0;
    // The centre is passed on as given, so it may also lie outside the image.
    if (image && graphics && opacity_alpha(opacity, alpha))
        blit_image_rotated(image, graphics, x, y, white(alpha), angle, centre_x, centre_y,
                           draw_mode);
}

void blit_image_rotated(Lumo::Image* image, Lumo::Graphics* graphics, std::int32_t x,
                        std::int32_t y, const Lumo::Color& color, float angle, float centre_x,
                        float centre_y, std::int32_t draw_mode) {
    if (!image || !graphics || !graphics->m_destination)
        return;
    // Rounded to a whole pixel first and only then made a float, so a rotated image sits on the
    // same pixel as an unrotated one at that position.
    const auto px = static_cast<float>(placed(x, graphics->m_trans_x));
    const auto py = static_cast<float>(placed(y, graphics->m_trans_y));
    Lumo::Rect source = whole(image);
    Lumo::Image* pixels = pixels_of(image, source);
    // The sign change gives callers the opposite turning direction. The clip rectangle is passed
    // along, since a turned image cannot be cut beforehand as a plain rectangle.
    destination_of(graphics)->blit_rotated(pixels, px, py, source, graphics->m_clip_rect, color,
                                           draw_mode, -static_cast<double>(angle), centre_x,
                                           centre_y);
}

void blit_image_quad_alpha(Lumo::Image* image, Lumo::Graphics* graphics,
                           const math::Point2<float>& corner1, const math::Point2<float>& corner2,
                           const math::Point2<float>& corner3, const math::Point2<float>& corner4,
                           float opacity, std::int32_t draw_mode) {
    std::int32_t alpha = 0;
    // A null image or context is caught by blit_image_quad.
    if (opacity_alpha(opacity, alpha))
        blit_image_quad(image, graphics, corner1, corner2, corner3, corner4, white(alpha),
                        draw_mode);
}

void blit_image_quad(Lumo::Image* image, Lumo::Graphics* graphics,
                     const math::Point2<float>& corner1, const math::Point2<float>& corner2,
                     const math::Point2<float>& corner3, const math::Point2<float>& corner4,
                     const Lumo::Color& color, std::int32_t draw_mode) {
    if (!graphics || !image)
        return;
    // The colour travels in the vertices, packed once and equal in all six, so the whole quad is
    // tinted evenly.
    const std::uint32_t packed = color.to_argb();
    auto vertex = [packed](const math::Point2<float>& at, float u, float v) {
        Lumo::TexVertex out;
        out.x = at.x;
        out.y = at.y;
        out.u = u;
        out.v = v;
        out.color = packed;
        return out;
    };
    // Two triangles share the diagonal from corner1 to corner3, so the corners must be given in
    // order around the quad; swapping two neighbours would make it cross itself. Texture
    // coordinates from 0 to 1 span the whole image.
    const Lumo::TexVertex vertices[6] = {vertex(corner1, 0, 0), vertex(corner2, 1, 0),
                                         vertex(corner3, 1, 1), vertex(corner1, 0, 0),
                                         vertex(corner4, 0, 1), vertex(corner3, 1, 1)};
    // The triangle draw takes no mode of its own, so the context's mode is replaced for this one
    // call and put back, or later draws would inherit it.
    const std::int32_t previous = graphics->get_draw_mode();
    graphics->set_draw_mode(draw_mode);
    // The count is in triangles, not vertices: 2 for the six above.
    graphics->draw_triangles_tex(image, vertices, 2);
    graphics->set_draw_mode(previous);
}

} // namespace zorva::lumo::a3d

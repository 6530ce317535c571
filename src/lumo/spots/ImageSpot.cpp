/*
 * Draws one image at the spot's position, through a plain blit at scale 1 and a stretched one
 * otherwise. The setters just store state that on_draw reads, so changes show at the next draw.
 * Setting an image leaves the spot's dimensions alone, and they limit how much of it is drawn, so
 * the owner sizes the spot itself, for instance from image_size.
 */
#include "lumo/spots/ImageSpot.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"

#include <algorithm>

namespace zorva::lumo {

namespace {

// Half away from zero for positive values, as adding 0.5 and truncating does.
int rounded_(float value) {
    return static_cast<int>(value + 0.5f);
}

} // namespace

struct ImageSpot::Impl_ {
    Lumo::Image* image = nullptr;             // not owned
    std::shared_ptr<Lumo::Image> image_owner; // set when the image came as a shared pointer
    Lumo::Color color{255, 255, 255, 255};
    float scale = 1.0f; // about the image's centre
    bool mirror = false;
    bool centered = false; // in the spot's rectangle
};

ImageSpot::ImageSpot() : m_impl(std::make_unique<Impl_>()) {}

ImageSpot::~ImageSpot() = default;

void ImageSpot::set_image(Lumo::Image* image) {
    m_impl->image = image;
    // Drops any shared reference, so the caller must keep the image alive even if it is the one
    // held until now.
    m_impl->image_owner.reset();
}

void ImageSpot::set_image(std::shared_ptr<Lumo::Image> image) {
    // The raw pointer is taken before the move, which leaves the parameter null.
    m_impl->image = image.get();
    m_impl->image_owner = std::move(image);
}

Lumo::Image* ImageSpot::image() const {
    return m_impl->image;
}

void ImageSpot::set_color(const Lumo::Color& color) {
    m_impl->color = color;
}

const Lumo::Color& ImageSpot::color() const {
    return m_impl->color;
}

void ImageSpot::set_scale(float scale) {
    m_impl->scale = scale;
}

float ImageSpot::scale() const {
    return m_impl->scale;
}

void ImageSpot::set_mirror(bool mirror) {
    m_impl->mirror = mirror;
}

bool ImageSpot::mirror() const {
    return m_impl->mirror;
}

void ImageSpot::set_centered(bool centered) {
    m_impl->centered = centered;
}

math::Dimensions2<int> ImageSpot::image_size() const {
    if (!m_impl->image)
        return {0, 0};
    return {m_impl->image->get_width(), m_impl->image->get_height()};
}

void ImageSpot::on_draw(Lumo::Graphics& g) {
    Impl_& s = *m_impl;
    if (!s.image)
        return;
    const math::Dimensions2<int> spot = dimensions();
    const math::Dimensions2<int> image = image_size();
    math::Point2<int> p = position();
    if (s.centered) {
        // A spot 100 wide with an image 60 wide shifts it by 20; an odd difference loses its half
        // pixel.
        p.x += (spot.width - image.width) / 2;
        p.y += (spot.height - image.height) / 2;
    }
    const bool colorize = s.color != Lumo::Color(255, 255, 255, 255);
    // The colour and the colourise flag belong to the shared Graphics, so they are saved here and
    // put back after drawing, or later drawing would be tinted too.
    const Lumo::Color saved_color = g.get_color();
    const bool saved_colorize = g.get_colorize_images();
    if (colorize) {
        g.set_color(s.color);
        g.set_colorize_images(true);
    }
    const Lumo::Rect source(0, 0, std::min(spot.width, image.width),
                            std::min(spot.height, image.height));
    if (s.scale == 1.0f) {
        g.draw_image_mirror(s.image, p.x, p.y, source, s.mirror);
    } else {
        // Half of the size lost to scaling goes on each side, which keeps the centre in place: an
        // image 100 wide at scale 0.5 starts 25 pixels further in and is 50 wide.
        const Lumo::Rect dest(p.x + rounded_((1 - s.scale) * image.width / 2),
                              p.y + rounded_((1 - s.scale) * image.height / 2),
                              rounded_(s.scale * image.width), rounded_(s.scale * image.height));
        g.draw_image_stretched_mirror(s.image, dest, source, s.mirror);
    }
    if (colorize) {
        g.set_color(saved_color);
        g.set_colorize_images(saved_colorize);
    }
}

} // namespace zorva::lumo

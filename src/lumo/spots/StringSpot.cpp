/*
 * Draws a line of text from a cached image that on_draw builds when it is missing. The setters for
 * text and font go through text_changed_, which measures the line and drops the cache, and on_draw
 * then creates the image at that measured size. The spot's own width limits what an unrotated draw
 * shows, and setting a text does not change it, so the owner sets the dimensions.
 */
#include "lumo/spots/StringSpot.h"

#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"

#include <algorithm>

namespace zorva::lumo {

namespace {

constexpr int k_margin = 10; // on each side of the rendered text

} // namespace

struct StringSpot::Impl_ {
    std::wstring text;
    Lumo::Font* font = nullptr; // not owned; nothing is drawn without one
    Lumo::Color color{0, 0, 0, 255};
    bool centered = false; // centred horizontally on the position
    float angle = 0.0f;
    std::unique_ptr<Lumo::MemoryImage> cache; // made at the first draw after it was dropped
    math::Dimensions2<int> text_size;
};

StringSpot::StringSpot() : m_impl(std::make_unique<Impl_>()) {}

StringSpot::~StringSpot() = default;

void StringSpot::set_text(const std::wstring& text) {
    if (text == m_impl->text)
        return;
    m_impl->text = text;
    text_changed_();
}

void StringSpot::set_font(Lumo::Font* font) {
    // Compares pointers, so a change inside the same font object does not cause a new measurement.
    if (font == m_impl->font)
        return;
    m_impl->font = font;
    text_changed_();
}

void StringSpot::set_color(const Lumo::Color& color) {
    m_impl->color = color;
    // The size does not depend on the colour, so the cache goes without measuring again.
    m_impl->cache.reset();
}

void StringSpot::set_angle(float angle) {
    m_impl->angle = angle;
}

void StringSpot::set_centered() {
    m_impl->centered = true;
}

const std::wstring& StringSpot::text() const {
    return m_impl->text;
}

Lumo::Font* StringSpot::font() const {
    return m_impl->font;
}

const Lumo::Color& StringSpot::color() const {
    return m_impl->color;
}

bool StringSpot::centered() const {
    return m_impl->centered;
}

float StringSpot::angle() const {
    return m_impl->angle;
}

math::Dimensions2<int> StringSpot::text_size() const {
    return m_impl->text_size;
}

const Lumo::MemoryImage* StringSpot::cache() const {
    return m_impl->cache.get();
}

void StringSpot::text_changed_() {
    Impl_& s = *m_impl;
    if (!s.font || s.text.empty())
        s.text_size = {0, 0};
    else
        s.text_size = {s.font->string_width(s.text) + 2 * k_margin, s.font->get_height()};
    s.cache.reset();
}

void StringSpot::on_draw(Lumo::Graphics& g) {
    Impl_& s = *m_impl;
    if (s.text.empty() || !s.font)
        return;
    if (!s.cache) {
        // Built in a local and stored once drawn, so an exception on the way leaves the cache
        // empty and the next draw tries again.
        auto cache = std::make_unique<Lumo::MemoryImage>();
        cache->Create(s.text_size.width, s.text_size.height);
        Lumo::Graphics into(cache.get());
        // The y coordinate is the baseline; placing it at the font's ascent fits the line into an
        // image of the font's height.
        s.font->draw_string(&into, k_margin, s.font->get_ascent(), s.text, s.color,
                            Lumo::Rect(0, 0, s.font->string_width(s.text), s.font->get_height()));
        s.cache = std::move(cache);
    }
    const int cache_width = s.cache->get_width();
    const int cache_height = s.cache->get_height();
    const Lumo::Rect source(0, 0, std::min(cache_width, dimensions().width), cache_height);
    const math::Point2<int> at = position();
    // Centring uses the visible width: at position 200 with 100 pixels shown, drawing starts at
    // 150.
    const int x = s.centered ? at.x - source.m_width / 2 : at.x;
    if (s.angle == 0.0f)
        g.draw_image_part(s.cache.get(), x, at.y, source);
    else
        g.draw_image_rotated(s.cache.get(), x, at.y, s.angle, cache_width / 2, cache_height / 2);
}

} // namespace zorva::lumo

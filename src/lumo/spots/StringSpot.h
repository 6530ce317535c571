// One line of text, rendered once into a cached image with a 10-pixel margin on each side and
// then only blitted; optionally centred on the spot's position and optionally rotated. The
// colour is baked into the cache, so a colour change drops it; an angle change does not.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "lumo/spots/BasicSpot.h"

#include <memory>
#include <string>

namespace Lumo {
class Font;
class MemoryImage;
} // namespace Lumo

namespace zorva::lumo {

class StringSpot : public BasicSpot {
public:
    StringSpot();
    ~StringSpot() override;

    // Each drops the cache on a change; set_color drops it always.
    void set_text(const std::wstring& text);
    void set_font(Lumo::Font* font);
    void set_color(const Lumo::Color& color);
    void set_angle(float angle);
    // There is no way back to uncentred.
    void set_centered();

    const std::wstring& text() const;
    Lumo::Font* font() const;
    const Lumo::Color& color() const;
    bool centered() const;
    float angle() const;
    // The cache's size: the text's width plus 20 by the font's height; (0, 0) without a font
    // or a text.
    math::Dimensions2<int> text_size() const;
    // The rendered line, or null before the first draw after a change.
    const Lumo::MemoryImage* cache() const;

protected:
    void on_draw(Lumo::Graphics& g) override;

private:
    void text_changed_();

    struct Impl_;
    std::unique_ptr<Impl_> m_impl;
};

} // namespace zorva::lumo

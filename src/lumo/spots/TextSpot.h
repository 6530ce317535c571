// A spot that draws a block of wrapped text: dialog texts, tooltips, captions, static texts. The
// text is broken into lines that fit the spot's width (only at blanks, or inside a word when
// break words is on), each line is aligned in the rectangle and the whole block placed in it;
// a typewriter shows only a prefix of the characters in full colour and the next ones
// translucent. The layout is made on the first draw or query after the text, font or width
// changed, and kept.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "lumo/spots/BasicSpot.h"
#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Lumo {
class Font;
}

namespace zorva::lumo {

class TextSpot : public BasicSpot {
public:
    TextSpot();
    ~TextSpot() override;

    // Turns the skin's escapes "\n" (backslash, n), "&quot;" and "\t" (four blanks) into their
    // characters and makes the whole text visible; a text equal to the stored one (compared as
    // given) changes nothing.
    void set_text(const std::wstring& text);
    const std::wstring& text() const;
    // Not owned. Without a font nothing is laid out or drawn.
    void set_font(Lumo::Font* font);
    Lumo::Font* font() const;
    void set_color(const Lumo::Color& color);
    const Lumo::Color& color() const;
    // Lines in the rectangle: 0 left, 1 centre, 2 right.
    void set_align(int align);
    int align() const;
    // The block in the rectangle: horizontally (with left-aligned lines only) 0 left, 1 centre,
    // 2 right; vertically 0 top, 1 centre, 2 bottom.
    void set_rect_alignment_hor(int alignment);
    int rect_alignment_hor() const;
    void set_rect_alignment_ver(int alignment);
    int rect_alignment_ver() const;
    // Both take effect at the next layout.
    void set_break_words(bool on);
    // x: indent of every paragraph's first line; y: space before every paragraph but the first.
    void set_paragraph_offset(const math::Point2<int>& offset);

    // Characters drawn in full colour, counted over the line texts from the start.
    void set_visible_chars(int count);
    int visible_chars() const;
    // The characters after those, drawn with the colour's alpha times the factor.
    void set_appearance(int count, float alpha_factor);
    int appearing_chars() const;
    float appearing_alpha() const;

    // These lay the text out first when it is not laid out.
    unsigned line_count();
    // Empty beyond the count.
    std::wstring line_text(unsigned index);
    // (0, 0) beyond the count.
    math::Point2<int> line_offset(unsigned index);
    math::Dimensions2<int> block_size();
    // The spot takes the size of its text block, laid out at the spot's current width.
    void fit_to_text();

protected:
    void on_draw(Lumo::Graphics& g) override;
    // A resized spot lays its text out again.
    void on_dimensions_changed() override;

private:
    struct Impl_;
    std::unique_ptr<Impl_> m_impl;
};

// The typewriter that owners of a text spot run: every step time another chars-per-step
// characters become fully visible while the next ones fade in. A step time of 0 or less means
// no typewriter: the whole text shows.
class TextTypewriter {
public:
    explicit TextTypewriter(TextSpot& spot) : m_spot(&spot) {}

    void configure(int chars_per_step, float step_time);
    // Starts the text invisible again; nothing while inactive.
    void restart();
    // Seconds.
    void update(float dt);
    bool finished() const;
    void show_all();

    bool active() const { return m_active; }
    int chars_per_step() const { return m_chars_per_step; }
    float step_time() const { return m_step_time; }
    int visible() const { return m_visible; }
    float fraction() const { return m_fraction; }

private:
    TextSpot* m_spot;         // driven, not owned
    bool m_active = false;    // the step time is above 0
    int m_chars_per_step = 0; // revealed per step
    float m_step_time = 0;    // seconds per step
    int m_visible = 0;        // characters fully shown
    int m_appearing = 0;      // characters fading in
    float m_fraction = 0;     // of the current step gone, the fading characters' alpha factor
    float m_elapsed = 0;      // seconds into the current step
};

namespace testing {
// The text layouts made so far by every text spot of the process: a drawing that must cost no
// layout leaves it as it was.
std::uint64_t text_layouts();
} // namespace testing

} // namespace zorva::lumo

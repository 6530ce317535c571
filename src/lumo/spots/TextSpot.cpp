/*
 * Breaks a text into lines, draws them as a full-colour prefix followed by a fading group, and
 * moves that prefix on over time. The lines are a cache: a new text, font or size only clears
 * them, and the next draw or query lays them out again. Alignment, colour and character counts are
 * applied while drawing, so changing them costs no layout. The typewriter keeps its own counters
 * and pushes them into the spot, so it has to restart after a new text, which makes everything
 * visible.
 */
#include "lumo/spots/TextSpot.h"

#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "zorva/profile/ProfileScope.h"
#include "zorva/text/text_helpers.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace zorva::lumo {

namespace {

// Counted on whatever thread lays a spot out.
std::atomic<std::uint64_t> g_text_layouts{0};

struct Line {
    std::wstring text; // without line breaks
    // Added to the line's start: x shifts this line alone, y is space above it and so pushes the
    // following lines down too.
    math::Point2<int> offset;
};

} // namespace

struct TextSpot::Impl_ {
    explicit Impl_(TextSpot& owner) : spot(owner) {}

    void lay_out();
    int line_x(const std::wstring& line);
    void ensure_lines() {
        // An empty text has no lines to make. Without a font the lines stay empty, so each query
        // comes back here.
        if (lines.empty() && !text.empty())
            lay_out();
    }

    TextSpot& spot; // whose rectangle the text fills
    std::wstring text;
    Lumo::Font* font = nullptr;
    Lumo::Color color{0, 0, 0, 255};
    int align = 0;
    int rect_alignment_hor = 0;
    int rect_alignment_ver = 0;
    int visible_chars = 0;
    int appearing_chars = 0;
    float appearing_alpha = 0.5f;
    // Belongs to the last layout; clearing the lines leaves the old size here until lay_out() runs
    // again.
    math::Dimensions2<int> block_size;
    bool break_words = true;
    math::Point2<int> paragraph_offset;
    std::vector<Line> lines; // empty: not laid out
};

// Measures from the start of the current line up to each character in turn. After each added line
// consumed equals broken + 1, the index where the next line starts. With equal characters, room
// for four and break words on, "ab cdefgh" gives "ab" (broken at the blank, index 2), "cdef"
// (broken inside the word at index 6) and "gh".
void TextSpot::Impl_::lay_out() {
    // Nothing else is published through this count, so relaxed order is enough. A run that stops
    // for want of a font counts too.
    g_text_layouts.fetch_add(1, std::memory_order_relaxed);
    lines.clear();
    block_size = {0, 0};
    if (!font)
        return;
    const int width = spot.dimensions().width;
    const int n = static_cast<int>(text.size());
    math::Point2<int> offset(paragraph_offset.x, 0);
    int broken = -1; // the last character that ended a line
    int space = -1;  // the last blank of the line being built
    int consumed = 0;
    auto add = [&](int from, int length) {
        lines.push_back({text.substr(from, length), offset});
        return length;
    };
    for (int i = 0; i < n; ++i) {
        const wchar_t ch = text[i];
        // Noted before the width check, so a blank that itself overflows ends the line and is
        // dropped. With break words off, this is also what finally ends a line holding an overlong
        // word.
        if (ch == L' ')
            space = i;
        if (ch == L'\n') {
            // The extra 1 is the line break itself. After a break at the very end consumed equals
            // n, so no empty last line follows.
            consumed += add(broken + 1, i - broken - 1) + 1;
            offset = paragraph_offset;
            broken = i;
            space = -1;
            continue;
        }
        const int w = offset.x + font->string_width(text.substr(broken + 1, i - broken));
        // Strictly greater: a line exactly as wide as the spot stays whole.
        if (w > width) {
            // Either break leaves i where it is; the characters after the break are measured as
            // part of the new line from the next step on.
            if (space != -1) {
                consumed += add(broken + 1, space - broken - 1) + 1; // the blank goes
                broken = space;
                space = -1;
                offset = {0, 0};
            } else if (break_words) {
                consumed += add(broken + 1, i - 1 - broken);
                broken = i - 1;
                offset = {0, 0};
            }
        } else if (i + 1 == n) {
            consumed += add(broken + 1, i - broken);
            offset = {0, 0};
        }
    }
    // Takes what is left when the last character overflowed: the rest after a break made in that
    // step, or an overlong word that was not broken.
    if (consumed < n)
        add(consumed, n - consumed);

    const int line_height = font->get_height() + font->get_line_spacing_offset();
    for (const Line& line : lines) {
        block_size.width =
            std::max(block_size.width, line.offset.x + font->string_width(line.text));
        // The spacing lies between lines only, so one is taken off at the end: three lines of
        // height 20 with spacing 4 give 3 * 24 - 4 = 68.
        block_size.height += line.offset.y + line_height;
    }
    if (!lines.empty())
        block_size.height -= font->get_line_spacing_offset();
}

// Centred and right-aligned lines are placed by their own width and ignore the block alignment.
// For left-aligned lines the whole block shifts: at x 10 and width 200, a block 120 wide starts
// every line at 10 + 40 = 50. The caller adds the line's own offset.
int TextSpot::Impl_::line_x(const std::wstring& line) {
    const int x = spot.position().x;
    const int width = spot.dimensions().width;
    if (align == 1)
        return x + (width - font->string_width(line)) / 2;
    if (align == 2)
        return x + width - font->string_width(line);
    if (rect_alignment_hor == 1)
        return x + (width - block_size.width) / 2;
    if (rect_alignment_hor == 2)
        return x + width - block_size.width;
    return x;
}

TextSpot::TextSpot() : m_impl(std::make_unique<Impl_>(*this)) {}

TextSpot::~TextSpot() = default;

void TextSpot::set_text(const std::wstring& text) {
    if (text == m_impl->text)
        return;
    std::wstring processed = text;
    replace_all(processed, L"\\n", L"\n");
    replace_all(processed, L"&quot;", L"\"");
    replace_all(processed, L"\\t", L"    ");
    m_impl->text = std::move(processed);
    m_impl->lines.clear();
    // Four blanks for a two-character escape can make the text longer, the other escapes shorter;
    // the larger size covers both.
    m_impl->visible_chars = static_cast<int>(std::max(text.size(), m_impl->text.size()));
}

const std::wstring& TextSpot::text() const {
    return m_impl->text;
}

void TextSpot::set_font(Lumo::Font* font) {
    m_impl->font = font;
    m_impl->lines.clear();
}

Lumo::Font* TextSpot::font() const {
    return m_impl->font;
}

void TextSpot::set_color(const Lumo::Color& color) {
    m_impl->color = color;
}

const Lumo::Color& TextSpot::color() const {
    return m_impl->color;
}

void TextSpot::set_align(int align) {
    m_impl->align = align;
}

int TextSpot::align() const {
    return m_impl->align;
}

void TextSpot::set_rect_alignment_hor(int alignment) {
    m_impl->rect_alignment_hor = alignment;
}

int TextSpot::rect_alignment_hor() const {
    return m_impl->rect_alignment_hor;
}

void TextSpot::set_rect_alignment_ver(int alignment) {
    m_impl->rect_alignment_ver = alignment;
}

int TextSpot::rect_alignment_ver() const {
    return m_impl->rect_alignment_ver;
}

void TextSpot::set_break_words(bool on) {
    m_impl->break_words = on;
}

void TextSpot::set_paragraph_offset(const math::Point2<int>& offset) {
    m_impl->paragraph_offset = offset;
}

void TextSpot::set_visible_chars(int count) {
    m_impl->visible_chars = count;
}

int TextSpot::visible_chars() const {
    return m_impl->visible_chars;
}

void TextSpot::set_appearance(int count, float alpha_factor) {
    m_impl->appearing_chars = count;
    m_impl->appearing_alpha = alpha_factor;
}

int TextSpot::appearing_chars() const {
    return m_impl->appearing_chars;
}

float TextSpot::appearing_alpha() const {
    return m_impl->appearing_alpha;
}

unsigned TextSpot::line_count() {
    m_impl->ensure_lines();
    return static_cast<unsigned>(m_impl->lines.size());
}

std::wstring TextSpot::line_text(unsigned index) {
    m_impl->ensure_lines();
    return index < m_impl->lines.size() ? m_impl->lines[index].text : std::wstring();
}

math::Point2<int> TextSpot::line_offset(unsigned index) {
    m_impl->ensure_lines();
    return index < m_impl->lines.size() ? m_impl->lines[index].offset : math::Point2<int>();
}

math::Dimensions2<int> TextSpot::block_size() {
    // Also lays out an empty text, unlike ensure_lines(), because only lay_out() resets a size
    // left from an earlier text.
    if (m_impl->lines.empty())
        m_impl->lay_out();
    return m_impl->block_size;
}

void TextSpot::fit_to_text() {
    set_dimensions(block_size());
}

void TextSpot::on_dimensions_changed() {
    m_impl->lines.clear();
}

void TextSpot::on_draw(Lumo::Graphics& g) {
    ProfileScope scope("TextSpot::on_draw");
    Impl_& m = *m_impl;
    if (m.text.empty() || !m.font)
        return;
    if (m.lines.empty())
        m.lay_out();
    Lumo::Font& font = *m.font;
    const math::Point2<int> at = position();
    const math::Dimensions2<int> size = dimensions();
    // Strings are drawn at their baseline, hence the ascent.
    int y = at.y + font.get_ascent();
    if (m.rect_alignment_ver == 1)
        y += (size.height - m.block_size.height) / 2;
    else if (m.rect_alignment_ver == 2)
        y += size.height - m.block_size.height;
    int shown = m.visible_chars;
    int appearing = m.appearing_chars;
    Lumo::Color faint = m.color;
    faint.m_alpha = static_cast<int>(static_cast<float>(m.color.m_alpha) * m.appearing_alpha);
    // The clip includes the graphics translation, while the positions given to draw_string do not.
    const Lumo::Rect clip(static_cast<int>(static_cast<float>(at.x) + g.m_trans_x),
                          static_cast<int>(static_cast<float>(at.y) + g.m_trans_y), size.width + 1,
                          size.height + 1);
    // The counts run over the line texts, so line breaks and dropped blanks use up none. With
    // lines "ab" and "cd", 3 shown and 1 appearing, "abc" is in full colour and "d" is faint.
    for (const Line& line : m.lines) {
        if (shown == 0 && appearing == 0)
            break;
        std::wstring rest = line.text;
        int x = line.offset.x + m.line_x(rest);
        y += line.offset.y;
        if (shown > 0) {
            const int length = static_cast<int>(rest.size());
            if (shown >= length) {
                font.draw_string(&g, x, y, rest, m.color, clip);
                shown -= length;
                rest.clear();
            } else {
                const std::wstring head = rest.substr(0, shown);
                font.draw_string(&g, x, y, head, m.color, clip);
                const wchar_t next = rest[shown];
                // Adds only the kerning between the two parts, so the split does not move the
                // faint characters. The head is never empty here, as shown is above 0.
                x += font.string_width(head) + font.char_width_kern(next, head.back()) -
                     font.char_width(next);
                rest.erase(0, shown);
                shown = 0;
            }
        }
        if (shown == 0 && appearing > 0 && !rest.empty()) {
            const int length = static_cast<int>(rest.size());
            if (appearing >= length) {
                font.draw_string(&g, x, y, rest, faint, clip);
                appearing -= length;
            } else {
                font.draw_string(&g, x, y, rest.substr(0, appearing), faint, clip);
                appearing = 0;
            }
        }
        y += font.get_height() + font.get_line_spacing_offset();
    }
}

// --- TextTypewriter

void TextTypewriter::configure(int chars_per_step, float step_time) {
    // A step time below 0 would make every update loop for ever; it shows the text as 0 does.
    m_active = step_time > 0;
    m_chars_per_step = chars_per_step;
    m_step_time = step_time;
    if (m_active)
        restart();
    else
        show_all();
}

void TextTypewriter::restart() {
    if (!m_active)
        return;
    m_elapsed = 0;
    m_fraction = 0;
    m_visible = 0;
    // The first group fades in from alpha 0 before any step has passed.
    m_appearing = m_chars_per_step;
    m_spot->set_appearance(m_appearing, 0.0f);
    m_spot->set_visible_chars(0);
}

void TextTypewriter::update(float dt) {
    if (!m_active)
        return;
    m_elapsed += dt;
    // A long frame may complete several steps: with a step of 0.1, 2 characters per step and 0.25
    // elapsed, 4 characters are added and the fraction is about 0.5.
    while (m_step_time < m_elapsed) {
        m_elapsed -= m_step_time;
        m_visible += m_chars_per_step;
    }
    m_fraction = m_elapsed / m_step_time;
    m_spot->set_visible_chars(m_visible);
    m_spot->set_appearance(m_appearing, m_fraction);
}

bool TextTypewriter::finished() const {
    // Compares with the stored text, line breaks included, so this can turn true a little after
    // the last character has been drawn.
    return m_visible >= static_cast<int>(m_spot->text().size());
}

void TextTypewriter::show_all() {
    // Raises the counter as well, so a later update goes on from the whole text instead of hiding
    // it again.
    m_visible = static_cast<int>(m_spot->text().size());
    m_spot->set_visible_chars(m_visible);
}

namespace testing {

std::uint64_t text_layouts() {
    return g_text_layouts.load(std::memory_order_relaxed);
}

} // namespace testing

} // namespace zorva::lumo

// The base of every font: the four vertical metrics all fonts share and default answers for the
// text operations a concrete font overrides. The drawing context draws its text through one, and
// layout code asks it for metrics and text widths. Keep the virtual operations in this order.
#pragma once

#include <cstdint>
#include <string>

namespace Lumo {

class Color;
class Graphics;
class Rect;

class Font {
public:
    Font() = default;
    Font(const Font& other) = default;
    Font& operator=(const Font&) = delete;

    virtual ~Font();
    virtual std::int32_t get_ascent();
    // Reported to callers only; the font's own measuring and drawing never use it.
    virtual std::int32_t get_ascent_padding();
    virtual std::int32_t get_descent();
    virtual std::int32_t get_height();
    virtual std::int32_t get_line_spacing_offset();
    // Distance between two baselines.
    virtual std::int32_t get_line_spacing();
    virtual std::int32_t string_width(const std::wstring& text);
    // The width of the one-character text, through the derived font's string width.
    virtual std::int32_t char_width(wchar_t ch);
    // The previous character is 0 when there is none.
    virtual std::int32_t char_width_kern(wchar_t ch, wchar_t previous);
    // x is where the first character's advance begins, y the baseline, both in the context's
    // coordinates; the font draws through the context, which translates and clips.
    virtual void draw_string(Graphics* graphics, std::int32_t x, std::int32_t y,
                             const std::wstring& text, const Color& color, const Rect& clip);
    // A new font of the same kind and state, owned by the caller.
    virtual Font* duplicate() = 0;

    std::int32_t m_ascent = 0; // above the baseline
    std::int32_t m_ascent_padding = 0;
    std::int32_t m_height = 0;              // of a whole line of text
    std::int32_t m_line_spacing_offset = 0; // added to the height between two baselines
};

} // namespace Lumo

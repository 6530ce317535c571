/*
 * Supplies what a font answers when its class overrides nothing: metrics worked out from the
 * stored fields, and text that measures 0 and draws nothing. char_width_kern goes through
 * char_width to string_width, so overriding string_width alone changes all three.
 */
#include "framework/graphics/drawing/Font.h"

namespace Lumo {

Font::~Font() = default;

std::int32_t Font::get_ascent() {
    return m_ascent;
}

std::int32_t Font::get_ascent_padding() {
    return m_ascent_padding;
}

std::int32_t Font::get_descent() {
    // Height 20 with ascent 15 leaves 5.
    return m_height - m_ascent;
}

std::int32_t Font::get_height() {
    return m_height;
}

std::int32_t Font::get_line_spacing_offset() {
    return m_line_spacing_offset;
}

std::int32_t Font::get_line_spacing() {
    return m_height + m_line_spacing_offset;
}

std::int32_t Font::string_width(const std::wstring&) {
    return 0;
}

std::int32_t Font::char_width(wchar_t ch) {
    return string_width(std::wstring(1, ch));
}

std::int32_t Font::char_width_kern(wchar_t ch, wchar_t) {
    return char_width(ch);
}

void Font::draw_string(Graphics*, std::int32_t, std::int32_t, const std::wstring&, const Color&,
                       const Rect&) {}

} // namespace Lumo

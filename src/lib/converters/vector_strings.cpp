/*
 * Parses numbers, pairs, triples and colours written with ";" between the parts, such as "10;20".
 * The public functions cut the text with after_separator_() and pass each part to int_at_() or
 * float_at_(), which read one number at the front and ignore what follows it. Text that is no
 * number reads as 0; what gets reported is a pair without a separator or an empty skin value.
 */
#include "lib/converters/vector_strings.h"

#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/log/LogChannel.h"

#include <charconv>
#include <climits>
#include <cstddef>
#include <limits>
#include <string_view>

namespace zorva::game::lib {

namespace {

// Matches the six blanks of the C locale whatever locale is set, and accepts negative chars, which
// std::isspace does not.
bool is_blank_(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The text from its first non-blank character, a "+" sign taken off: from_chars takes neither.
// False when what follows a "+" is another sign, which atoi reads as no number.
bool number_start_(std::string_view& text) {
    std::size_t at = 0;
    while (at < text.size() && is_blank_(text[at]))
        ++at;
    text.remove_prefix(at);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this test "+-5" would lose its plus and then read as -5.
        if (!text.empty() && (text.front() == '-' || text.front() == '+'))
            return false;
    }
    return true;
}

int int_at_(std::string_view text) {
    if (!number_start_(text))
        return 0;
    // The wider type lets a number such as 3000000000 be parsed whole and then clamped to INT_MAX
    // below.
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars leaves value untouched on overflow, so the direction comes from the sign, which
    // number_start_() has brought to the front.
    if (error == std::errc::result_out_of_range)
        return !text.empty() && text.front() == '-' ? INT_MIN : INT_MAX;
    // Reached when no digits were found, as with an empty part or a word.
    if (error != std::errc())
        return 0;
    if (value < INT_MIN)
        return INT_MIN;
    if (value > INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}

// Read as a double and then narrowed, as atof's result is stored into a float; beyond the
// float's range it is an infinity.
float float_at_(std::string_view text) {
    if (!number_start_(text))
        return 0.0f;
    double value = 0.0;
    // The general format takes "1.5" and "1.5e3" alike, and from_chars uses "." as the decimal
    // point in any locale.
    auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc())
        return 0.0f;
    constexpr double k_float_max = std::numeric_limits<float>::max();
    // The range is tested before the cast, because narrowing a double that lies outside the
    // float's range is undefined. "1e39" becomes infinity here.
    if (value > k_float_max)
        return std::numeric_limits<float>::infinity();
    if (value < -k_float_max)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// The part after the n-th ";", empty when the text has fewer.
std::string_view after_separator_(std::string_view text, int n) {
    // For "1;2;3", n = 1 leaves "2;3", of which the number readers take just the 2.
    for (int i = 0; i < n; ++i) {
        std::size_t at = text.find(';');
        // The empty view reads as 0, which is how missing components get their value.
        if (at == std::string_view::npos)
            return {};
        text.remove_prefix(at + 1);
    }
    return text;
}

} // namespace

int leading_int(const std::string& text) {
    return int_at_(text);
}

float leading_float(const std::string& text) {
    return float_at_(text);
}

bool split_two_ints(const std::string& text, Vector2I& out) {
    // The pair is written even when the answer is false: "7" gives {7, 0} and false.
    out = {int_at_(text), int_at_(after_separator_(text, 1))};
    return text.find(';') != std::string::npos;
}

bool split_two_floats(const std::string& text, Vector2F& out) {
    out = {float_at_(text), float_at_(after_separator_(text, 1))};
    return text.find(';') != std::string::npos;
}

Vector2I vector2i_from_string(const std::string& text, bool report) {
    Vector2I pair;
    // Parsing comes first in the condition, so the pair is filled whether or not a report is
    // wanted.
    if (!split_two_ints(text, pair) && report)
        ZORVA_EXPECT_MSG(false, "incorrect string for Vector2I: " + text);
    return pair;
}

Vector2F vector2f_from_string(const std::string& text, bool report) {
    Vector2F pair;
    if (!split_two_floats(text, pair) && report)
        ZORVA_EXPECT_MSG(false, "incorrect string for Vector2F: " + text);
    return pair;
}

namespace {

// The common skin's value, an empty one reported under the pair's type name.
std::string skin_common_pair_(const std::string& skin_path, const std::string& attr_name,
                              const char* type_name) {
    const std::string text = lumo::skin_common().string_value(skin_path, attr_name, "");
    // The message carries the skin path and attribute name, which the pair readers cannot give, as
    // they see only the text.
    ZORVA_EXPECT_MSG(!text.empty(), std::string("Empty value for ") + type_name +
                                        " in skin_common. skin_path = " + skin_path +
                                        " attr_name = " + attr_name);
    return text;
}

} // namespace

Vector2I vector2i_from_skin_common(const std::string& skin_path, const std::string& attr_name) {
    return vector2i_from_string(skin_common_pair_(skin_path, attr_name, "Vector2I"), true);
}

Vector2F vector2f_from_skin_common(const std::string& skin_path, const std::string& attr_name) {
    return vector2f_from_string(skin_common_pair_(skin_path, attr_name, "Vector2F"), true);
}

// Components are not clamped to a colour's range: "300;-5" gives {300, -5, 0}.
Rgb rgb_from_string(const std::string& text) {
    return {int_at_(text), int_at_(after_separator_(text, 1)), int_at_(after_separator_(text, 2))};
}

// Missing parts are 0 and go unreported, unlike in the pair readers: "1.5;2" gives {1.5, 2, 0}.
math::Vector3<float> vector3f_from_string(const std::string& text) {
    return {float_at_(text), float_at_(after_separator_(text, 1)),
            float_at_(after_separator_(text, 2))};
}

// Rgb has no alpha, so the result is opaque.
Lumo::Color to_color(const Rgb& rgb) {
    return Lumo::Color(rgb.red, rgb.green, rgb.blue, 255);
}

} // namespace zorva::game::lib

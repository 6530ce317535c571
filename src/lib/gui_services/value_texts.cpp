/*
 * Formats values into text with std::to_chars on stack buffers, which ignores the locale; the
 * point and vector versions are built from the scalar ones, so both write alike.
 */
#include "lib/gui_services/value_texts.h"

#include "zorva/text/number_text.h"

#include <charconv>

namespace zorva::game::gui {

namespace {

// A default text stream writes a float as %g with precision 6 does.
constexpr int k_stream_precision = 6;

} // namespace

// 0.5 becomes "0.5" and 1234567 becomes "1.23457e+06". Six significant digits with sign and
// exponent stay well below 32 characters.
std::string float_to_string(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general,
                                k_stream_precision);
    return std::string(buffer, result.ptr);
}

std::string float_to_string_2f(float value) {
    // Fixed notation writes out every integer digit: the largest float takes 39, and with sign,
    // point and two decimals 43 characters.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    if (result.ec != std::errc())
        return std::string();
    return std::string(buffer, result.ptr);
}

const char* bool_to_string(bool value) {
    return value ? "true" : "false";
}

std::string point2f_to_text(const math::Point2<float>& point) {
    return float_to_string(point.x) + "; " + float_to_string(point.y);
}

std::string point2f_to_text(const math::Vector2<float>& vector) {
    return point2f_to_text(math::Point2<float>(vector.x, vector.y));
}

std::string point2i_to_string(const math::Point2<int>& point) {
    return std::to_string(point.x) + "; " + std::to_string(point.y);
}

std::string point2i_to_string(const math::Vector2<int>& vector) {
    return point2i_to_string(math::Point2<int>(vector.x, vector.y));
}

std::string uint_to_string(unsigned int value) {
    return zorva::number_text(value);
}

} // namespace zorva::game::gui

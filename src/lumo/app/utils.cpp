/*
 * Stateless helpers for paths, texts, sizes and colours. Path splitting is left to the framework,
 * and both public parsers share one template that differs only in the element type. Sizes and
 * opacities are rounded to the nearest integer by adding a half before the cast.
 */
#include "lumo/app/utils.h"

#include "framework/graphics/images/Image.h"
#include "framework/services/files/paths.h"
#include "platform/crt/stdlib.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

namespace zorva::lumo {

// The fill goes in front of a minus sign as well, so -42 gives "00-42", while 123456 keeps its six
// digits.
std::string zero_padded_5(int value) {
    std::ostringstream out;
    out << std::setw(5) << std::setfill('0') << value;
    return out.str();
}

namespace {

template <class T>
std::size_t parse_values(const char* text, T* out, std::size_t max) {
    if (!text)
        return 0;
    std::istringstream in(text);
    std::size_t count = 0;
    // Values are separated by white space: "1.5 2 x" read as floats gives 2. A failed read can
    // still overwrite the slot at the returned count, so callers should use only the slots below
    // it.
    while (count < max && in >> out[count])
        ++count;
    return count;
}

} // namespace

std::string path_directory(const std::string& path) {
    return Lumo::get_file_dir(path, true);
}

std::string path_file_name(const std::string& path) {
    return Lumo::get_file_name(path, false);
}

std::string path_name_without_extension(const std::string& path) {
    return Lumo::get_file_name(path, true);
}

float random_between(float low, float high) {
    // Written as a negation so that a NaN bound also returns low.
    if (!(high > low))
        return low;
    // The remainder runs from 0 to 100, so both ends can come up; from 2 to 4, a remainder of 25
    // gives 2.5.
    return low + (high - low) * static_cast<float>(win::rand() % 101 / 100.0);
}

std::map<std::wstring, std::wstring>& set_text_param(std::map<std::wstring, std::wstring>& params,
                                                     const std::wstring& placeholder,
                                                     const std::wstring& text) {
    params[placeholder] = text;
    return params;
}

std::map<std::wstring, std::wstring>& set_text_param(std::map<std::wstring, std::wstring>& params,
                                                     const std::wstring& placeholder, int value) {
    std::wostringstream text;
    text << value;
    return set_text_param(params, placeholder, text.str());
}

std::int32_t pixel_index(std::int32_t x, std::int32_t y, const Lumo::Image& image) {
    return x + y * image.get_width();
}

math::Point2<int> fit_inside(const math::Dimensions2<int>& container,
                             math::Dimensions2<int>& object) {
    // An empty object has no scale to fit by: it stays as it is, centred.
    if (object.width <= 0 || object.height <= 0)
        return {(container.width - object.width) / 2, (container.height - object.height) / 2};
    // The smaller ratio wins, so neither side outgrows the container. A 400 x 200 object in 800 x
    // 600 has ratios 2 and 3, becomes 800 x 400 and gets the offset (0, 100).
    const float scale =
        std::min(static_cast<float>(container.width) / static_cast<float>(object.width),
                 static_cast<float>(container.height) / static_cast<float>(object.height));
    object.width = static_cast<int>(scale * static_cast<float>(object.width) + 0.5f);
    object.height = static_cast<int>(scale * static_cast<float>(object.height) + 0.5f);
    return {(container.width - object.width) / 2, (container.height - object.height) / 2};
}

Lumo::Color white_with_alpha(float opacity) {
    clamp(opacity, 0.0f, 1.0f);
    return Lumo::Color(255, 255, 255, static_cast<int>(opacity * 255.0f + 0.5f));
}

// Changes the value in place; a NaN fails both comparisons and passes through unchanged.
void clamp(float& value, float low, float high) {
    if (value < low)
        value = low;
    else if (value > high)
        value = high;
}

std::size_t parse_pointers(const char* text, void** out, std::size_t max) {
    return parse_values(text, out, max);
}

std::size_t parse_floats(const char* text, float* out, std::size_t max) {
    return parse_values(text, out, max);
}

} // namespace zorva::lumo

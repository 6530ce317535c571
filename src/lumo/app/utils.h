// Small helpers of the application layer that several of its units share: path parts, a random
// value, the parameters of a skin text, pixels of an image, fitting a size into another, a white
// of some opacity, and reading numbers and pointers from a text.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace Lumo {
class Image;
}

namespace zorva::lumo {

// The integer in decimal, padded on the left with "0" to at least five characters, as a stream
// of width 5 and fill "0" writes it: the numbers of repeated list elements ("level.00001").
std::string zero_padded_5(int value);

// Both separators count: "a\b/c.ogg" has the directory "a\b/" and the file name "c.ogg".
std::string path_directory(const std::string& path);
std::string path_file_name(const std::string& path);
// The file name without the text from its last dot on.
std::string path_name_without_extension(const std::string& path);

// One of the 101 steps from low to high, by the C library's generator; low when high is not
// above it.
float random_between(float low, float high);

// The replacement of one placeholder of a skin text ("%name%" to its text), over an earlier one
// of the same placeholder; the map, for chaining. The second form stores the number's decimal
// text.
std::map<std::wstring, std::wstring>& set_text_param(std::map<std::wstring, std::wstring>& params,
                                                     const std::wstring& placeholder,
                                                     const std::wstring& text);
std::map<std::wstring, std::wstring>& set_text_param(std::map<std::wstring, std::wstring>& params,
                                                     const std::wstring& placeholder, int value);

// x + y · width: where pixel (x, y) lies in the image's pixel array; unchecked, the caller stays
// inside the image.
std::int32_t pixel_index(std::int32_t x, std::int32_t y, const Lumo::Image& image);
// The alpha of a packed 0xAARRGGBB pixel, 0 to 255.
inline std::uint32_t pixel_alpha(std::uint32_t pixel) {
    return pixel >> 24;
}

// Scales the object to fit the container, keeping its proportions; returns the offset that
// centres it there.
math::Point2<int> fit_inside(const math::Dimensions2<int>& container,
                             math::Dimensions2<int>& object);

// White with the opacity (0 to 1, clamped) as its alpha.
Lumo::Color white_with_alpha(float opacity);

void clamp(float& value, float low, float high);

// Up to max values read one after another from the text; stops at the first that does not read.
// Returns how many were read.
std::size_t parse_pointers(const char* text, void** out, std::size_t max);
std::size_t parse_floats(const char* text, float* out, std::size_t max);

} // namespace zorva::lumo

// Numbers, pairs and colours in the text forms of the data files. A number is read as atoi or
// atof reads it (leading blanks skipped, reading stops at the first character that cannot go on,
// no digits give 0), never through the process locale, and never fails. A pair is "x;y", the
// second number read after the first ";"; a colour "r;g;b".
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "zorva/math/Vector2.h"
#include "zorva/math/Vector3.h"

#include <string>

namespace zorva::game::lib {

using Vector2I = math::Vector2<int>;
using Vector2F = math::Vector2<float>;

// Red, green, blue; 0 to 255 by convention, not checked.
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;

    bool operator==(const Rgb&) const = default;
};

// The number at the start of the text; 0 when there is none. Integers out of range stop at the
// nearest bound.
int leading_int(const std::string& text);
float leading_float(const std::string& text);

// A text without ";" is reported when asked ("incorrect string for Vector2I: " and the text);
// the numbers read are kept either way, so "12" gives (12, 0).
Vector2I vector2i_from_string(const std::string& text, bool report);
Vector2F vector2f_from_string(const std::string& text, bool report);
// The common skin's attribute under the path read as a pair, with reporting; an empty or
// missing value is reported with the path and the attribute.
Vector2I vector2i_from_skin_common(const std::string& skin_path, const std::string& attr_name);
Vector2F vector2f_from_skin_common(const std::string& skin_path, const std::string& attr_name);
// A missing part is 0; nothing is reported.
Rgb rgb_from_string(const std::string& text);
// "x;y;z" read as the colour is; a missing part is 0.
math::Vector3<float> vector3f_from_string(const std::string& text);
// The pair read as vector2i_from_string reads it, silently; the answer is whether the text
// holds a ";".
bool split_two_ints(const std::string& text, Vector2I& out);
bool split_two_floats(const std::string& text, Vector2F& out);
// Opaque.
Lumo::Color to_color(const Rgb& rgb);

} // namespace zorva::game::lib

// Flags, numbers and points as the game's data files and messages write them: a float as a default
// text stream writes it (six significant digits, never the process locale), a point as its x,
// "; " and its y.
#pragma once

#include "zorva/math/Point2.h"
#include "zorva/math/Vector2.h"

#include <string>

namespace zorva::game::gui {

std::string float_to_string(float value);
// Two decimals, as "%0.2f" writes them: the level files' angles, placements and condition
// values.
std::string float_to_string_2f(float value);
// "true" or "false".
const char* bool_to_string(bool value);

std::string point2f_to_text(const math::Point2<float>& point);
std::string point2f_to_text(const math::Vector2<float>& vector);
// The name the level screen's effects and the task elements call it by.
inline std::string point2f_to_string(const math::Vector2<float>& vector) {
    return point2f_to_text(vector);
}
std::string point2i_to_string(const math::Point2<int>& point);
std::string point2i_to_string(const math::Vector2<int>& vector);
// Decimal digits, no sign or padding.
std::string uint_to_string(unsigned int value);

} // namespace zorva::game::gui

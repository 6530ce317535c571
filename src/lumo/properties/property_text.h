// The text forms of property values: a point or a size is two integers joined by "; ", a colour
// four (red, green, blue, alpha). Skins, holders and updaters read and write values through them.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"

#include <string>
#include <vector>

namespace zorva::lumo {

// Integers, each followed by exactly one separator character: the next non-blank one, whatever
// it is. Reading stops where no integer or no separator follows, so "10 20" gives 10 and 0 (the
// "2" is taken as the separator) and "10; x; 20" gives 10 alone.
std::vector<int> split_numbers(const std::string& text);

std::string to_property_text(const math::Point2<int>& point);
std::string to_property_text(const math::Dimensions2<int>& size);
std::string to_property_text(const Lumo::Color& color);

// False, leaving the output untouched, when the text has too few numbers; further numbers are
// ignored. A colour without a fourth number is opaque.
bool from_property_text(const std::string& text, math::Point2<int>& point);
bool from_property_text(const std::string& text, math::Dimensions2<int>& size);
bool from_property_text(const std::string& text, Lumo::Color& color);

} // namespace zorva::lumo

// Whole-text number conversions in the form the configuration files have always stored: an
// optional sign, no blanks, nothing after the number; a float with nine significant digits, so
// it reads back to the same value.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorva {

// The whole text as a number, or nothing when any of it is not part of the number or the value
// does not fit. An unsigned target takes a leading "-" modulo its range ("-1" is the largest
// value), as stored values have been read.
template <class T>
std::optional<T> parse_number(std::string_view text);

// A bool as "1" or "0"; integers in decimal; a float with nine significant digits.
template <class T>
std::string number_text(T value);

} // namespace zorva

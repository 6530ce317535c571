// Enumerations in data files: a table of names indexed by value. Looking a name up scans from
// the last entry down, so a name listed twice gives its higher value.
#pragma once

#include <string>

namespace zorva::game::lib {

// The name of the value; "" (never null) for a value outside the table, reported when
// required.
const char* enum_to_string(const char* const* table, int count, int value, bool required);
// The value of the name, compared whole and case-sensitively; count for an unknown name,
// reported when required.
int enum_from_string(const char* const* table, int count, const std::string& text, bool required);

} // namespace zorva::game::lib

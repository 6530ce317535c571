// The names of the game's cursor types, as skins and object data write them; a cursor type is
// an index into the table, -1 for none.
#pragma once

#include <string>

namespace zorva::game::lib {

constexpr int k_cursor_types_num = 24;
extern const char* const k_cursor_type_names[k_cursor_types_num];

// "" for -1; a type outside the table is reported and gives "".
std::string cursor_type_to_string(int cursor_type);
// Names compare whole and case-sensitively; an unknown one is reported and gives
// k_cursor_types_num.
int cursor_type_from_string(const std::string& text);

} // namespace zorva::game::lib

// Small readers the object-data unit offers the rest of the game: two-component vectors of the
// common skin with a clear line when one is missing, one attribute of an XML element as text or
// integer, a text and an integer as a pair in the object stream, and the path of a level file.
#pragma once

#include "zorva/math/Vector2.h"

#include <cstdint>
#include <string>
#include <utility>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io
namespace zorva::lumo::xml {
struct Node;
}

namespace zorva::game::core {

using NamedValue = std::pair<std::string, std::int32_t>;

// The attribute's "x;y" text; an empty one is reported with the path and attribute, a text
// without ";" by the vector reader.
math::Vector2<int> skin_common_vector2i(const std::string& skin_path, const std::string& attr_name);
math::Vector2<float> skin_common_vector2f(const std::string& skin_path,
                                          const std::string& attr_name);

// False, out untouched, when the element lacks the attribute.
bool attribute_string(const lumo::xml::Node& node, const std::string& name, std::string& out);
// The number the value starts with, as atoi reads it (blanks and a sign allowed, 0 without
// digits).
bool attribute_int(const lumo::xml::Node& node, const std::string& name, std::int32_t& out);

// Version byte 0, the text, the integer.
void write_pair(io::OStream& stream, const NamedValue& pair);
void read_pair(io::IStream& stream, NamedValue& pair);

// The levels folder ("levels/@dir", "data/logic/levels" by default), "/" and the name.
std::string level_path(const std::string& name);

} // namespace zorva::game::core

// Numbers of the object-data records in XML. Pairs are read by key as "x;y" the way the game
// library reads them, an absent key read as the given text ("0;0" unless a record says
// otherwise) and a text without ";" reported; the pair lands in whatever point or vector type
// the record keeps. Floats are written as a default text stream writes them.
#pragma once

#include "lib/converters/vector_strings.h"
#include "lib/gui_services/value_texts.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "lumo/xml/XmlNodeReader.h"

#include <string>

namespace zorva::game::logic {

template <class Pair>
Pair float_pair_by_key(const lumo::XmlAttributesReader& reader, const std::string& key,
                       const std::string& absent_text = "0;0") {
    lib::Vector2F pair = lib::vector2f_from_string(reader.value_or(key, absent_text), true);
    return Pair(pair.x, pair.y);
}

// Fractions are cut as atoi cuts them, also when the record keeps floats.
template <class Pair>
Pair int_pair_by_key(const lumo::XmlAttributesReader& reader, const std::string& key,
                     const std::string& absent_text = "0;0") {
    lib::Vector2I pair = lib::vector2i_from_string(reader.value_or(key, absent_text), true);
    return Pair(pair.x, pair.y);
}

inline void set_float_attribute(lumo::xml::Node& node, const std::string& name, float value) {
    lumo::xml::set_attribute_narrow(node, name, gui::float_to_string(value));
}

} // namespace zorva::game::logic

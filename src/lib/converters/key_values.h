// Values of a flat attribute table by key, with their defaults: the readers of the object data
// and of the settings take their texts, flags and numbers through these. Numbers convert as
// zorva::lumo::ConfigAttribute does and raise on text that is not a number.
#pragma once

#include "lumo/xml/XmlAttributesReader.h"

#include <string>

namespace zorva::lumo::xml {
struct Node;
}

namespace zorva::game::lib {

// Whether the key exists; a missing required key is reported ("Not exists value for: ").
bool key_exists(const lumo::XmlAttributesReader& reader, const std::string& key, bool required);

std::string value_by_key(const lumo::XmlAttributesReader& reader, const std::string& key,
                         const std::string& default_text, bool required);
// "true" and "1" are true, any other text false.
bool bool_by_key(const lumo::XmlAttributesReader& reader, const std::string& key,
                 bool default_value);
// A node's attribute as a flag: the default when absent, "true" and "false" as they say, any
// other text true when its leading integer (as atoi reads it) is not 0.
bool attribute_bool_or(const lumo::xml::Node& node, const std::string& name, bool default_value);
float float_by_key(const lumo::XmlAttributesReader& reader, const std::string& key,
                   float default_value);
// Default 0.
float float_by_key_string(const lumo::XmlAttributesReader& reader, const std::string& key);
// The default when the key is missing, reported when required; a text that is no number raises
// "Cannot convert value to float".
float float_attribute(const lumo::XmlAttributesReader& reader, const std::string& key,
                      float default_value, bool required);

// For bool, int, unsigned int and float: the converted value, or the default when the key is
// missing; a missing required key is reported.
template <class T>
T attribute_by_key(const lumo::XmlAttributesReader& reader, const std::string& key,
                   const T& default_value, bool required) {
    return key_exists(reader, key, required) ? reader.get<T>(key, default_value) : default_value;
}

} // namespace zorva::game::lib

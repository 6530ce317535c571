/*
 * Fetches single values from attribute tables and nodes, with a default for what is missing.
 * key_exists() is where a missing required key gets reported; value_by_key() and
 * attribute_by_key() ask it before they read, while bool_by_key() and float_by_key() hand the
 * default to the reader. attribute_bool_or() works on a node and converts the text itself.
 */
#include "lib/converters/key_values.h"

#include "lib/converters/vector_strings.h"
#include "lumo/config/config_readers.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::lib {

bool key_exists(const lumo::XmlAttributesReader& reader, const std::string& key, bool required) {
    return lumo::config_key_exists(reader, key, required);
}

std::string value_by_key(const lumo::XmlAttributesReader& reader, const std::string& key,
                         const std::string& default_text, bool required) {
    // The default stands in only for a missing key, not for one whose text is empty.
    return key_exists(reader, key, required) ? reader.value_or_empty(key) : default_text;
}

bool bool_by_key(const lumo::XmlAttributesReader& reader, const std::string& key,
                 bool default_value) {
    return reader.get<bool>(key, default_value);
}

bool attribute_bool_or(const lumo::xml::Node& node, const std::string& name, bool default_value) {
    // Absence must be settled first: the empty string used below would read as false and hide a
    // default of true.
    if (!lumo::xml::attribute(node, name))
        return default_value;
    const std::string text = lumo::xml::attribute_string_or(node, name, std::string());
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    // So "2" and "-1" are true, while "0", "yes" and "True" are false.
    return leading_int(text) != 0;
}

float float_by_key(const lumo::XmlAttributesReader& reader, const std::string& key,
                   float default_value) {
    return reader.get<float>(key, default_value);
}

float float_by_key_string(const lumo::XmlAttributesReader& reader, const std::string& key) {
    return float_by_key(reader, key, 0.0f);
}

float float_attribute(const lumo::XmlAttributesReader& reader, const std::string& key,
                      float default_value, bool required) {
    return attribute_by_key<float>(reader, key, default_value, required);
}

} // namespace zorva::game::lib

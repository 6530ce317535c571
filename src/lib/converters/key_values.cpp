#include "lib/converters/key_values.h"

#include "lumo/config/config_readers.h"

namespace zorva::game::lib {

bool key_exists(const lumo::XmlAttributesReader& reader, const std::string& key, bool required) {
    return lumo::config_key_exists(reader, key, required);
}

std::string value_by_key(const lumo::XmlAttributesReader& reader, const std::string& key,
                         const std::string& default_text, bool required) {
    return key_exists(reader, key, required) ? reader.value_or_empty(key) : default_text;
}

bool bool_by_key(const lumo::XmlAttributesReader& reader, const std::string& key,
                 bool default_value) {
    return reader.get<bool>(key, default_value);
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

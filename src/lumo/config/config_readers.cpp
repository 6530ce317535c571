/*
 * The number and flag readers let config_key_exists settle and report an absent key, and convert
 * only what is there; conversion errors pass through. config_string skips that step, so an absent
 * key and an empty text look alike.
 */
#include "lumo/config/config_readers.h"

#include "zorva/log/LogChannel.h"

namespace zorva::lumo {

bool config_key_exists(const XmlAttributesReader& values, const std::string& key, bool required) {
    if (values.exist(key))
        return true;
    if (required)
        ZORVA_EXPECT_MSG(false, "Not exists value for: " + key);
    return false;
}

std::string config_string(const XmlAttributesReader& values, const std::string& key) {
    return values.value_or_empty(key);
}

unsigned int config_unsigned(const XmlAttributesReader& values, const std::string& key,
                             unsigned int default_value, bool required) {
    return config_key_exists(values, key, required) ? values.get<unsigned int>(key, default_value)
                                                    : default_value;
}

bool config_bool(const XmlAttributesReader& values, const std::string& key, bool default_value,
                 bool required) {
    return config_key_exists(values, key, required) ? values.get<bool>(key, default_value)
                                                    : default_value;
}

int config_int(const XmlAttributesReader& values, const std::string& key, int default_value,
               bool required) {
    // The 0u is only a filler, as the key is known to exist here; default_value stays signed on
    // its own branch. "-3" parses as 4294967293 and casts back to -3.
    return config_key_exists(values, key, required)
               ? static_cast<int>(values.get<unsigned int>(key, 0u))
               : default_value;
}

} // namespace zorva::lumo

// The value readers over a flattened attribute table (the mini-game descriptions, the settings
// files): each takes the whole key and gives the value or the default. A required key that is
// absent is reported as "EXPECT: Not exists value for: " and the key, and the default is used;
// a text the conversion does not take raises its error ("Cannot convert value to UInt" and the
// like) to the caller.
#pragma once

#include "lumo/xml/XmlAttributesReader.h"

#include <string>

namespace zorva::lumo {

// Whether the key is there; an absent required key is reported.
bool config_key_exists(const XmlAttributesReader& values, const std::string& key, bool required);

// The text, or the empty text; never reported.
std::string config_string(const XmlAttributesReader& values, const std::string& key);
unsigned int config_unsigned(const XmlAttributesReader& values, const std::string& key,
                             unsigned int default_value, bool required);
// "true" and "1" are true, every other text false.
bool config_bool(const XmlAttributesReader& values, const std::string& key, bool default_value,
                 bool required);
// The unsigned conversion, returned as signed: that conversion takes a leading "-" modulo its
// range, so "-3" gives -3, and "4294967295" gives -1.
int config_int(const XmlAttributesReader& values, const std::string& key, int default_value,
               bool required);

} // namespace zorva::lumo

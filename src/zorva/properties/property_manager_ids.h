// The keys under which the application layer registers its two property managers; holders
// name their manager by one of them. Defined once, so every unit compares the same text.
#pragma once

namespace zorva::properties {

extern const char common_property_manager_id[]; // the manager of "properties.xml"
extern const char lang_property_manager_id[];   // the manager of "properties_<language>.xml"

} // namespace zorva::properties

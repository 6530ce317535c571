/*
 * Gives each of the two manager keys its text, which equals the constant's own name.
 */
#include "zorva/properties/property_manager_ids.h"

namespace zorva::properties {

const char common_property_manager_id[] = "common_property_manager_id";
const char lang_property_manager_id[] = "lang_property_manager_id";

} // namespace zorva::properties

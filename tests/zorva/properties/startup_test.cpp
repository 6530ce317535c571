/*
 * Checks that the two property manager ids are C strings whose text is the same as the constant's
 * own name.
 */
#include "zorva/properties/property_manager_ids.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Startup, PropertyManagerIdsAreOneDefinitionEach) {
    EXPECT_STREQ(zorva::properties::common_property_manager_id, "common_property_manager_id");
    EXPECT_STREQ(zorva::properties::lang_property_manager_id, "lang_property_manager_id");
    EXPECT_EQ(std::string(zorva::properties::common_property_manager_id),
              "common_property_manager_id");
}

} // namespace

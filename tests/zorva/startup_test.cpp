/*
 * Checks what static initialization leaves ready for the tests and how the factory registry
 * behaves when one name is registered more than once. The namespace-scope factory is in the
 * registry before any test body runs, and the last test stacks two more on it and takes them off
 * again. The other tests check log channels, one log line and two string constants.
 */
#include "zorva/log_capture.h"

#include "zorva/factory/Factory.h"
#include "zorva/io/Object.h"
#include "zorva/log/LogLevels.h"
#include "zorva/properties/property_manager_ids.h"
#include "zorva/screens/ScreenSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace startup_tests {

struct Gadget : zorva::io::Object {
    void write(zorva::io::OStream&) const override {}
    void read(zorva::io::IStream&) override {}
};

} // namespace startup_tests

// The factory test looks Gadget up under this exact string, so both must change together.
ZORVA_STREAM_NAME(startup_tests::Gadget, "struct startup_tests::Gadget");

namespace {

// Registered before the entry point, as the units' factories are.
zorva::Factory<startup_tests::Gadget, 3> g_gadget_factory;

TEST(Startup, NamedChannelsOfTheFoundationExistBeforeTheEntryPoint) {
    for (const char* name : {"exception", "assertion", "zorva.io", "ScreenSystem"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(zorva::find_log_levels(name), nullptr);
    }
}

TEST(Startup, TheScreenStackWritesInformationNotErrors) {
    zorva::testing::LogCapture log;
    zorva::screens::ScreenSystem screens;
    screens.push_screen(nullptr);
    EXPECT_EQ(log.text(), "[ScreenSystem] push_screen: no screen given\n");
}

TEST(Startup, PropertyManagerIdsAreOneDefinitionEach) {
    EXPECT_STREQ(zorva::properties::common_property_manager_id, "common_property_manager_id");
    EXPECT_STREQ(zorva::properties::lang_property_manager_id, "lang_property_manager_id");
    EXPECT_EQ(std::string(zorva::properties::common_property_manager_id),
              "common_property_manager_id");
}

TEST(Startup, AFactoryRegisteredTwiceIsRestoredInReverseOrder) {
    const std::string name = "struct startup_tests::Gadget";
    ASSERT_EQ(zorva::find_factory(name), &g_gadget_factory);
    // Held by pointer so that it can be destroyed mid-test, after third but before the global one.
    auto second = std::make_unique<zorva::Factory<startup_tests::Gadget, 3>>();
    {
        zorva::Factory<startup_tests::Gadget, 3> third;
        EXPECT_EQ(zorva::find_factory(name), &third);
    }
    // Leaving the block destroyed third, so the name falls back to the factory registered just
    // before it.
    EXPECT_EQ(zorva::find_factory(name), second.get());
    second.reset();
    EXPECT_EQ(zorva::find_factory(name), &g_gadget_factory);
}

} // namespace

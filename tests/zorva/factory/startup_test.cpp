/*
 * Checks that factories registered under one name act as a stack: the latest is found, and
 * destroying it brings back the one before.
 */
#include "zorva/factory/Factory.h"
#include "zorva/io/streams/Object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace startup_tests {

struct Gadget : zorva::io::Object {
    void write(zorva::io::OStream&) const override {}
    void read(zorva::io::IStream&) override {}
};

} // namespace startup_tests

ZORVA_STREAM_NAME(startup_tests::Gadget, "struct startup_tests::Gadget");

namespace {

// Registered before the entry point, as the units' factories are.
zorva::Factory<startup_tests::Gadget, 3> g_gadget_factory;

TEST(Startup, AFactoryRegisteredTwiceIsRestoredInReverseOrder) {
    const std::string name = "struct startup_tests::Gadget";
    ASSERT_EQ(zorva::find_factory(name), &g_gadget_factory);
    // Held by pointer so that it can be destroyed in mid-test; third has its own block and goes
    // first, so the lookups give third, second and then the global one.
    auto second = std::make_unique<zorva::Factory<startup_tests::Gadget, 3>>();
    {
        zorva::Factory<startup_tests::Gadget, 3> third;
        EXPECT_EQ(zorva::find_factory(name), &third);
    }
    EXPECT_EQ(zorva::find_factory(name), second.get());
    second.reset();
    EXPECT_EQ(zorva::find_factory(name), &g_gadget_factory);
}

} // namespace

/*
 * Looks up four channel names and fails for each without log levels when the test runs.
 */
#include "zorva/log/LogLevels.h"

#include <gtest/gtest.h>

namespace {

TEST(Startup, NamedChannelsOfTheFoundationExistBeforeTheEntryPoint) {
    for (const char* name : {"exception", "assertion", "zorva.io", "ScreenSystem"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(zorva::find_log_levels(name), nullptr);
    }
}

} // namespace

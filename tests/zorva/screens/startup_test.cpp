/*
 * Pushes a null screen onto a fresh stack and expects exactly one information line, without any
 * error wording.
 */
#include "zorva/log_capture.h"

#include "zorva/screens/ScreenSystem.h"

#include <gtest/gtest.h>

namespace {

TEST(Startup, TheScreenStackWritesInformationNotErrors) {
    zorva::testing::LogCapture log;
    zorva::screens::ScreenSystem screens;
    screens.push_screen(nullptr);
    EXPECT_EQ(log.text(), "[ScreenSystem] push_screen: no screen given\n");
}

} // namespace

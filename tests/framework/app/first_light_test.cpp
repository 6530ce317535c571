// The first-light tool's headless self-test, run as its own process: it passes only when its
// scripted click reached the listener, and a second copy that the single-instance guard sends
// away fails instead of passing without testing anything.
#include "platform/sys/kernel_object.h"
#include "platform/sys/mutex.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

int run_first_light_() {
    const std::string command =
        std::string("LUMO_PLATFORM=headless '") + LUMO_FIRST_LIGHT + "' 1 > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FirstLight, SelfTestPassesAloneAndFailsBesideAnotherCopy) {
    win::testing::Sandbox box;
    EXPECT_EQ(run_first_light_(), 0);
    win::HANDLE other = win::CreateMutexA(nullptr, win::TRUE, "FirstLightMutex");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(run_first_light_(), 1);
    win::CloseHandle(other);
    EXPECT_EQ(run_first_light_(), 0);
}

} // namespace

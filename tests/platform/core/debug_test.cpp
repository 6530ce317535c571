/*
 * Checks that narrow and wide debug output reach one replaceable sink in call order, and that the
 * debugger check can be forced.
 */
#include "platform/core/debug.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Debugger, OutputReachesTheSinkAndPresenceCanBeForced) {
    std::string captured;
    auto previous = win::set_debug_output_sink([&](std::string_view text) { captured += text; });
    win::OutputDebugStringA("one ");
    win::OutputDebugStringW(L"two");
    // The lambda refers to a local string, so it must not stay installed after this test.
    win::set_debug_output_sink(std::move(previous));
    EXPECT_EQ(captured, "one two");

    win::override_debugger_present(1);
    EXPECT_TRUE(win::IsDebuggerPresent());
    win::override_debugger_present(-1);
    EXPECT_FALSE(win::IsDebuggerPresent()); // tests run without a tracer
}

} // namespace

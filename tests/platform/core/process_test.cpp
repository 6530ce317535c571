/*
 * Checks how an argument vector is joined into one command line, with and without the program
 * name. Arguments holding a space or quote are wrapped in quotes, and inner quotes get a
 * backslash.
 */
#include "platform/core/process.h"

#include <gtest/gtest.h>

namespace {

TEST(Process, CommandLineIsQuotedTheWindowsWay) {
    char program[] = "/opt/game/game";
    char plain[] = "-record";
    char spaced[] = "my demo.dmo";
    char quote[] = "a\"b";
    char* argv[] = {program, plain, spaced, quote, nullptr};
    win::set_process_arguments(4, argv);
    EXPECT_STREQ(win::GetCommandLineA(), "/opt/game/game -record \"my demo.dmo\" \"a\\\"b\"");
    EXPECT_STREQ(win::command_line_arguments(), "-record \"my demo.dmo\" \"a\\\"b\"");
    win::set_process_arguments(1, argv);
    EXPECT_STREQ(win::command_line_arguments(), "");
}

} // namespace

#include "platform/sys/process.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// A program that writes down its arguments and the descriptors it was given, one per line, then
// renames the note into place so that the test never reads half of it.
std::string recorder_(const win::testing::Sandbox& box, const std::string& note) {
    const std::string script = box.path("bin/recorder");
    box.write_file(script, "#!/bin/sh\n"
                           "{ printf 'arg %s\\n' \"$@\"; ls /proc/$$/fd | sed 's/^/fd /'; } > '" +
                               note +
                               ".part'\n"
                               "mv '" +
                               note + ".part' '" + note + "'\n");
    ::chmod(script.c_str(), 0755);
    return script;
}

TEST(Process, AProgramGetsItsArgumentsAsTheyAreAndNoneOfOurDescriptors) {
    win::testing::Sandbox box;
    const std::string note = box.path("note.txt");
    const std::string program = recorder_(box, note);
    // A descriptor opened the old way, without close-on-exec, at a number no shell takes.
    const int leaked = ::open(box.path("").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(leaked, 0);
    ASSERT_EQ(::dup2(leaked, 77), 77);
    ::close(leaked);

    const std::string address = "https://example.invalid/a b;$(rm -rf x)'\xD0\x9F";
    ASSERT_TRUE(win::start_program(program, {address}));
    while (!box.exists(note))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string seen = box.read_file(note);
    EXPECT_NE(seen.find("arg " + address + "\n"), std::string::npos) << seen;
    EXPECT_NE(seen.find("fd 2\n"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("fd 77\n"), std::string::npos) << seen;
    ::close(77);

    EXPECT_FALSE(win::start_program(box.path("bin/missing"), {}));
}

} // namespace

/*
 * Checks that replacing a file is all or nothing: the caller's function writes a temporary file,
 * which takes the target's name only if that function returns true. Most cases run through a table
 * of two entry points, and small adapters give both the same shape, so one test body serves system
 * and native paths. Each round has its own Sandbox, so nothing is left from the entry before.
 */
#include "platform/core/last_error.h"
#include "platform/fs/files.h"
#include "platform/fs/path_resolver.h"
#include "platform/fs/replace_file.h"
#include "platform/testing/Sandbox.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

using win::testing::Sandbox;

// Closes before asking for the state, because buffered data may only be written, and fail, at the
// close.
bool write_native_(const std::string& native_path, const std::string& content) {
    std::ofstream out(native_path, std::ios::binary | std::ios::trunc);
    out << content;
    out.close();
    return !out.fail();
}

// Both entry points, one over system paths and one over native ones, behave alike: a row per
// entry point with its way of naming the file and of writing the temporary one.
struct Entry {
    const char* name;
    bool (*replace)(const Sandbox& box, const std::string& relative,
                    const std::function<bool(const std::string&)>& write);
};

// Needs no box, as the relative name is resolved against the current folder. The writer is handed
// a system path for the temporary file, which is resolved here because the tests write natively.
bool system_replace_(const Sandbox&, const std::string& relative,
                     const std::function<bool(const std::string&)>& write) {
    return win::replace_file(relative, [&](const std::string& temporary) {
        return write(win::resolve_path(temporary));
    });
}

// Names the same file as the adapter above, but by its full native path; the temporary path goes
// to the writer as it is.
bool native_replace_(const Sandbox& box, const std::string& relative,
                     const std::function<bool(const std::string&)>& write) {
    return win::replace_native_file(box.path("current/" + relative), write);
}

const Entry k_entries[] = {{"system path", system_replace_}, {"native path", native_replace_}};

TEST(ReplaceFile, TheNewContentTakesThePlaceAndNoTemporaryFileStays) {
    for (const Entry& entry : k_entries) {
        SCOPED_TRACE(entry.name);
        Sandbox box;
        const std::string target = box.path("current/save.txt");
        box.write_file(target, "old");
        box.write_file(target + ".tmp", "stale"); // left by a crash before
        std::string temporary;
        EXPECT_TRUE(entry.replace(box, "save.txt", [&](const std::string& native) {
            // Kept so that the test can check the path really used, whatever name the entry point
            // chose.
            temporary = native;
            return write_native_(native, "new content");
        }));
        EXPECT_EQ(box.read_file(target), "new content");
        EXPECT_FALSE(box.exists(temporary));
        EXPECT_FALSE(box.exists(target + ".tmp"));
    }
}

TEST(ReplaceFile, AFailureKeepsTheOldFileAndRemovesTheTemporaryOne) {
    for (const Entry& entry : k_entries) {
        SCOPED_TRACE(entry.name);
        Sandbox box;
        const std::string target = box.path("current/save.txt");
        box.write_file(target, "old");
        // The write fails half-way.
        EXPECT_FALSE(entry.replace(box, "save.txt", [&](const std::string& native) {
            // The half content does reach the disk before the failure is reported, so there is a
            // temporary file to remove.
            write_native_(native, "half");
            return false;
        }));
        EXPECT_EQ(box.read_file(target), "old");
        EXPECT_FALSE(box.exists(target + ".tmp"));

        // The rename fails: a folder stands at the target's name.
        const std::string folder = box.path("current/taken");
        // The inner folder makes the target non-empty and shows afterwards that its content was
        // left alone.
        std::filesystem::create_directories(folder + "/inside");
        EXPECT_FALSE(entry.replace(
            box, "taken", [&](const std::string& native) { return write_native_(native, "new"); }));
        // The write itself succeeded, so this error must come from the replacing step; the test
        // asks only that some code is set.
        EXPECT_NE(win::GetLastError(), 0u);
        EXPECT_TRUE(std::filesystem::is_directory(folder + "/inside"));
        EXPECT_FALSE(box.exists(folder + ".tmp"));
    }
}

// On POSIX systems a rename needs write access to the folder and not to the file it replaces, so a
// read-only target is kept only if the call checks for it.
TEST(ReplaceFile, AReadOnlyTargetIsNotReplacedThroughASystemPath) {
    Sandbox box;
    const std::string target = box.path("current/locked.txt");
    box.write_file(target, "old");
    box.set_writable(target, false);
    EXPECT_FALSE(win::replace_file("locked.txt", [&](const std::string& temporary) {
        return write_native_(win::resolve_path(temporary), "new");
    }));
    EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);
    EXPECT_EQ(box.read_file(target), "old");
    EXPECT_FALSE(box.exists(target + ".tmp"));
    box.set_writable(target, true);
}

} // namespace

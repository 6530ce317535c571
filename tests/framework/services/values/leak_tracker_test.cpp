/*
 * Checks the memory leak report, which goes both to mem_leaks.txt in the current folder and to the
 * debug output. Tests add made-up addresses to the process-wide tracker, make the dump inside a
 * temporary folder and match the file against a pattern, because the header holds the current
 * time. The last test covers the end of the process, where the order in which static objects are
 * destroyed decides whether a report can still be written.
 */
#include "framework/services/values/LeakTracker.h"
#include "framework/temp_folder.h"
#include "platform/core/debug.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace {

// A file that cannot be opened gives empty text, which then fails the match in the calling test.
std::string read_(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

const std::string k_separator(59, '-');

// The header's date is the local time's standard text: "Www Mmm dd hh:mm:ss yyyy\n".
const std::string k_header =
    R"(Memory Leak Report for [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\d \d\d:\d\d:\d\d \d{4}\n\n)";

class LeakReport : public ::testing::Test {
protected:
    void SetUp() override {
        win::set_debug_output_sink([this](std::string_view text) { m_debug += text; });
    }
    void TearDown() override {
        win::set_debug_output_sink(nullptr);
        // The tracker outlives the test, so records left here would appear in the next report. The
        // loop also runs after tests that added neither address.
        for (std::uintptr_t address : {0x10u, 0x20u})
            Lumo::LeakTracker::instance().remove_record(address);
    }
    std::string report_() {
        // The dump writes to the current folder, so the switch has to come before it.
        lumo_test::InFolder in(m_temp.path());
        Lumo::dump_memory_leaks();
        return read_(m_temp.path() / "mem_leaks.txt");
    }

    lumo_test::TempFolder m_temp;
    std::string m_debug;
};

TEST_F(LeakReport, NoRecordsGivesHeaderSeparatorAndZeroTotal) {
    std::string text = report_();
    EXPECT_TRUE(std::regex_match(
        text, std::regex(k_header + k_separator + "\nTotal Unfreed: 0 bytes \\(0KB\\)\n\n")))
        << text;
    // The debug output receives the same text as the file with one line feed in front.
    EXPECT_EQ(m_debug, "\n" + text);
}

// The higher address is added first, yet the report must list 0x10 before 0x20. The total is 1 +
// 2048 = 2049 bytes, and 2049 / 1024 is rounded down to 2KB. Only the size of 1 takes the singular
// "byte".
TEST_F(LeakReport, SizesInAddressOrderWithPluralAndKilobytes) {
    Lumo::LeakTracker& tracker = Lumo::LeakTracker::instance();
    tracker.add_record(0x20, 2048, "src\\big.cpp", 7);
    tracker.add_record(0x10, 1, "src\\one.cpp", 42);
    std::string text = report_();
    EXPECT_TRUE(std::regex_match(
        text, std::regex(k_header + R"(src\\one\.cpp\(42\) : Leak 1 byte\n)" +
                         R"(src\\big\.cpp\(7\) : Leak 2048 bytes\n)" + k_separator +
                         "\nTotal Unfreed: 2049 bytes \\(2KB\\)\n\n")))
        << text;
    EXPECT_EQ(m_debug, "\n" + text);
}

// The empty debug text shows that a file which cannot be opened stops the whole report, not just
// the part on disk.
TEST_F(LeakReport, UnwritableFolderSkipsTheReport) {
    std::filesystem::create_directory(m_temp.path() / "mem_leaks.txt"); // cannot open a folder
    lumo_test::InFolder in(m_temp.path());
    Lumo::dump_memory_leaks();
    EXPECT_EQ(m_debug, "");
}

// Runs after every static object of the process is destroyed, the tracker included.
bool g_dump_after_exit = false;
// The flag it reads is a plain bool without a destructor, so it still holds its value this late in
// the exit.
struct DumpAfterEverything {
    ~DumpAfterEverything() {
        if (g_dump_after_exit)
            Lumo::dump_memory_leaks();
    }
};
// 101 is the earliest priority open to programs, so this object is built before ordinary static
// objects. Destruction runs in reverse order, which puts its destructor after the tracker's.
__attribute__((init_priority(101))) DumpAfterEverything g_dump_after_everything;

// EXPECT_EXIT runs its block in a child process, so the changed folder, the flag and the exit do
// not reach this one, while a file written there would be seen. The flag is therefore still false
// for the second block, and the report found at the end comes from set_report_at_exit alone.
TEST_F(LeakReport, NothingIsWrittenAfterTheTrackerIsGone) {
    EXPECT_EXIT(
        {
            std::filesystem::current_path(m_temp.path());
            g_dump_after_exit = true;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(std::filesystem::exists(m_temp.path() / "mem_leaks.txt"));

    // The same exit with the report switched on writes it while the tracker still lives.
    EXPECT_EXIT(
        {
            std::filesystem::current_path(m_temp.path());
            Lumo::LeakTracker::instance().set_report_at_exit(true);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(std::filesystem::exists(m_temp.path() / "mem_leaks.txt"));
}

} // namespace

#include "zorva/errors/Exception.h"
#include "zorva/log/LogChannel.h"
#include "zorva/log/LogLevels.h"
#include "zorva/log/LogStream.h"
#include "zorva/log/level_file.h"

#include "platform/testing/Sandbox.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t k_off = -2147483647;

// Every test starts as the program does: channels made at start-up with every level passing,
// then the entry point switching the master and default tables off. The tables are put back
// to "everything passes" afterwards.
class LevelFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_();
        for (const char* name : {"LvA", "LvB"})
            zorva::find_or_create_log_levels(name);
        zorva::set_log_levels(7, k_off);
    }
    void TearDown() override { reset_(); }

    static void reset_() {
        zorva::master_log_levels() = zorva::LogLevels();
        zorva::default_log_levels() = zorva::LogLevels();
        zorva::copy_default_log_levels_to_all(zorva::default_log_levels());
    }

    // Whether a message of the channel passes; "" is an unnamed channel (the default table).
    static bool passes_(const std::string& channel, std::int32_t kind, std::int32_t level) {
        zorva::LogLevels* own = channel.empty() ? nullptr : zorva::find_log_levels(channel);
        return zorva::master_log_levels().passes(kind, level) &&
               (own ? *own : zorva::default_log_levels()).passes(kind, level);
    }
};

struct Check {
    const char* channel;
    std::int32_t kind;
    std::int32_t level;
    bool passes;
};

struct Case {
    const char* text;
    std::vector<Check> checks;
};

constexpr std::int32_t E = zorva::k_log_error;
constexpr std::int32_t W = zorva::k_log_warning;
constexpr std::int32_t I = zorva::k_log_info;

TEST_F(LevelFileTest, FileTextDecidesWhatPasses) {
    const Case cases[] = {
        {"", {{"LvA", I, 0, false}, {"", E, 0, false}}},
        {"[!]\n+*\n", {{"LvA", I, 0, true}, {"LvA", E, 99, true}, {"", E, 0, false}}},
        {"[!]\n+*\n[*]\n+*\n", {{"LvA", I, 0, true}, {"", I, 5, true}, {"Unknown", W, 0, true}}},
        {"[!] +* [*] +* [LvA] -*", {{"LvA", E, 0, false}, {"LvB", E, 0, true}, {"", E, 0, true}}},
        // "*" after single channels overwrites them.
        {"[!] * [LvA] +5 [*] -*", {{"LvA", I, 0, false}, {"LvB", I, 0, false}}},
        // A value right after a section is for all kinds; after a kind word for that kind only.
        {"[!] * [LvA] -3",
         {{"LvA", E, 2, true}, {"LvA", E, 3, false}, {"LvA", W, 3, false}, {"LvA", I, 3, false}}},
        {"[!] * [LvA] warning -3",
         {{"LvA", W, 2, true}, {"LvA", W, 3, false}, {"LvA", E, 3, true}, {"LvA", I, 3, true}}},
        {"[!] * [LvA] warning\n; a comment\n// another\n-3",
         {{"LvA", W, 3, false}, {"LvA", E, 3, true}}},
        {"[!] * [LvA] e -3", {{"LvA", E, 2, true}, {"LvA", E, 3, false}, {"LvA", W, 9, true}}},
        {"[!] * [LvA] -* err +4",
         {{"LvA", E, 4, true}, {"LvA", E, 5, false}, {"LvA", W, 0, false}}},
        {"[!] * [LvA] -* info =*", {{"LvA", I, 7, true}, {"LvA", E, 0, false}}},
        // A digit without "=", "+" or "-" sets nothing.
        {"[!] 5", {{"LvA", I, 0, false}}},
        {"[!] =0", {{"LvA", I, 0, true}, {"LvA", I, 1, false}, {"LvA", I, -3, true}}},
        {"[!] =x", {{"LvA", I, 0, true}, {"LvA", I, 1, false}}},
        {"[!] * = - 7", {{"LvA", I, 6, true}, {"LvA", I, 7, false}}},
        // "+x" is "+*"; "-x" is "-*".
        {"[!] +x", {{"LvA", I, 1000, true}}},
        {"[!] * [LvB] -x", {{"LvB", I, 0, false}, {"LvA", I, 0, true}}},
        // "#x" alone takes the next line as its text.
        {"[!] *\n[LvA] #x\n-*\n", {{"LvA", I, 0, true}}},
        {"[!] *\n[LvA] #include -*\n-*\n", {{"LvA", I, 0, false}}},
        // Quoted names hold blanks and escapes.
        {"[!] * [ \"Lv A\\tB\" ] -* ['Lv\\'C'] -*",
         {{"Lv A\tB", I, 0, false}, {"Lv'C", I, 0, false}, {"LvA", I, 0, true}}},
        {"[!] * [Lv\\]D] -*", {{"Lv]D", I, 0, false}, {"LvA", I, 0, true}}},
        // Decimal values saturate.
        {"[!] * [LvA] -2147483648", {{"LvA", I, 0, false}, {"LvA", I, -1, true}}},
        {"[!] =99999999999", {{"LvA", I, 2147483647, true}}},
        {"[!] * [LvA] -99999999999", {{"LvA", I, 0, false}}},
    };
    for (const Case& one : cases) {
        SetUp();
        std::istringstream in(one.text);
        zorva::apply_log_level_file(in);
        for (const Check& check : one.checks)
            EXPECT_EQ(passes_(check.channel, check.kind, check.level), check.passes)
                << "file \"" << one.text << "\", channel \"" << check.channel << "\" kind "
                << check.kind << " level " << check.level;
    }
}

TEST_F(LevelFileTest, TokensOfOddInput) {
    std::istringstream in("/x + ");
    EXPECT_EQ(zorva::next_log_level_token(in).kind, 0);
    EXPECT_EQ(zorva::next_log_level_token(in).kind, 0); // a sign at the end
    EXPECT_EQ(zorva::next_log_level_token(in).kind, 9);
    std::istringstream values("=+ = -* *");
    EXPECT_EQ(zorva::next_log_level_token(values).text, "+*");
    EXPECT_EQ(zorva::next_log_level_token(values).text, "-*");
    EXPECT_EQ(zorva::next_log_level_token(values).text, "+*");
    EXPECT_EQ(zorva::log_level_value("-2147483648"), -2147483647);
    EXPECT_EQ(zorva::log_level_value("*"), 0);
}

TEST_F(LevelFileTest, ASignBeforeAnEqualsSignIsNotImplemented) {
    std::istringstream in("[!] +* [LvA] + = 3 [LvB] -*");
    try {
        zorva::apply_log_level_file(in);
        FAIL() << "no exception";
    } catch (const zorva::Exception& error) {
        EXPECT_STREQ(error.what(), "NOT IMPLEMENTED");
    }
    EXPECT_TRUE(passes_("LvB", I, 0)); // the rest is not applied
}

TEST_F(LevelFileTest, TheReaderAppliesTheFileBesideTheProgramAndNeverThrows) {
    win::testing::Sandbox box;
    std::string name = zorva::log_level_file_name();
    box.write_file(box.current_folder() + "/" + name, "[!] +*");
    EXPECT_NO_THROW(zorva::read_log_level_file());
    EXPECT_FALSE(passes_("LvA", I, 0)); // only the program's folder is read

    box.write_file(box.program_folder() + "/" + name,
                   "[!]\r\n+*\r\n[*] +*\r\n[LvA] -= 1\r\n[LvB] -*\r\n");
    EXPECT_NO_THROW(zorva::read_log_level_file());
    EXPECT_FALSE(zorva::ThreadLogSuspension::active());
    EXPECT_TRUE(passes_("LvA", I, 0));
    EXPECT_TRUE(passes_("LvB", I, 0));
    EXPECT_TRUE(passes_("", E, 0));
    EXPECT_EQ(zorva::master_log_levels().suspend(), 0);
}

// The first message of a fresh process reads the level file; a broken file neither throws out
// of that message nor leaves logging suspended.
TEST(LevelFileFirstMessage, ABrokenFileLeavesLoggingWorking) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool ok = true;
            {
                win::testing::Sandbox box;
                box.write_file(box.program_folder() + "/" + zorva::log_level_file_name(),
                               "[!] +* [*] +* [broken] + = 1 [zorva.io] -*");
                zorva::set_log_levels(7, k_off);
                // The child's main log goes into its own sandbox.
                std::string path = box.path("child.log");
                zorva::main_log_stream()->file_buf()->set_file(path.c_str(), 18);
                try {
                    zorva::log_info.message("after the level file") << std::endl;
                } catch (...) {
                    ok = false;
                }
                ok = ok && !zorva::ThreadLogSuspension::active() &&
                     box.read_file(path) == "[] after the level file\n" &&
                     zorva::find_log_levels("broken") != nullptr &&
                     zorva::find_log_levels("zorva.io")->passes(I, 0);
            }
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace

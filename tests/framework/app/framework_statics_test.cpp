// The framework's globals: made in the table's order, with the game's two at their places, and
// gone at process exit in the reverse order.
#include "framework/app/FrameworkStatics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Prints to stderr because the death test below compares the child process's stderr with the text
// it expects.
void print_(const char* name, bool made) {
    std::fprintf(stderr, "%s %s\n", made ? "made" : "gone", name);
}

TEST(FrameworkStaticsDeathTest, AreMadeInTheTablesOrderAndGoInTheReverse) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: nothing made before
    const Lumo::GameStatics game{
        [] { std::fprintf(stderr, "filter installed\n"); },
        [] { std::fprintf(stderr, "archive made\n"); },
    };
    std::string made;
    std::string gone;
    // Builds the expected output from the table itself. Each global adds its line at the end of
    // made and at the front of gone, so entries A and B give made A, made B and then gone B, gone
    // A. The two lines of the game's functions come before the made line of their entry, because
    // an entry is reported only after its make function has run.
    for (const Lumo::FrameworkStatic& entry : Lumo::framework_statics(game)) {
        std::string name = entry.name;
        if (name == "unhandled-exception filter")
            made += "filter installed\n";
        if (name == "default archive interface")
            made += "archive made\n";
        made += "made " + name + "\n";
        gone = "gone " + name + "\n" + gone;
    }
    // The object is a function-local static because std::exit destroys statics but not automatic
    // locals, so an ordinary local would print no gone lines. The anchors at both ends reject any
    // extra or missing line.
    EXPECT_EXIT(
        {
            static const Lumo::FrameworkStatics statics(game, print_);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^" + made + gone + "$");
}

TEST(FrameworkStatics, TheTableNamesEveryGlobalOnceWithTheGamesOwnAtTheirPlaces) {
    const Lumo::GameStatics game{[] {}, [] {}};
    auto table = Lumo::framework_statics(game);
    ASSERT_EQ(table.size(), 19u);
    EXPECT_STREQ(table.front().name, "unhandled-exception filter");
    EXPECT_EQ(table.front().make, game.install_crash_filter);
    EXPECT_STREQ(table[17].name, "default archive interface");
    EXPECT_EQ(table[17].make, game.make_default_archive);
    EXPECT_STREQ(table.back().name, "sound manager lock");
}

} // namespace

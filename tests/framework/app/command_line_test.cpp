/*
 * Checks how the command line becomes switches and what the switches do. The text is split into
 * name and value pairs, and each pair goes to the virtual parse_command_line. The splitting tests
 * override that method to note the pairs, while the others call it directly on an application and
 * look at the members or files it changed. Switches that end the program run in a child process.
 * The numbering tests work on recordings in the folder of the test and not in the current folder.
 */
#include "framework/app/app_fixture.h"

#include "platform/core/process.h"

#include <cstdio>

namespace {

using lumo_test::AppTest;
using lumo_test::TestApp;

// Notes the switches instead of carrying them out.
class SwitchNotingApp : public TestApp {
public:
    // Joins name and value with a bar, so a switch without a value is seen as "-play|" and differs
    // from one whose value was lost into its name.
    void parse_command_line(const std::string& name, const std::string& value) override {
        m_switches.push_back(name + "|" + value);
    }
    std::vector<std::string> m_switches;
};

class CommandLineTest : public AppTest {
protected:
    // The process arguments outlive a test, so they are set back to a bare program name before the
    // next one starts.
    void TearDown() override {
        char program[] = "game";
        char* argv[] = {program};
        win::set_process_arguments(1, argv);
        AppTest::TearDown();
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }
};

TEST_F(CommandLineTest, ArgumentsSplitAtBlanksOutsideQuotes) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"-play -record", {"-play|", "-record|"}},
        {"  -a   -b ", {"-a|", "-b|"}},
        {"-demofile=\"my demo.dmo\" -play", {"-demofile|my demo.dmo", "-play|"}},
        {"\"-demofile=a b\" -x", {"-demofile|a b", "-x|"}},
        {"-x=\"a=b\"", {"-x|ab"}},          // an equals sign inside quotes switches to the value
        {"-a\"x\"-b", {"-ax|", "-b|"}},     // the closing quote ends the argument
        {"-changedir=c", {"-changedir|c"}}, // the last character ends it
        {"=lost -y", {"-y|"}},              // a value without a name is dropped
        {"", {}},
    };
    for (const auto& [text, expected] : cases) {
        // A new object for each case, as the noted switches add up.
        SwitchNotingApp app;
        app.split_arguments(text);
        EXPECT_EQ(app.m_switches, expected) << text;
    }
}

TEST_F(CommandLineTest, TheProgramNameIsSkippedAndParsingIsMarked) {
    char program[] = "/opt/my game/game";
    char play[] = "-play";
    char file[] = "-demofile=a b.dmo";
    char* argv[] = {program, play, file};
    // Both the program's path and the file name contain a blank. The path is skipped whole, and
    // the file name stays one value although it has no quotes in the argument list.
    win::set_process_arguments(3, argv);
    SwitchNotingApp app;
    app.read_command_line();
    EXPECT_EQ(app.m_switches, (std::vector<std::string>{"-play|", "-demofile|a b.dmo"}));
    EXPECT_TRUE(app.m_command_line_parsed);

    char* alone[] = {program};
    win::set_process_arguments(1, alone);
    SwitchNotingApp bare;
    bare.read_command_line();
    EXPECT_TRUE(bare.m_switches.empty());
    EXPECT_TRUE(bare.m_command_line_parsed);
}

TEST_F(CommandLineTest, EachSwitchHasItsEffect) {
    TestApp app;
    app.parse_command_line("-record", "");
    EXPECT_TRUE(app.m_recording_demo);
    EXPECT_FALSE(app.m_playing_demo);
    // Recording and playing exclude each other: the later switch turns the earlier one off.
    app.parse_command_line("-play", "");
    EXPECT_TRUE(app.m_playing_demo);
    EXPECT_FALSE(app.m_recording_demo);
    // A relative name is put behind the folder the application writes to. A name with a drive
    // letter or a leading slash is taken as it stands.
    app.parse_command_line("-demofile", "runs\\one.dmo");
    EXPECT_EQ(app.m_demo_file_name, m_folder + "runs\\one.dmo");
    app.parse_command_line("-demofile", "c:\\demos\\two.dmo");
    EXPECT_EQ(app.m_demo_file_name, "c:\\demos\\two.dmo");
    app.parse_command_line("-demofile", "/tmp/three.dmo");
    EXPECT_EQ(app.m_demo_file_name, "/tmp/three.dmo");
    app.parse_command_line("-screensaver", "");
    EXPECT_TRUE(app.is_screensaver_mode());
    app.parse_command_line("-changedir", "/srv/game");
    EXPECT_EQ(app.m_change_dir, "/srv/game");
}

// Switch names are compared with their case and their dash, so "-Play" and "play" are as unknown
// as "-unknown".
TEST_F(CommandLineTest, AnUnknownOrCapitalisedSwitchEndsTheProgramAfterItsMessage) {
    for (const char* name : {"-Play", "-unknown", "play"}) {
        // The check runs in a child process because the switch ends it. The message box is turned
        // into text on the error stream, since that is what the expected pattern is matched
        // against, and the exit code must be 0.
        EXPECT_EXIT(
            {
                win::set_message_box_sink([](const win::MessageBoxRequest& box) {
                    std::fprintf(stderr, "[%s] %s\n", box.caption.c_str(), box.text.c_str());
                    return win::IDOK;
                });
                TestApp app;
                app.parse_command_line(name, "");
            },
            ::testing::ExitedWithCode(0),
            std::string("\\[FATAL ERROR\\] Invalid command line parameter: ") + name);
    }
}

TEST_F(CommandLineTest, CrashRaisesARealFault) {
    // The empty pattern accepts whatever the child prints; that it dies is what counts.
    EXPECT_DEATH(
        {
            TestApp app;
            app.parse_command_line("-crash", "");
        },
        "");
}

TEST_F(CommandLineTest, NumberedRecordingsAreCountedWhereTheyAreWritten) {
    for (const char* name : {"lumoapp4.dmo", "lumoapp7.dmo", "LumoApp9.DMO", "lumoapp.dmo",
                             "lumoappX.dmo", "lumoapp3.dmo.bak", "other5.dmo"})
        write_file(name, "d");
    // Recordings in the current folder are not the ones numbering counts.
    std::string in_current = m_sandbox->current_folder() + "/lumoapp20.dmo";
    m_sandbox->write_file(in_current, "d");

    TestApp app;
    app.parse_command_line("-recnum", "3");
    // The highest number present is 9, found in "LumoApp9.DMO" despite its case, so the new
    // recording is number 10. Making room for it among three removes number 4 and leaves 7 and 9.
    EXPECT_EQ(app.m_demo_file_name, m_folder + "lumoapp10.dmo");
    EXPECT_TRUE(app.m_recording_demo);
    EXPECT_FALSE(exists("lumoapp4.dmo")); // the oldest of three kept
    EXPECT_TRUE(exists("lumoapp7.dmo"));

    app.parse_command_line("-playnum", "1");
    // Setting the name for number 10 has not created the file, so 9 is still the newest. Counting
    // back from it, 1 means 9 and 2 means 8, and 0 is treated like 1.
    EXPECT_EQ(app.m_demo_file_name, m_folder + "lumoapp9.dmo");
    EXPECT_TRUE(app.m_playing_demo);
    EXPECT_FALSE(app.m_recording_demo);
    app.parse_command_line("-playnum", "2");
    EXPECT_EQ(app.m_demo_file_name, m_folder + "lumoapp8.dmo"); // whether or not it exists
    app.parse_command_line("-playnum", "0");
    EXPECT_EQ(app.m_demo_file_name, m_folder + "lumoapp9.dmo");

    // A count below 1 keeps five: the two left are not thinned.
    app.parse_command_line("-recnum", "0");
    EXPECT_EQ(app.m_demo_file_name, m_folder + "lumoapp10.dmo");
    EXPECT_TRUE(exists("lumoapp7.dmo"));
    EXPECT_TRUE(m_sandbox->exists(in_current));
}

TEST_F(CommandLineTest, TheFirstNumberedRecordingIsOne) {
    TestApp app;
    app.parse_command_line("-recnum", "2");
    EXPECT_EQ(app.m_demo_file_name, m_folder + "lumoapp1.dmo");
    // With no numbered recording the search gives 0, and the first new number is one more than
    // that.
    EXPECT_EQ(app.find_demo_number(m_folder + "lumoapp", 1, true), 0);
}

} // namespace

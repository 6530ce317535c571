/*
 * Checks the way an error takes from the raising function through the log and the assertion dialog
 * to the caller, with scripts answering the message boxes. ScriptedBoxes replaces the installed
 * message box sink while it lives, hands out its answers from the front and keeps the requests for
 * the test to inspect. LogCapture has to exist before the call whose log text is compared. The
 * later tests cover the error report box, with its buttons, results and log section, and the
 * function that reads the last lines of a log file.
 */
#include "zorva/log_capture.h"

#include "zorva/errors/raise.h"
#include "zorva/errors/throw_hook.h"
#include "zorva/log/LogChannel.h"

#include "platform/testing/ScriptedAnswers.h"
#include "platform/win32/message_box.h"
#include "platform/win32/message_queue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

using zorva::testing::LogCapture;

// Answers boxes from a script and keeps what they showed.
class ScriptedBoxes {
public:
    // The sink holds this, so the object must stay where it is while installed. The destructor
    // puts the previous sink back, so two of these must end in the reverse order of their
    // creation.
    explicit ScriptedBoxes(std::vector<int> answers) : m_answers(std::move(answers)) {
        m_previous = win::set_message_box_sink([this](const win::MessageBoxRequest& request) {
            // Stored before the hook runs, so the hook already finds the current box in shown().
            m_shown.push_back(request);
            if (m_on_show)
                m_on_show();
            // The answer is taken only after the hook, so a box opened inside the hook would use
            // up the earlier answer. An exhausted script answers OK.
            int answer = m_answers.empty() ? win::IDOK : m_answers.front();
            if (!m_answers.empty())
                m_answers.erase(m_answers.begin());
            return answer;
        });
    }
    ~ScriptedBoxes() { win::set_message_box_sink(std::move(m_previous)); }

    const std::vector<win::MessageBoxRequest>& shown() const { return m_shown; }
    void on_show(std::function<void()> hook) { m_on_show = std::move(hook); }

private:
    std::vector<int> m_answers;
    std::vector<win::MessageBoxRequest> m_shown;
    std::function<void()> m_on_show;
    win::MessageBoxSink m_previous;
};

// The destructor turns the dialog off whatever the setting was before; it does not restore an
// outer switch.
struct DialogSwitch {
    explicit DialogSwitch(bool on) { zorva::set_show_assertion_dialog(on); }
    ~DialogSwitch() { zorva::set_show_assertion_dialog(false); }
};

const zorva::SourcePosition k_position{"src/gui/LoadingScreen.cpp", 12,
                                       "zorva::game::gui::LoadingScreen::load"};

// The search goes on one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST(ThrowHook, RaisingFunctionsLogOnceAndThrowTheirStandardType) {
    const std::string indent(19, ' '); // the width of "[exception] error: "
    struct Row {
        void (*raise)(const zorva::SourcePosition&, const std::string&);
        const char* type;
    } rows[] = {{zorva::raise_runtime_error, "std::runtime_error"},
                {zorva::raise_logic_error, "std::logic_error"},
                {zorva::raise_domain_error, "std::domain_error"}};
    for (const Row& row : rows) {
        LogCapture log;
        // std::domain_error derives from std::logic_error, so its handler must stand first; behind
        // the other it would never run and the third row would be compared with the wrong name.
        try {
            row.raise(k_position, "Cannot open data/x.xml");
            ADD_FAILURE() << "did not throw";
        } catch (const std::domain_error& error) {
            EXPECT_STREQ(row.type, "std::domain_error");
            EXPECT_STREQ(error.what(), "Cannot open data/x.xml");
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(row.type, "std::runtime_error");
            EXPECT_STREQ(error.what(), "Cannot open data/x.xml");
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(row.type, "std::logic_error");
            EXPECT_STREQ(error.what(), "Cannot open data/x.xml");
        }
        // The whole log is compared, so a second entry for the same throw would fail the test as
        // well.
        std::string expected = std::string("[exception] error: ") + row.type + "\n" + indent +
                               "    src/gui/LoadingScreen.cpp(12) : "
                               "zorva::game::gui::LoadingScreen::load : \n" +
                               indent + "    Cannot open data/x.xml\n";
        EXPECT_EQ(log.text(), expected);
    }
}

TEST(ThrowHook, EmptyPositionLogsBlankPositionLine) {
    LogCapture log;
    EXPECT_FALSE(zorva::on_exception_thrown({"", 0, ""}, std::runtime_error("m")));
    const std::string indent(19, ' ');
    // The position line stays, as four spaces, when there is no position to print, so the message
    // is on the third line either way.
    EXPECT_EQ(log.text(),
              "[exception] error: std::runtime_error\n" + indent + "    \n" + indent + "    m\n");
}

TEST(ThrowHook, MakersOwnTypesGoThroughTheHookToo) {
    LogCapture log;
    EXPECT_THROW(zorva::throw_through_hook(k_position, zorva::FactoryExc("Q", 0)),
                 zorva::FactoryExc);
    // The newline belongs to the searched text: the logged type name must end there, and exactly
    // one such entry may exist.
    EXPECT_EQ(count_of(log.text(), "[exception] error: zorva::FactoryExc\n"), 1u);
    EXPECT_NE(log.text().find("Factory<Q> not found\n"), std::string::npos);
}

TEST(ThrowHook, RaiseExceptionSkipsTheHook) {
    LogCapture log;
    try {
        zorva::raise_exception("NOT IMPLEMENTED");
        ADD_FAILURE();
    } catch (const zorva::Exception& error) {
        EXPECT_STREQ(error.what(), "NOT IMPLEMENTED");
    }
    // The exception arrives with its message but nothing was logged, unlike the raise functions
    // that take a position.
    EXPECT_EQ(log.text(), "");
}

TEST(ThrowHook, DialogAnswersDecideTheBreakpoint) {
    // Lives across both blocks, while each block scripts its own box.
    DialogSwitch on(true);
    {
        ScriptedBoxes boxes({win::IDIGNORE});
        EXPECT_FALSE(zorva::on_exception_thrown(k_position, std::runtime_error("x")));
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].caption, "Assertion failed!");
    }
    {
        ScriptedBoxes boxes({win::IDRETRY});
        // Retry comes back as true and leaves the breakpoint to the caller; the hook itself
        // returns normally.
        EXPECT_TRUE(zorva::on_exception_thrown(k_position, std::runtime_error("x")));
    }
}

TEST(ThrowHookDeathTest, AbortInTheDialogStopsTheProgram) {
    // The threadsafe style starts the program anew for the child instead of going on from a plain
    // fork, where a lock held by another thread could never be released.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The switch and the box are created inside the statement, so they exist in the child that is
    // to die and the parent keeps its own sink.
    EXPECT_DEATH(
        {
            DialogSwitch on(true);
            ScriptedBoxes boxes({win::IDABORT});
            zorva::on_exception_thrown(k_position, std::runtime_error("x"));
        },
        "");
}

// An Abort, Retry, Ignore box has no OK button; the last row shows that an answer outside the
// three counts as stop.
TEST(AssertionDialog, ReportResultsMapToAnswers) {
    struct Row {
        int pressed;
        int answer;
    } rows[] = {{win::IDIGNORE, zorva::k_dialog_continue},
                {win::IDRETRY, zorva::k_dialog_debug},
                {win::IDABORT, zorva::k_dialog_stop},
                {win::IDOK, zorva::k_dialog_stop}};
    for (const Row& row : rows) {
        ScriptedBoxes boxes({row.pressed});
        EXPECT_EQ(zorva::show_assertion_message(k_position, "t"), row.answer) << row.pressed;
    }
}

TEST(AssertionDialog, AnUnansweredBoxLetsTheProgramGoOn) {
    DialogSwitch on(true);
    {
        // Nobody scripted an answer: Ignore, and the error is thrown as usual.
        win::testing::MessageBoxScript script;
        EXPECT_THROW(zorva::raise_runtime_error(k_position, "unanswered"), std::runtime_error);
        std::vector<win::MessageBoxRequest> shown = script.requests();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, "Assertion failed!");
        // The mask leaves only the button set, so icon and default button do not matter here.
        EXPECT_EQ(shown[0].type & win::MB_TYPEMASK, win::MB_ABORTRETRYIGNORE);
    }
    // With no sink at all the box goes to the error output and answers the same.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(zorva::show_assertion_message(k_position, "nobody there"), zorva::k_dialog_continue);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("[Assertion failed!]"),
              std::string::npos);
}

TEST(AssertionDialog, DetailsTextAndBoxStyle) {
    // One answer for each of the three calls below; a fourth box would get OK.
    ScriptedBoxes boxes({win::IDIGNORE, win::IDIGNORE, win::IDIGNORE});
    zorva::show_assertion_message(k_position, "bad value");
    zorva::show_assertion_message({"a.cpp", 0, nullptr}, "t");
    zorva::show_assertion_message({nullptr, 3, ""}, "t");
    ASSERT_EQ(boxes.shown().size(), 3u);

    const std::string press = "\nPress 'Abort'  to stop program execution\nPress 'Retry'  to debug "
                              "program\nPress 'Ignore' to continue program execution\n";
    const std::string& first = boxes.shown()[0].text;
    EXPECT_EQ(first.substr(0, 11), "bad value\n\n");
    // Only the start and the end of the text are compared; what stands between them is left open.
    EXPECT_TRUE(first.ends_with("File:     src/gui/LoadingScreen.cpp\nLine:     12\nFunction: "
                                "zorva::game::gui::LoadingScreen::load\n" +
                                press))
        << first;
    // The style is compared whole. The second button is the default, which is Retry on this kind
    // of box.
    EXPECT_EQ(boxes.shown()[0].type, win::MB_ABORTRETRYIGNORE | win::MB_DEFBUTTON2 |
                                         win::MB_ICONERROR | win::MB_SETFOREGROUND |
                                         win::MB_TOPMOST);

    // Line 0 and a null function leave their lines out; an empty function keeps its label.
    EXPECT_TRUE(boxes.shown()[1].text.ends_with("\nFile:     a.cpp\n" + press));
    EXPECT_EQ(boxes.shown()[1].text.find("Line:"), std::string::npos);
    EXPECT_TRUE(boxes.shown()[2].text.ends_with("\nLine:     3\nFunction: \n" + press));
    // A null file drops its line, while the line number after it stays.
    EXPECT_EQ(boxes.shown()[2].text.find("File:"), std::string::npos);
}

TEST(AssertionDialog, NestedFailureAnswersContinueWithoutASecondBox) {
    ScriptedBoxes boxes({win::IDIGNORE});
    int nested_answer = -1;
    LogCapture log;
    // Runs while the outer box is up, so the inner call meets a dialog that is still open.
    boxes.on_show([&] {
        // Only the first box starts the inner failure. If a second box did appear, the hook would
        // run again, and without this condition it would nest without end.
        if (boxes.shown().size() == 1)
            nested_answer = zorva::show_assertion_message({"n.cpp", 5, "f"}, "inner");
    });
    EXPECT_EQ(zorva::show_assertion_message(k_position, "outer"), zorva::k_dialog_continue);
    EXPECT_EQ(nested_answer, zorva::k_dialog_continue);
    EXPECT_EQ(boxes.shown().size(), 1u);
    const std::string indent(19, ' ');
    // The inner failure goes to the log instead of a box. "[assertion] error: " is 19 characters
    // wide too, hence the same indent.
    EXPECT_EQ(log.text(), "[assertion] error: Nested failed assertion: \n" + indent +
                              "    n.cpp(5) : f : inner\n");
    // The counter is back: the next dialog shows again.
    ScriptedBoxes again({win::IDIGNORE});
    // The newer sink takes this box, so it is counted in again and the hook above does not run.
    zorva::show_assertion_message(k_position, "later");
    EXPECT_EQ(again.shown().size(), 1u);
}

TEST(AssertionDialog, PendingQuitSurvivesTheBox) {
    // A waiting quit message would close a real message box at once. The dialog must therefore
    // hold it back while the box is up and post it again afterwards with the same exit code.
    win::PostQuitMessage(7);
    ScriptedBoxes boxes({win::IDIGNORE});
    // Starts as true so that the test also fails if the hook never runs.
    bool quit_seen_inside = true;
    boxes.on_show([&] {
        win::MSG msg;
        // PM_NOREMOVE only looks, so the check cannot itself swallow the message.
        quit_seen_inside =
            win::PeekMessageA(&msg, nullptr, win::WM_QUIT, win::WM_QUIT, win::PM_NOREMOVE) != 0;
    });
    zorva::show_assertion_message(k_position, "t");
    EXPECT_FALSE(quit_seen_inside);
    win::MSG msg;
    // Takes the message out of the queue, so no later test finds a quit waiting.
    ASSERT_TRUE(win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_REMOVE));
    EXPECT_EQ(msg.message, win::WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
}

// The button values add up from the result values of the second table: 3 is 1 + 2 and offers
// cancel and retry, 7 adds 4 for ignore. 5, which is 1 + 4, gets a plain OK box.
TEST(ReportError, ButtonsAndResults) {
    struct ButtonsRow {
        int buttons;
        win::UINT type;
    } buttons_rows[] = {{0, win::MB_OK},
                        {1, win::MB_OK},
                        {5, win::MB_OK},
                        {3, win::MB_RETRYCANCEL},
                        {7, win::MB_ABORTRETRYIGNORE | win::MB_DEFBUTTON2}};
    for (const ButtonsRow& row : buttons_rows) {
        ScriptedBoxes boxes({win::IDOK});
        EXPECT_EQ(zorva::report_error("t", "c", row.buttons, nullptr, nullptr), 0);
        ASSERT_EQ(boxes.shown().size(), 1u);
        // Buttons and default button are compared together; the topmost flag lies outside both
        // masks and is checked on its own.
        EXPECT_EQ(boxes.shown()[0].type & (win::MB_TYPEMASK | win::MB_DEFMASK), row.type)
            << row.buttons;
        EXPECT_TRUE(boxes.shown()[0].type & win::MB_TOPMOST);
    }
    struct ResultRow {
        int pressed;
        int result;
    } result_rows[] = {{win::IDOK, 0},       {win::IDCANCEL, 1},   {win::IDABORT, 1},
                       {win::IDRETRY, 2},    {win::IDTRYAGAIN, 2}, {win::IDIGNORE, 4},
                       {win::IDCONTINUE, 4}, {win::IDYES, 0}};
    // The request is for all three buttons throughout, yet some rows press others: OK and Yes give
    // 0, and Cancel counts like Abort.
    for (const ResultRow& row : result_rows) {
        ScriptedBoxes boxes({row.pressed});
        EXPECT_EQ(zorva::report_error("t", "c", 7, nullptr, nullptr), row.result) << row.pressed;
    }
}

TEST(ReportError, ShowsRecentLogEntriesOfTheOpenedLog) {
    zorva::log_info.message("first line") << std::endl;
    zorva::log_info.message("second line") << std::endl;
    ScriptedBoxes boxes({win::IDOK});
    zorva::report_error("Something broke", "Failure", 0, nullptr, "extra");
    ASSERT_EQ(boxes.shown().size(), 1u);
    const std::string& text = boxes.shown()[0].text;
    std::string name = zorva::main_log_stream()->file_buf()->file_name();
    std::string heading = "Something broke\n\nRecent log entries (\"" + name + "\"):\n";
    // Only the heading is compared at the start, since earlier tests in the same process may have
    // left entries before these two.
    EXPECT_EQ(text.substr(0, heading.size()), heading);
    // Searched as one piece: the two lines must be the newest entries, with a blank line between
    // them and the extra text.
    EXPECT_NE(text.find("[] first line\n[] second line\n\nextra"), std::string::npos);
    EXPECT_EQ(boxes.shown()[0].caption, "Failure");
}

TEST(ReportError, WithoutALogStreamThereIsNoSection) {
    // A log opened by an earlier test stays open for the rest of the process, so this case can be
    // seen only where nothing was logged before.
    if (zorva::log_info.stream())
        GTEST_SKIP() << "the log stream already exists in this process";
    ScriptedBoxes boxes({win::IDOK});
    zorva::report_error(nullptr, "c", 0, nullptr, "only this");
    ASSERT_EQ(boxes.shown().size(), 1u);
    // Without a message and a log section, the extra text stands alone, with no blank lines before
    // it.
    EXPECT_EQ(boxes.shown()[0].text, "only this");
}

TEST(ReportError, ReportExceptionUsesTypeNameAsCaption) {
    ScriptedBoxes boxes({win::IDOK});
    zorva::report_exception(zorva::io::Failure("disk"), 0, nullptr, nullptr);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "zorva::io::Failure");
    // Six characters are "disk" and two line ends; what follows depends on whether a log is open.
    EXPECT_EQ(boxes.shown()[0].text.substr(0, 6), "disk\n\n");
}

TEST(ReportError, FailingBoxIsLoggedAndReportedAsCancel) {
    // Set by hand because ScriptedBoxes can only answer, not throw.
    auto previous = win::set_message_box_sink(
        [](const win::MessageBoxRequest&) -> int { throw std::runtime_error("no display"); });
    LogCapture log;
    // EXPECT_EQ goes on after a failure, so the previous sink is put back in either case; an
    // ASSERT here could leave the throwing one to later tests.
    EXPECT_EQ(zorva::report_error("t", "c", 0, nullptr, nullptr), 1);
    win::set_message_box_sink(std::move(previous));
    EXPECT_EQ(log.text(), "[] error: z::report_error() failed with std::exception: no display\n");
}

// Gives each test a log file of its own making and removes it afterwards. Removing a file that was
// never written is no error.
class RecentLines : public ::testing::Test {
protected:
    // Replaces the file's whole content. The stream closes on return, so the lines are on disk
    // before the caller reads the path.
    std::string write_log_(const std::vector<std::string>& lines) {
        std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines)
            out << line << "\n";
        return m_path.string();
    }
    std::string recent_(const std::string& path) {
        std::ostringstream out;
        zorva::write_recent_log_lines(out, path);
        return out.str();
    }
    void TearDown() override { std::filesystem::remove(m_path); }

    // The process id keeps test programs that run side by side from sharing the file.
    std::filesystem::path m_path = std::filesystem::temp_directory_path() /
                                   ("recent_lines_" + std::to_string(::getpid()) + ".log");
};

TEST_F(RecentLines, KeepsTheLastNineOldestFirst) {
    EXPECT_EQ(recent_(write_log_({"a", "b", "c"})), "a\nb\nc\n");
    std::vector<std::string> twenty;
    for (int i = 1; i <= 20; ++i)
        twenty.push_back("line " + std::to_string(i));
    std::string expected;
    // Nine of twenty lines remain, so the first one kept is 20 - 9 + 1 = 12.
    for (int i = 12; i <= 20; ++i)
        expected += "line " + std::to_string(i) + "\n";
    EXPECT_EQ(recent_(write_log_(twenty)), expected);
    // A file that cannot be opened gives no lines rather than an exception.
    EXPECT_EQ(recent_("/nonexistent/folder/x.log"), "");
    EXPECT_EQ(recent_(""), "");
}

TEST_F(RecentLines, LongLinesDoNotEndTheRead) {
    std::string long_line(600, 'L');
    std::string shown = recent_(write_log_({"before", long_line, "after"}));
    // The long line is cut to 259 characters and its other 341 are skipped; they must not turn up
    // as lines of their own.
    EXPECT_EQ(shown, "before\n" + std::string(259, 'L') + "\nafter\n");
}

} // namespace

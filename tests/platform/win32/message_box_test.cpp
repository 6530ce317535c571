/*
 * Checks how message boxes and shell requests get their answers. The first tests cover what
 * follows from the type flags alone: buttons, default keys, icon, and the answers used when nobody
 * presses anything. The others follow a call to where it is answered: a script installed as a
 * sink, a backend that answers itself, or the error output when neither is there. Sink and backend
 * outlive a single call, so each test that replaces one puts the old one back before it ends.
 */
#include "platform/backend/backend.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/types.h"
#include "platform/testing/ScriptedAnswers.h"
#include "platform/win32/message_box.h"
#include "platform/win32/shell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using win::MessageBoxIcon;

TEST(MessageBoxLayout, EveryTypeHasItsButtonsKeysAndIcon) {
    struct Row {
        win::UINT type;
        std::vector<int> buttons;
        // The default button. A default-button flag past the last button falls back to the first:
        // MB_YESNO with MB_DEFBUTTON3 gives IDYES.
        int return_button;
        // IDCANCEL where the box has that button, otherwise OK for a lone OK and No for Yes/No. It
        // is 0 for Abort/Retry/Ignore, where Escape has nothing to press.
        int escape_button;
        // MB_ICONHAND and MB_ICONERROR are the same flag value, so both rows expect the error
        // icon.
        MessageBoxIcon icon;
    } rows[] = {
        {win::MB_OK, {win::IDOK}, win::IDOK, win::IDOK, MessageBoxIcon::none},
        {win::MB_OK | win::MB_ICONERROR, {win::IDOK}, win::IDOK, win::IDOK, MessageBoxIcon::error},
        {win::MB_OKCANCEL | win::MB_DEFBUTTON2 | win::MB_ICONQUESTION,
         {win::IDOK, win::IDCANCEL},
         win::IDCANCEL,
         win::IDCANCEL,
         MessageBoxIcon::question},
        {win::MB_ABORTRETRYIGNORE | win::MB_DEFBUTTON2 | win::MB_ICONHAND,
         {win::IDABORT, win::IDRETRY, win::IDIGNORE},
         win::IDRETRY,
         0,
         MessageBoxIcon::error},
        {win::MB_YESNOCANCEL | win::MB_ICONWARNING,
         {win::IDYES, win::IDNO, win::IDCANCEL},
         win::IDYES,
         win::IDCANCEL,
         MessageBoxIcon::warning},
        {win::MB_YESNO | win::MB_DEFBUTTON3 | win::MB_ICONINFORMATION,
         {win::IDYES, win::IDNO},
         win::IDYES,
         win::IDNO,
         MessageBoxIcon::information},
        {win::MB_RETRYCANCEL | win::MB_SYSTEMMODAL | win::MB_TOPMOST,
         {win::IDRETRY, win::IDCANCEL},
         win::IDRETRY,
         win::IDCANCEL,
         MessageBoxIcon::none},
        {win::MB_CANCELTRYCONTINUE | win::MB_DEFBUTTON3,
         {win::IDCANCEL, win::IDTRYAGAIN, win::IDCONTINUE},
         win::IDCONTINUE,
         win::IDCANCEL,
         MessageBoxIcon::none},
        // An unknown type shows a single OK.
        {0x9, {win::IDOK}, win::IDOK, win::IDOK, MessageBoxIcon::none},
    };
    for (const Row& row : rows) {
        win::MessageBoxLayout layout = win::message_box_layout(row.type);
        // Only the first count entries of the button array are compared; the rest of the array has
        // no meaning for the box.
        EXPECT_EQ(std::vector<int>(layout.buttons, layout.buttons + layout.count), row.buttons)
            << row.type;
        EXPECT_EQ(layout.return_button, row.return_button) << row.type;
        EXPECT_EQ(layout.escape_button, row.escape_button) << row.type;
        EXPECT_EQ(layout.icon, row.icon) << row.type;
    }
}

TEST(MessageBoxLayout, UnpressedAndClosedBoxesLetTheProgramGoOn) {
    struct Row {
        win::UINT type;
        // The answer when no script or person gives one. It is not simply the default button:
        // Abort/Retry/Ignore with the second button as default gives Ignore, not Retry, which
        // could raise the same box again and again.
        int unscripted;
        // The answer when the box is closed without a press. Abort/Retry/Ignore gives IDCANCEL
        // although it has no such button, so callers can see a value outside the set they offered.
        int closed;
    } rows[] = {
        {win::MB_OK, win::IDOK, win::IDOK},
        {win::MB_OKCANCEL, win::IDOK, win::IDCANCEL},
        {win::MB_ABORTRETRYIGNORE | win::MB_DEFBUTTON2, win::IDIGNORE, win::IDCANCEL},
        {win::MB_YESNOCANCEL, win::IDYES, win::IDCANCEL},
        {win::MB_YESNO, win::IDNO, win::IDNO},
        {win::MB_RETRYCANCEL, win::IDCANCEL, win::IDCANCEL},
        {win::MB_CANCELTRYCONTINUE | win::MB_DEFBUTTON2, win::IDTRYAGAIN, win::IDCANCEL},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(win::unscripted_message_box_answer(row.type), row.unscripted) << row.type;
        EXPECT_EQ(win::closed_message_box_answer(row.type), row.closed) << row.type;
    }
}

TEST(MessageBoxScript, AnswersInOrderAndRecordsEveryBox) {
    win::testing::MessageBoxScript script;
    script.answer(win::IDRETRY);
    // A made-up handle, used only to check that the owner reaches the record unchanged.
    win::HWND owner = reinterpret_cast<win::HWND>(0x1234);
    EXPECT_EQ(win::MessageBoxA(owner, "text", "caption", win::MB_ABORTRETRYIGNORE), win::IDRETRY);
    // The script is used up: the next box takes the unscripted answer.
    EXPECT_EQ(win::MessageBoxW(nullptr, L"\u0414", L"wide", win::MB_ABORTRETRYIGNORE),
              win::IDIGNORE);
    // Taken into a local vector, so the checks below don't depend on the script's later clear.
    std::vector<win::MessageBoxRequest> boxes = script.requests();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].owner, owner);
    EXPECT_EQ(boxes[0].text, "text");
    EXPECT_EQ(boxes[0].caption, "caption");
    EXPECT_EQ(boxes[0].type, win::MB_ABORTRETRYIGNORE);
    // Requests hold their text in code page 1251 even when the wide function was called: U+0414
    // becomes the single byte 0xC4.
    EXPECT_EQ(boxes[1].text, "\xC4");
    script.clear();
    EXPECT_EQ(script.count(), 0u);
}

TEST(MessageBoxScript, PutsThePreviousSinkBack) {
    int outer_calls = 0;
    // The setter returns the sink it replaces. This one captures outer_calls by reference, so it
    // has to be taken out again before the test returns.
    auto previous = win::set_message_box_sink([&](const win::MessageBoxRequest&) {
        ++outer_calls;
        return win::IDNO;
    });
    {
        // Stacks a second sink on the first. Its destructor at the end of the block brings the
        // outer one back, and a final outer_calls of 1 shows that the inner box never got there.
        win::testing::MessageBoxScript script;
        win::MessageBoxA(nullptr, "inner", "", win::MB_YESNO);
        EXPECT_EQ(script.count(), 1u);
    }
    EXPECT_EQ(win::MessageBoxA(nullptr, "outer", "", win::MB_YESNO), win::IDNO);
    EXPECT_EQ(outer_calls, 1);
    win::set_message_box_sink(std::move(previous));
}

TEST(MessageBoxScript, ABoxFromAnotherThreadIsAnsweredAndRecorded) {
    win::testing::MessageBoxScript script;
    script.answer(win::IDYES);
    // The main thread waits for the thread that raises the box, as it does for the loading thread.
    auto answer = std::async(std::launch::async, [] {
        return win::MessageBoxA(nullptr, "from a worker", "worker", win::MB_YESNO);
    });
    // Fails if the box can only be answered with the help of this thread, which is blocked here.
    // The explicit async launch matters: a deferred task would never become ready and would run on
    // this thread inside get().
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(answer.get(), win::IDYES);
    // Read after get(), when the worker has finished raising its box.
    ASSERT_EQ(script.count(), 1u);
    EXPECT_EQ(script.requests()[0].text, "from a worker");
}

// A backend that shows boxes and opens addresses itself, noting what reached it.
class AnsweringBackend : public win::HeadlessBackend {
public:
    // Returning true tells the caller that the box was shown and the answer filled in. IDCONTINUE
    // is not a button of the MB_OKCANCEL box used below, so seeing it proves where the answer came
    // from.
    bool show_message_box(const win::MessageBoxRequest& request, int* answer) override {
        m_boxes.push_back(request);
        *answer = win::IDCONTINUE;
        return true;
    }
    int shell_open(const win::ShellRequest& request) override {
        m_files.push_back(request.file);
        // Above 32, which ShellExecute callers take as success, and easy to recognise when it
        // comes back.
        return 42;
    }

    std::vector<win::MessageBoxRequest> m_boxes;
    std::vector<std::string> m_files;
};

TEST(MessageBox, BoxesAndCheckedShellRequestsGoToTheBackendThatRuns) {
    // A test's sink belongs to the headless backend: another backend is not bypassed.
    win::testing::MessageBoxScript script;
    // An answer that must stay unused; the script's count of 0 below confirms that the box did not
    // go to it.
    script.answer(win::IDOK);
    AnsweringBackend answering;
    win::Backend* previous = win::use_backend(&answering);
    const int answer = win::MessageBoxA(nullptr, "text", "caption", win::MB_OKCANCEL);
    const auto opened = reinterpret_cast<std::intptr_t>(
        win::ShellExecuteA(nullptr, "open", "http://example.invalid/", nullptr, nullptr, 1));
    const auto refused = reinterpret_cast<std::intptr_t>(
        win::ShellExecuteA(nullptr, "print", "http://example.invalid/", nullptr, nullptr, 1));
    // Done before the checks, because a failing ASSERT returns at once and would leave the current
    // backend pointing at a dead local object.
    win::use_backend(previous);
    EXPECT_EQ(answer, win::IDCONTINUE);
    ASSERT_EQ(answering.m_boxes.size(), 1u);
    EXPECT_EQ(answering.m_boxes[0].caption, "caption");
    EXPECT_EQ(script.count(), 0u);
    EXPECT_EQ(opened, 42);
    // An unsupported verb is turned down before the backend is asked, which is why only one file
    // was noted.
    EXPECT_EQ(refused, win::SE_ERR_NOASSOC);
    EXPECT_EQ(answering.m_files, std::vector<std::string>{"http://example.invalid/"});
}

TEST(MessageBox, WithNothingToShowItTheBoxGoesToTheErrorOutput) {
    // Headless without a sink: the last resort.
    ::testing::internal::CaptureStderr();
    int answer = win::MessageBoxA(nullptr, "Disk \xEF\xEE\xEB\xEE\xED", "Oops",
                                  win::MB_ABORTRETRYIGNORE | win::MB_DEFBUTTON2);
    std::string output = ::testing::internal::GetCapturedStderr();
    // The same answer as for an unscripted box of this type, whichever button is the default.
    EXPECT_EQ(answer, win::IDIGNORE);
    // The caption goes in brackets on its own line, then the text. The text is converted from code
    // page 1251 to UTF-8, so 0xEF comes out as D0 BF and the five Cyrillic bytes become ten.
    EXPECT_EQ(output, "[Oops]\nDisk \xD0\xBF\xD0\xBE\xD0\xBB\xD0\xBE\xD0\xBD\n");
}

TEST(MessageBox, OnTheSdlBackendWithoutADisplayTheLastResortAnswers) {
    // The offscreen driver of tests can show no box: nothing waits for a person.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Switched only after the driver variable is set, since SDL reads it when its video part
    // starts.
    win::Backend* previous = win::use_backend(&win::sdl_backend());
    ::testing::internal::CaptureStderr();
    int answer = win::MessageBoxA(nullptr, "text", "caption", win::MB_YESNO);
    std::string output = ::testing::internal::GetCapturedStderr();
    win::use_backend(previous);
    EXPECT_EQ(answer, win::IDNO);
    EXPECT_EQ(output, "[caption]\ntext\n");
}

TEST(Shell, RequestsAreRecordedAndAnsweredFromTheScript) {
    win::testing::ShellScript script;
    // A raw ShellExecute result: values up to 32 mean failure, so this one has the first call
    // fail. With the script used up, the second call reports success.
    script.answer(2);
    win::HINSTANCE failed =
        win::ShellExecuteA(nullptr, "open", "http://example.invalid/", nullptr, nullptr, 1);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(failed), 2);
    win::HINSTANCE started =
        win::ShellExecuteA(nullptr, "open", "http://example.invalid/b", nullptr, nullptr, 1);
    EXPECT_GT(reinterpret_cast<std::intptr_t>(started), 32);
    std::vector<win::ShellRequest> requests = script.requests();
    // A request answered with failure is recorded like any other.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].verb, "open");
    EXPECT_EQ(requests[1].file, "http://example.invalid/b");
    EXPECT_EQ(requests[1].show, 1);
}

TEST(Shell, HeadlessWithoutASinkStartsNothingAndReportsTheOutcome) {
    struct Row {
        const char* verb;
        const char* file;
        // True when the result is above 32. The rows show that case matters neither in the verb
        // nor in the scheme, and that an empty file, a bare path or a leading dash is turned down.
        bool started;
    } rows[] = {{"open", "http://example.invalid/", true},
                {"OPEN", "http://example.invalid/", true},
                {"print", "http://example.invalid/", false},
                {"open", "", false},
                {"open", "HTTPS://example.invalid/", true},
                {"open", "mailto:someone@example.invalid", true},
                // Only web and mail addresses: the opener would open anything else.
                {"open", "file:///etc/passwd", false},
                {"open", "/etc/passwd", false},
                {"open", "game.desktop", false},
                {"open", "-x", false},
                {"open", "--help http://example.invalid/", false},
                {"open", "javascript:alert(1)", false}};
    for (const Row& row : rows) {
        win::HINSTANCE result =
            win::ShellExecuteA(nullptr, row.verb, row.file, nullptr, nullptr, 1);
        EXPECT_EQ(reinterpret_cast<std::intptr_t>(result) > 32, row.started)
            << row.verb << " " << row.file;
    }
}

TEST(Shell, RefusedAddressesNeverReachTheOpenerAndOthersArriveInUtf8) {
    win::testing::ShellScript script;
    for (const char* refused : {"file:///etc/passwd", "-x"})
        EXPECT_EQ(reinterpret_cast<std::intptr_t>(
                      win::ShellExecuteA(nullptr, "open", refused, nullptr, nullptr, 1)),
                  win::SE_ERR_ACCESSDENIED)
            << refused;
    // The address check runs ahead of the sink, so a refused request leaves no record. Its code
    // also differs from the one for an unsupported verb, which is SE_ERR_NOASSOC.
    EXPECT_TRUE(script.requests().empty());
    // "https://example.invalid/Привет" as the program holds it, in code page 1251.
    win::ShellExecuteA(nullptr, "open", "https://example.invalid/\xCF\xF0\xE8\xE2\xE5\xF2", nullptr,
                       nullptr, 1);
    ASSERT_EQ(script.requests().size(), 1u);
    // Each Cyrillic byte becomes two: 0xCF is U+041F, which is D0 9F in UTF-8. The ASCII part
    // passes through unchanged.
    EXPECT_EQ(script.requests()[0].file,
              "https://example.invalid/\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
}

} // namespace

/*
 * Exercises message boxes, debug output, critical sections, the quit message and the command line
 * through their Win32-style calls. Sinks catch what would otherwise leave the program, and each
 * test that installs one puts the previous one back before checking what was caught. The queue
 * test begins by expecting an empty queue, so tests run earlier on the same thread must leave no
 * message behind.
 */
#include "platform/core/debug.h"
#include "platform/core/process.h"
#include "platform/sys/critical_section.h"
#include "platform/win32/message_box.h"
#include "platform/win32/message_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

// The default button picks the answer by position, so the second of abort, retry and ignore gives
// IDRETRY. A yes/no box has no third button, and MB_DEFBUTTON3 there falls back to the first,
// IDYES.
TEST(MessageBox, UnansweredBoxTakesItsDefaultButton) {
    struct Row {
        win::UINT type;
        int answer;
    } rows[] = {{win::MB_OK, win::IDOK},
                {win::MB_OKCANCEL | win::MB_DEFBUTTON2, win::IDCANCEL},
                {win::MB_ABORTRETRYIGNORE | win::MB_DEFBUTTON2, win::IDRETRY},
                {win::MB_YESNO, win::IDYES},
                {win::MB_YESNO | win::MB_DEFBUTTON3, win::IDYES},
                {win::MB_CANCELTRYCONTINUE | win::MB_DEFBUTTON3, win::IDCONTINUE}};
    for (const Row& row : rows)
        EXPECT_EQ(win::default_message_box_answer(row.type), row.answer) << row.type;
}

TEST(MessageBox, SinkSeesNarrowTextsOfWideBoxes) {
    win::MessageBoxRequest seen;
    auto previous = win::set_message_box_sink([&](const win::MessageBoxRequest& request) {
        seen = request;
        // Differs from the box's default answer, IDYES, so getting it back proves that the sink
        // answered.
        return win::IDNO;
    });
    EXPECT_EQ(win::MessageBoxW(nullptr, L"\u0414\u0430?", L"Caption", win::MB_YESNO), win::IDNO);
    // The sink holds a reference to a local, so it must be gone before the test returns.
    win::set_message_box_sink(std::move(previous));
    // The two Cyrillic letters arrive as their single bytes in code page 1251.
    EXPECT_EQ(seen.text, "\xC4\xE0?");
    EXPECT_EQ(seen.caption, "Caption");
    EXPECT_EQ(seen.type, win::MB_YESNO);
}

TEST(Debugger, OutputReachesTheSinkAndPresenceCanBeForced) {
    std::string captured;
    auto previous = win::set_debug_output_sink([&](std::string_view text) { captured += text; });
    win::OutputDebugStringA("one ");
    win::OutputDebugStringW(L"two");
    win::set_debug_output_sink(std::move(previous));
    EXPECT_EQ(captured, "one two");

    win::override_debugger_present(1);
    EXPECT_TRUE(win::IsDebuggerPresent());
    win::override_debugger_present(-1);
    EXPECT_FALSE(win::IsDebuggerPresent()); // tests run without a tracer
}

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads) {
    win::CRITICAL_SECTION section;
    win::InitializeCriticalSection(&section);
    win::EnterCriticalSection(&section);
    win::EnterCriticalSection(&section);
    // Starts true, so only the other thread's failed try can make it false.
    std::atomic<bool> other_got_it{true};
    // A blocking enter would hang here, since this thread holds the section while it joins.
    std::thread([&] { other_got_it = win::TryEnterCriticalSection(&section) != 0; }).join();
    EXPECT_FALSE(other_got_it.load());
    win::LeaveCriticalSection(&section);
    win::LeaveCriticalSection(&section);
    std::thread([&] {
        other_got_it = win::TryEnterCriticalSection(&section) != 0;
        if (other_got_it)
            win::LeaveCriticalSection(&section);
    }).join();
    EXPECT_TRUE(other_got_it.load());
    win::DeleteCriticalSection(&section);
}

TEST(MessageQueue, QuitComesAfterFilteredPeeksAndIsRemovedOnce) {
    win::MSG msg;
    EXPECT_FALSE(win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_REMOVE));
    win::PostQuitMessage(3);
    // The filter does not match, and the quit message must stay pending for the looks that follow.
    EXPECT_FALSE(win::PeekMessageA(&msg, nullptr, win::WM_USER, win::WM_USER, win::PM_REMOVE));
    EXPECT_TRUE(win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_NOREMOVE));
    EXPECT_TRUE(win::PeekMessageA(&msg, nullptr, win::WM_QUIT, win::WM_QUIT, win::PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_REMOVE));
}

TEST(Process, CommandLineIsQuotedTheWindowsWay) {
    char program[] = "/opt/game/game";
    char plain[] = "-record";
    char spaced[] = "my demo.dmo";
    char quote[] = "a\"b";
    char* argv[] = {program, plain, spaced, quote, nullptr};
    win::set_process_arguments(4, argv);
    // Only arguments with a space or a quote are wrapped in quotes, and an inner quote gets a
    // backslash.
    EXPECT_STREQ(win::GetCommandLineA(), "/opt/game/game -record \"my demo.dmo\" \"a\\\"b\"");
    EXPECT_STREQ(win::command_line_arguments(), "-record \"my demo.dmo\" \"a\\\"b\"");
    // The count decides, not the array: the later entries are still there but are ignored.
    win::set_process_arguments(1, argv);
    EXPECT_STREQ(win::command_line_arguments(), "");
}

} // namespace

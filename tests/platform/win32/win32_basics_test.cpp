#include "platform/win32/message_box.h"
#include "platform/win32/message_queue.h"

#include "platform/core/last_error.h"
#include "platform/sys/clock.h"
#include "platform/sys/kernel_object.h"
#include "platform/sys/thread.h"
#include "platform/sys/virtual_clock.h"
#include "platform/win32/window.h"
#include "support/thread_wait.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

TEST(MessageBox, TheReturnKeyPressesTheDefaultButton) {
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
        EXPECT_EQ(win::message_box_layout(row.type).return_button, row.answer) << row.type;
}

TEST(MessageBox, SinkSeesNarrowTextsOfWideBoxes) {
    win::MessageBoxRequest seen;
    auto previous = win::set_message_box_sink([&](const win::MessageBoxRequest& request) {
        seen = request;
        return win::IDNO;
    });
    EXPECT_EQ(win::MessageBoxW(nullptr, L"\u0414\u0430?", L"Caption", win::MB_YESNO), win::IDNO);
    win::set_message_box_sink(std::move(previous));
    EXPECT_EQ(seen.text, "\xC4\xE0?");
    EXPECT_EQ(seen.caption, "Caption");
    EXPECT_EQ(seen.type, win::MB_YESNO);
}

TEST(MessageQueue, QuitComesAfterFilteredPeeksAndIsRemovedOnce) {
    win::MSG msg;
    EXPECT_FALSE(win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_REMOVE));
    win::PostQuitMessage(3);
    EXPECT_FALSE(win::PeekMessageA(&msg, nullptr, win::WM_USER, win::WM_USER, win::PM_REMOVE));
    EXPECT_TRUE(win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_NOREMOVE));
    EXPECT_TRUE(win::PeekMessageA(&msg, nullptr, win::WM_QUIT, win::WM_QUIT, win::PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_REMOVE));
}

// The loop's wait where no update is due: it ends with a message already there, at the thread's
// next timer, or at its own end; on the headless main thread the clock moves there at once.
TEST(MessageQueue, AWaitForInputEndsAtAMessageATimerOrItsTime) {
    ASSERT_TRUE(win::headless::on_main_thread());
    win::MSG msg;
    while (win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
    }
    win::PostMessageW(nullptr, win::WM_USER, 0, 0);
    const win::DWORD before = win::GetTickCount();
    EXPECT_EQ(win::MsgWaitForMultipleObjects(0, nullptr, win::FALSE, 40, win::QS_ALLINPUT),
              win::WAIT_OBJECT_0);
    EXPECT_EQ(win::GetTickCount(), before);
    EXPECT_TRUE(win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE));

    const win::DWORD start = win::GetTickCount();
    EXPECT_EQ(win::MsgWaitForMultipleObjects(0, nullptr, win::FALSE, 25, win::QS_ALLINPUT),
              win::WAIT_TIMEOUT);
    EXPECT_EQ(win::GetTickCount() - start, 25u);

    const win::UINT_PTR timer = win::SetTimer(nullptr, 0, 17, nullptr);
    ASSERT_NE(timer, 0u);
    const win::DWORD armed = win::GetTickCount();
    EXPECT_EQ(win::MsgWaitForMultipleObjects(0, nullptr, win::FALSE, 40, win::QS_ALLINPUT),
              win::WAIT_OBJECT_0);
    EXPECT_EQ(win::GetTickCount() - armed, 17u);
    ASSERT_TRUE(win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<win::UINT>(win::WM_TIMER));
    win::KillTimer(nullptr, timer);

    // Waits on objects are not kept.
    win::SetLastError(0);
    EXPECT_EQ(win::MsgWaitForMultipleObjects(1, nullptr, win::FALSE, 5, win::QS_ALLINPUT),
              win::WAIT_FAILED);
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_PARAMETER);
}

// Another thread's wait follows the real clock and ends when a message is posted to it.
TEST(MessageQueue, AWorkerWaitEndsWithAMessagePostedToIt) {
    win::DWORD worker_id = 0;
    std::atomic<bool> ready{false};
    win::DWORD result = 0;
    std::thread worker([&] {
        worker_id = win::GetCurrentThreadId();
        // A thread takes posts only once it has a queue; a first look makes it.
        win::MSG none;
        win::PeekMessageW(&none, nullptr, 0, 0, win::PM_NOREMOVE);
        ready = true;
        result = win::MsgWaitForMultipleObjects(0, nullptr, win::FALSE, 60'000, win::QS_ALLINPUT);
    });
    ASSERT_TRUE(lumo_test::wait_until([&] { return ready.load(); })) << "the worker's queue";
    // Posting before the wait begins leaves the message there for it; after, wakes it.
    win::PostThreadMessageW(worker_id, win::WM_USER, 0, 0);
    worker.join();
    EXPECT_EQ(result, win::WAIT_OBJECT_0);
}

// A thread's id is its own, the same at every ask.
TEST(Threads, EachThreadKeepsItsOwnId) {
    const win::DWORD mine = win::GetCurrentThreadId();
    EXPECT_EQ(win::GetCurrentThreadId(), mine);
    win::DWORD other = 0;
    std::thread([&] { other = win::GetCurrentThreadId(); }).join();
    EXPECT_NE(other, 0u);
    EXPECT_NE(other, mine);
}

} // namespace

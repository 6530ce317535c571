// The window layer across threads: handles never given out twice, a thread's queue living only
// as long as the thread, window procedures called outside the windows lock, and frames presented
// only by the main thread.
#include "platform/core/last_error.h"
#include "platform/ddraw/ddraw.h"
#include "platform/ddraw/desktop.h"
#include "platform/ddraw/windowed_primary.h"
#include "platform/sys/thread.h"
#include "platform/testing/PresentRecorder.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window.h"
#include "platform/win32/window_geometry.h"
#include "platform/win32/window_object.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace win;

std::vector<HWND> g_heard; // the windows the procedure was called for

LRESULT noting_proc_(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_USER)
        g_heard.push_back(window);
    return DefWindowProcW(window, message, wparam, lparam);
}

class WindowThreads : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSEXW window_class;
        window_class.lpfnWndProc = noting_proc_;
        window_class.lpszClassName = L"WindowThreads";
        RegisterClassExW(&window_class);
        g_heard.clear();
    }
    void TearDown() override {
        for (HWND window : m_windows)
            DestroyWindow(window);
        UnregisterClassW(L"WindowThreads", nullptr);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    HWND make_window() {
        HWND window = CreateWindowExW(0, L"WindowThreads", L"", WS_POPUP, 0, 0, 64, 48, nullptr,
                                      nullptr, nullptr, nullptr);
        EXPECT_NE(window, nullptr);
        m_windows.push_back(window);
        return window;
    }
    static const void* record_of(HWND window) {
        std::lock_guard<std::recursive_mutex> guard(detail::windows_lock());
        return detail::live_window(window);
    }

    std::vector<HWND> m_windows; // destroyed after the test
};

TEST_F(WindowThreads, AStaleHandleNamesNoWindowEvenWhereANewRecordLies) {
    HWND stale = make_window();
    const void* old_record = record_of(stale);
    ASSERT_TRUE(DestroyWindow(stale));
    m_windows.clear();
    EXPECT_FALSE(IsWindow(stale));
    // New windows until one's record reuses the old record's memory (at once without the
    // sanitizers' quarantine): the stale handle still names none of them.
    bool same_place = false;
    for (int i = 0; i < 64 && !same_place; ++i) {
        HWND fresh = make_window();
        same_place = record_of(fresh) == old_record;
        EXPECT_NE(fresh, stale);
        EXPECT_FALSE(IsWindow(stale));
        EXPECT_FALSE(PostMessageW(stale, WM_USER, 0, 0));
        EXPECT_EQ(SendMessageW(stale, WM_USER, 0, 0), 0);
    }
    EXPECT_TRUE(g_heard.empty());
    // The handles still reach their own windows.
    SendMessageW(m_windows.back(), WM_USER, 0, 0);
    EXPECT_EQ(g_heard, std::vector<HWND>{m_windows.back()});
}

TEST_F(WindowThreads, AMessageToAnEndedOrUnknownThreadFailsAndTheQueueGoesWithTheThread) {
    DWORD ended_id = 0;
    std::thread ended([&] {
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); // makes its queue
        ended_id = GetCurrentThreadId();
        // Left behind in its queue: gone with the thread, never seen by another.
        PostThreadMessageW(ended_id, WM_USER, 1, 0);
        PostQuitMessage(3);
    });
    ended.join();
    SetLastError(0);
    EXPECT_FALSE(PostThreadMessageW(ended_id, WM_USER, 2, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);

    // A thread that never looked at a queue has none.
    std::promise<DWORD> quiet_id;
    std::promise<void> release;
    std::thread quiet([&] {
        quiet_id.set_value(GetCurrentThreadId());
        release.get_future().wait();
    });
    SetLastError(0);
    EXPECT_FALSE(PostThreadMessageW(quiet_id.get_future().get(), WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
    release.set_value();
    quiet.join();

    // A living thread with a queue gets the message.
    std::promise<DWORD> living_id;
    std::promise<void> posted;
    WPARAM received = 0;
    std::thread living([&] {
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
        living_id.set_value(GetCurrentThreadId());
        posted.get_future().wait();
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message == WM_USER)
            received = msg.wParam;
    });
    EXPECT_TRUE(PostThreadMessageW(living_id.get_future().get(), WM_USER, 7, 0));
    posted.set_value();
    living.join();
    EXPECT_EQ(received, 7u);
}

TEST_F(WindowThreads, AWindowWhoseThreadEndedTakesNoPosts) {
    HWND orphan = nullptr;
    std::thread maker([&] { orphan = create_plain_window(0, 0, 8, 8); });
    maker.join();
    SetLastError(0);
    EXPECT_FALSE(PostMessageW(orphan, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    destroy_plain_window(orphan);
}

// Whether another thread could take the windows lock now.
bool windows_lock_free_() {
    return std::async(std::launch::async,
                      [] {
                          std::recursive_mutex& lock = detail::windows_lock();
                          if (!lock.try_lock())
                              return false;
                          lock.unlock();
                          return true;
                      })
        .get();
}

std::vector<bool> g_lock_free_when; // per WM_SIZE and WM_MOVE heard

LRESULT lock_probing_proc_(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_SIZE || message == WM_MOVE)
        g_lock_free_when.push_back(windows_lock_free_());
    return DefWindowProcW(window, message, wparam, lparam);
}

TEST_F(WindowThreads, MoveWindowCallsTheProcedureOutsideTheWindowsLock) {
    HWND window = make_window();
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(lock_probing_proc_));
    g_lock_free_when.clear();
    ASSERT_TRUE(MoveWindow(window, 10, 20, 100, 80, TRUE));
    EXPECT_EQ(g_lock_free_when, (std::vector<bool>{true, true}));
}

TEST_F(WindowThreads, AFrameFinishedOnAnotherThreadIsPresentedByTheMainThreadsNextLook) {
    reset_ddraw();
    win::testing::PresentRecorder noting;
    IDirectDraw* dd = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
    HWND window = create_plain_window(0, 0, 4, 2);
    IDirectDrawSurface* primary = platform_test::make_windowed_primary(dd, window);
    ASSERT_NE(primary, nullptr);

    // A fill of the primary from another thread, as the cursor thread moves the cursor.
    std::thread drawer([&] {
        DDBLTFX fx;
        fx.dwSize = k_ddbltfx_size;
        fx.dwFillColor = 0x00FF00;
        RECT whole{0, 0, 4, 2};
        EXPECT_EQ(primary->Blt(&whole, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    });
    drawer.join();
    EXPECT_TRUE(noting.threads().empty());
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    EXPECT_EQ(noting.threads(), std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(noting.pixel(3, 1), 0xFF00FF00u);
    // Presented once: the next look has nothing new.
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    EXPECT_EQ(noting.threads().size(), 1u);

    primary->Release();
    dd->Release();
    destroy_plain_window(window);
    reset_ddraw();
}

} // namespace

// What the application's window code asks of the window layer: replacing a window's procedure,
// the hover notification after the pointer rests, and the window rectangle with a frame.
#include "platform/sys/clock.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/testing/window_frame.h"
#include "platform/win32/input/InputRecord.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window.h"
#include "platform/win32/window_geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace win;

std::vector<UINT> g_first_seen;  // messages the class's procedure saw
std::vector<UINT> g_second_seen; // messages the replacing procedure saw
WNDPROC g_replaced = nullptr;

LRESULT first_proc_(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    g_first_seen.push_back(message);
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT second_proc_(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    g_second_seen.push_back(message);
    return CallWindowProcW(g_replaced, window, message, wparam, lparam);
}

class WindowLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSEXW window_class;
        window_class.lpfnWndProc = first_proc_;
        window_class.lpszClassName = L"WindowLayerTest";
        RegisterClassExW(&window_class);
        m_window = CreateWindowExW(0, L"WindowLayerTest", L"", WS_POPUP | WS_VISIBLE, 10, 20, 320,
                                   240, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
        input::reset_input_state();
        drain();
        g_first_seen.clear();
        g_second_seen.clear();
    }
    void TearDown() override {
        DestroyWindow(m_window);
        UnregisterClassW(L"WindowLayerTest", nullptr);
        drain();
    }
    // The hover messages taken from the queue (each dispatched), with their points.
    std::vector<POINT> drain() {
        std::vector<POINT> hovers;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_MOUSEHOVER)
                hovers.push_back(POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)});
            DispatchMessageW(&msg);
        }
        return hovers;
    }
    // Pumps until the time has passed since the mark (every empty look moves the virtual clock
    // on by a millisecond).
    std::vector<POINT> rest_until(DWORD mark, DWORD elapsed) {
        std::vector<POINT> hovers;
        while (GetTickCount() - mark < elapsed)
            for (const POINT& point : drain())
                hovers.push_back(point);
        return hovers;
    }
    // The request's time, for rest_until.
    DWORD track_hover(DWORD time) {
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_HOVER;
        track.hwndTrack = m_window;
        track.dwHoverTime = time;
        EXPECT_TRUE(TrackMouseEvent(&track));
        return GetTickCount();
    }

    HWND m_window = nullptr;
};

TEST_F(WindowLayerTest, ReplacedProcedureGetsTheMessagesAndCanHandThemOn) {
    EXPECT_EQ(GetWindowLongPtrW(m_window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(first_proc_));
    g_replaced = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(second_proc_)));
    EXPECT_EQ(g_replaced, first_proc_);
    EXPECT_EQ(GetWindowLongPtrW(m_window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(second_proc_));
    SendMessageW(m_window, WM_TIMER, 7, 0);
    EXPECT_EQ(g_second_seen, std::vector<UINT>{WM_TIMER});
    EXPECT_EQ(g_first_seen, std::vector<UINT>{WM_TIMER});
    // Given back, the class's procedure alone hears the window again.
    SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_replaced));
    SendMessageW(m_window, WM_TIMER, 8, 0);
    EXPECT_EQ(g_second_seen.size(), 1u);
    EXPECT_EQ(g_first_seen.size(), 2u);
}

TEST_F(WindowLayerTest, HoverFollowsTheRestOfThePointerOncePerRequest) {
    win::testing::ScriptedInput input(m_window);
    input.move(30, 40);
    drain();
    DWORD mark = track_hover(HOVER_DEFAULT);
    EXPECT_TRUE(rest_until(mark, 398).empty());
    std::vector<POINT> hovers = rest_until(mark, 403);
    ASSERT_EQ(hovers.size(), 1u);
    EXPECT_EQ(hovers[0].x, 30); // in client coordinates
    EXPECT_EQ(hovers[0].y, 40);
    EXPECT_TRUE(rest_until(mark, 1500).empty()); // one request, one message

    // A move during the rest starts it again; a new request re-arms the hover.
    mark = track_hover(100);
    EXPECT_TRUE(rest_until(mark, 60).empty());
    input.move(31, 41);
    mark = GetTickCount();
    EXPECT_TRUE(rest_until(mark, 98).empty());
    hovers = rest_until(mark, 103);
    ASSERT_EQ(hovers.size(), 1u);
    EXPECT_EQ(hovers[0].x, 31);

    // Leaving the window ends the request.
    mark = track_hover(50);
    input.leave();
    EXPECT_TRUE(rest_until(mark, 200).empty());
}

TEST_F(WindowLayerTest, CancelledHoverNeverComes) {
    win::testing::ScriptedInput input(m_window);
    input.move(5, 5);
    DWORD mark = track_hover(20);
    TRACKMOUSEEVENT cancel;
    cancel.dwFlags = TME_HOVER | TME_CANCEL;
    cancel.hwndTrack = m_window;
    ASSERT_TRUE(TrackMouseEvent(&cancel));
    EXPECT_TRUE(rest_until(mark, 100).empty());
}

TEST_F(WindowLayerTest, WindowRectangleHoldsTheFrameAndMovesKeepTheClientInside) {
    RECT rect;
    ASSERT_TRUE(GetWindowRect(m_window, &rect));
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.right, 330); // no frame: the client rectangle
    win::testing::set_window_frame(m_window, 10, 30, 10, 10);
    ASSERT_TRUE(GetWindowRect(m_window, &rect));
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, -10);
    EXPECT_EQ(rect.right, 340);
    EXPECT_EQ(rect.bottom, 270);
    ASSERT_TRUE(SetWindowPos(m_window, nullptr, 100, 200, 500, 400, SWP_NOZORDER));
    ASSERT_TRUE(GetWindowRect(m_window, &rect));
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.top, 200);
    EXPECT_EQ(rect.right, 600);
    EXPECT_EQ(rect.bottom, 600);
    RECT client;
    ASSERT_TRUE(GetClientRect(m_window, &client));
    EXPECT_EQ(client.right, 480);
    EXPECT_EQ(client.bottom, 360);
    POINT origin{0, 0};
    ClientToScreen(m_window, &origin);
    EXPECT_EQ(origin.x, 110);
    EXPECT_EQ(origin.y, 230);
    EXPECT_FALSE(SetWindowPos(nullptr, nullptr, 0, 0, 1, 1, SWP_NOZORDER));
}

} // namespace

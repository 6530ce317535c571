/*
 * Exercises buttons and edits as children of one parent window, the way a user would: a script
 * queues presses and keys, a message loop delivers them, and the test then looks at what changed.
 * Presses come back as WM_COMMAND messages that the parent's procedure stores in a shared list,
 * emptied before each test. Typing is judged by the edit's text, and drawing by single pixels of
 * the painted parent.
 */
#include "platform/sys/clock.h"
#include "platform/testing/ControlScript.h"
#include "platform/win32/controls.h"
#include "platform/win32/message_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<win::WPARAM> g_commands; // what the parent heard

// Keeps the whole wparam: its low word is the control's id and its high word the notification
// code. Default handling follows in either case.
win::LRESULT parent_proc_(win::HWND hwnd, win::UINT message, win::WPARAM wparam,
                          win::LPARAM lparam) {
    if (message == win::WM_COMMAND)
        g_commands.push_back(wparam);
    return win::DefWindowProcW(hwnd, message, wparam, lparam);
}

class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        g_commands.clear();
        win::WNDCLASSEXW window_class;
        window_class.lpfnWndProc = parent_proc_;
        window_class.lpszClassName = L"ControlsTestParent";
        win::RegisterClassExW(&window_class);
        m_parent = win::CreateWindowExW(0, L"ControlsTestParent", L"Parent",
                                        win::WS_POPUP | win::WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                        nullptr, nullptr, nullptr);
        // A fatal failure in SetUp makes the test body be skipped, so the tests can rely on
        // m_parent.
        ASSERT_NE(m_parent, nullptr);
    }
    void TearDown() override { win::DestroyWindow(m_parent); }

    // A child window has no menu, so its id travels in the menu argument. The paint test relies on
    // the place given here, (10, 10) and 100 by 24.
    win::HWND child(const wchar_t* class_name, const wchar_t* text, win::DWORD style, int id) {
        return win::CreateWindowExW(
            0, class_name, text, win::WS_CHILD | win::WS_VISIBLE | style, 10, 10, 100, 24, m_parent,
            reinterpret_cast<win::HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
    }
    // Runs the calling thread's messages until the script is done (or a virtual second passes).
    static void pump(const win::testing::ControlScript& script) {
        win::DWORD start = win::GetTickCount();
        win::MSG msg;
        // The subtraction is unsigned, so the time limit holds even if the tick count wraps round
        // to zero.
        while (win::GetTickCount() - start < 1000) {
            while (win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
                win::TranslateMessage(&msg);
                win::DispatchMessageW(&msg);
            }
            // A finished script is not enough, as its last step may have left messages in the
            // queue. Peeking without removing leaves such a message for the next round.
            if (script.pending() == 0 && !win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_NOREMOVE))
                return;
        }
    }

    win::HWND m_parent = nullptr;
};

TEST_F(Controls, ScriptedPressesReachTheParentOnlyFromEnabledButtons) {
    win::HWND ok = child(L"BUTTON", L"OK", win::BS_DEFPUSHBUTTON, 7);
    win::HWND off = child(L"BUTTON", L"Off", win::WS_DISABLED, 8);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(win::GetDlgCtrlID(ok), 7);
    EXPECT_FALSE(win::IsWindowEnabled(off));
    win::testing::ControlScript script;
    // The disabled button is pressed first: if its press got through, the list would hold two
    // entries, with id 8 in front.
    script.press(L"Off");
    script.press(L"OK", 50);
    pump(script);
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(win::LOWORD(g_commands[0]), 7);
    EXPECT_EQ(win::HIWORD(g_commands[0]), win::BN_CLICKED);
}

TEST_F(Controls, TypingGoesToTheFocusedEditableEditOnly) {
    win::HWND edit = child(L"EDIT", L"", win::ES_MULTILINE | win::WS_BORDER, 1);
    win::HWND fixed = child(L"EDIT", L"fixed", win::ES_READONLY, 2);
    win::SetFocus(edit);
    win::testing::ControlScript script;
    // Backspace takes the b away, leaving "a"; c makes "ac"; Return adds a carriage return and a
    // line feed, and d ends the text.
    script.type(L"ab\bc\rd");
    pump(script);
    EXPECT_EQ(win::window_text(edit), L"ac\r\nd");
    win::SetFocus(fixed);
    win::testing::ControlScript again;
    again.type(L"zz");
    pump(again);
    EXPECT_EQ(win::window_text(fixed), L"fixed");
}

TEST_F(Controls, NarrowTextsAreCutToTheBuffer) {
    win::HWND edit = child(L"EDIT", L"", 0, 1);
    ASSERT_TRUE(win::SetWindowTextA(edit, "\xC4\xE0 long text"));
    // The two bytes are read as code page 1251, where C4 and E0 are U+0414 and U+0430.
    EXPECT_EQ(win::window_text(edit), L"\u0414\u0430 long text");
    char buffer[6];
    // Six bytes hold five characters and the terminator. The answer leaves the terminator out, so
    // it is 5: two letters, a space and "lo".
    EXPECT_EQ(win::GetWindowTextA(edit, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "\xC4\xE0 lo");
}

TEST_F(Controls, AWindowWithControlsPaintsItsButtonsAndText) {
    win::HWND button = child(L"BUTTON", L"Press", win::BS_DEFPUSHBUTTON, 3);
    // A null font asks for the default one, and the label must still be drawn with it.
    win::SendMessageW(button, win::WM_SETFONT, 0, 0);
    win::WindowImage image = win::paint_window(m_parent);
    ASSERT_EQ(image.width, 200);
    ASSERT_EQ(image.height, 100);
    // Pixels lie row by row from the top, so (10, 10) in this 200-wide image is number 2010.
    auto at = [&](int x, int y) { return image.pixels[static_cast<std::size_t>(y * 200 + x)]; };
    EXPECT_EQ(at(2, 2), 0xD4D0C8u);   // the face
    EXPECT_EQ(at(10, 10), 0x404040u); // the default button's frame
    int dark = 0;
    // The button covers x 10 to 109 and y 10 to 33; starting at 11 and stopping one short keeps
    // its dark frame out of the count. A pixel below 0x800000 has a red part under half.
    for (int y = 11; y < 33; ++y)
        for (int x = 11; x < 109; ++x)
            dark += at(x, y) < 0x800000u;
    EXPECT_GT(dark, 10); // the label
}

} // namespace

// A window of the test's own with the focus, whose queue carries scripted keys: once pumped,
// GetKeyState sees them held, the way the visual holders read Ctrl and Shift.
#pragma once

#include "platform/testing/ScriptedInput.h"
#include "platform/win32/input/InputRecord.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window.h"

namespace lumo_test {

class KeyWindow {
public:
    KeyWindow() = default;
    KeyWindow(const KeyWindow&) = delete;
    KeyWindow& operator=(const KeyWindow&) = delete;
    ~KeyWindow() { close(); }

    // Made at the first use.
    win::testing::ScriptedInput keyboard() {
        if (!m_window) {
            win::WNDCLASSEXW window_class;
            window_class.lpfnWndProc = win::DefWindowProcW;
            window_class.lpszClassName = L"KeyWindow";
            win::RegisterClassExW(&window_class);
            m_window = win::CreateWindowExW(0, L"KeyWindow", L"t", win::WS_POPUP | win::WS_VISIBLE,
                                            0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
            win::SetFocus(m_window);
            pump();
        }
        return win::testing::ScriptedInput(m_window);
    }
    // The keys forgotten and the window gone.
    void close() {
        if (!m_window)
            return;
        win::input::reset_input_state();
        win::DestroyWindow(m_window);
        m_window = nullptr;
        pump();
    }
    static void pump() {
        win::MSG msg;
        while (win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE))
            win::DispatchMessageW(&msg);
    }

private:
    win::HWND m_window = nullptr;
};

} // namespace lumo_test

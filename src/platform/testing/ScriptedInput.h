// Scripted input for headless tests: keys, clicks, the wheel, focus and closing, handed to the
// message synthesiser for one window as the real backend hands it its events.
#pragma once

#include "platform/core/types.h"
#include "platform/win32/input/InputRecord.h"

namespace win::testing {

class ScriptedInput {
public:
    explicit ScriptedInput(HWND window) : m_window(window) {}

    void key_down(int key_number);
    void key_up(int key_number);
    // Down and up.
    void key(int key_number);
    void move(int x, int y);
    // button: 0 left, 1 right, 2 middle; time 0 means now.
    void button_down(int button, int x, int y, DWORD time = 0);
    void button_up(int button, int x, int y, DWORD time = 0);
    void click(int button, int x, int y, DWORD time = 0);
    void wheel(int steps, int x, int y);
    void leave();
    void focus(bool gained);
    void close();

private:
    void feed_(input::InputRecord record);

    HWND m_window; // where the input goes
};

} // namespace win::testing

// The one translation from input to window messages. Both backends hand it neutral input
// records (the SDL backend from its events, the headless backend from scripted input), and it
// posts what Windows would: key messages with their lParam bits, system keys under Alt and for
// F10, mouse messages to the capturing window, double clicks on CS_DBLCLKS classes, the wheel in
// multiples of 120, activation for focus changes and the close command for a closed window.
#pragma once

#include "platform/core/types.h"

namespace win::input {

enum class InputKind {
    key_down,    // key_number; repeat when the backend reports a held key again
    key_up,      // key_number
    mouse_move,  // x, y in the window's client area
    button_down, // button (0 left, 1 right, 2 middle), x, y
    button_up,
    wheel,        // steps, positive away from the user
    mouse_leave,  // the pointer left the window
    focus_gained, // the window became the active one
    focus_lost,
    close, // the user closed the window
    minimised,
    restored,
};

struct InputRecord {
    InputKind kind = InputKind::key_down;
    int key_number = 0; // position on the keyboard (input/key_layout.h)
    int x = 0;
    int y = 0;
    int button = 0;
    int steps = 0;
    DWORD time = 0; // GetTickCount of the event; 0 means now
};

// Delivers one record for the window (keys go to the focus window, or the window itself when
// nothing has the focus).
void feed(HWND window, const InputRecord& record);

// The pointer's last screen position; whether it is over one of our windows.
bool cursor_position(POINT* point);
void set_cursor_position(POINT point);

// The key as it is now, before the queue has been read.
bool key_down_now(int virtual_key);
// WM_MOUSEHOVER for each window of the calling thread whose hover request has seen the pointer
// rest over it for the hover time; the message pump asks at every look, so the hover follows the
// clock of either backend.
void post_due_hovers();
// Milliseconds until the next hover of the thread's windows is due (0: due now); the limit when
// none is before it.
DWORD ms_until_hover(DWORD limit);
// The window is gone: a pending double click on it is forgotten.
void forget_window(HWND window);
// GetTickCount of the last key, button, wheel or mouse record; before any, the time of the
// first question.
DWORD last_input_time();
// Every key and button up, no click pending; for tests that start afresh.
void reset_input_state();

} // namespace win::input

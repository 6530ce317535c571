/*
 * Turns a test's calls into input records and feeds them, through feed_, to the one window in
 * m_window. Records are filled by position, so a 0 holds the place of a field that does not apply,
 * and fields left off the end take their defaults.
 */
#include "platform/testing/ScriptedInput.h"

namespace win::testing {

using input::InputKind;
using input::InputRecord;

void ScriptedInput::feed_(InputRecord record) {
    input::feed(m_window, record);
}

void ScriptedInput::key_down(int key_number) {
    feed_(InputRecord{InputKind::key_down, key_number});
}

void ScriptedInput::key_up(int key_number) {
    feed_(InputRecord{InputKind::key_up, key_number});
}

void ScriptedInput::key(int key_number) {
    key_down(key_number);
    key_up(key_number);
}

void ScriptedInput::move(int x, int y) {
    feed_(InputRecord{InputKind::mouse_move, 0, x, y});
}

void ScriptedInput::button_down(int button, int x, int y, DWORD time) {
    feed_(InputRecord{InputKind::button_down, 0, x, y, button, 0, time});
}

void ScriptedInput::button_up(int button, int x, int y, DWORD time) {
    feed_(InputRecord{InputKind::button_up, 0, x, y, button, 0, time});
}

// Press and release carry the same place and time, so no time passes between them.
void ScriptedInput::click(int button, int x, int y, DWORD time) {
    button_down(button, x, y, time);
    button_up(button, x, y, time);
}

void ScriptedInput::wheel(int steps, int x, int y) {
    // The 0 before steps fills the button's place; without it the step count would be taken for a
    // button number, and both being integers it would still compile.
    feed_(InputRecord{InputKind::wheel, 0, x, y, 0, steps});
}

void ScriptedInput::leave() {
    feed_(InputRecord{InputKind::mouse_leave});
}

void ScriptedInput::focus(bool gained) {
    feed_(InputRecord{gained ? InputKind::focus_gained : InputKind::focus_lost});
}

void ScriptedInput::close() {
    feed_(InputRecord{InputKind::close});
}

} // namespace win::testing

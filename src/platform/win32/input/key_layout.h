// The keyboard by physical position: the neutral key numbers the backends report (USB HID usage
// numbers, which SDL's scancodes are) mapped to virtual keys and set-1 scan codes, and the
// characters keys make on the US layout. Used by the message synthesiser and TranslateMessage.
#pragma once

namespace win::input {

// Key numbers of the positions tests and the backends name most often.
namespace key {
constexpr int a = 4;
constexpr int c = 6;
constexpr int d = 7;
constexpr int h = 11;
constexpr int s = 22;
constexpr int v = 25;
constexpr int x = 27;
constexpr int z = 29;
constexpr int digit_1 = 30;
constexpr int enter = 40;
constexpr int escape = 41;
constexpr int backspace = 42;
constexpr int tab = 43;
constexpr int space = 44;
constexpr int minus = 45;
constexpr int equals = 46; // "=", "+" with Shift
constexpr int caps_lock = 57;
constexpr int f1 = 58;
constexpr int f4 = 61;
constexpr int f7 = 64;
constexpr int f9 = 66;
constexpr int f10 = 67;
constexpr int left_ctrl = 224;
constexpr int left_shift = 225;
constexpr int left_alt = 226;
constexpr int right_ctrl = 228;
constexpr int right_shift = 229;
constexpr int right_alt = 230;
} // namespace key

struct KeyPosition {
    int virtual_key = 0; // 0: a position the system has no key for
    int scan_code = 0;   // set 1
    bool extended = false;
};

KeyPosition position_of(int key_number);

// The character the key makes with the modifiers, or -1 for none. Ctrl with a letter gives its
// control character (Ctrl+C = 3); Ctrl with Alt gives none.
int character_of(int virtual_key, bool shift, bool ctrl, bool alt, bool caps_lock);

} // namespace win::input

/*
 * Translates keyboard positions to virtual keys and scan codes, and virtual keys to characters.
 * position_of computes the regular runs (letters, digits, F1 to F10) and looks the rest up in
 * k_rows. character_of works from the virtual key and the modifiers it is given, with separate
 * branches for letters, Ctrl combinations, fixed keys, digits and punctuation. Both functions read
 * constant tables and keep no state, so they need no lock.
 */
#include "platform/win32/input/key_layout.h"

#include "platform/win32/keys.h"

namespace win::input {

namespace {

// Letters a..z in key-number order (4..29) and their set-1 scan codes.
constexpr int k_letter_scan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                   49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

struct Row {
    int key_number;
    KeyPosition position;
};

// The keys that fit no run. The extended flag tells apart keys that share a scan code: 28 is
// Return or, extended, the keypad's Enter, and 75 is keypad 4 or, extended, the left arrow. F11
// and F12 stand here because their codes 87 and 88 do not follow F10's 68.
constexpr Row k_rows[] = {
    {40, {VK_RETURN, 28, false}},      {41, {VK_ESCAPE, 1, false}},
    {42, {VK_BACK, 14, false}},        {43, {VK_TAB, 15, false}},
    {44, {VK_SPACE, 57, false}},       {45, {VK_OEM_MINUS, 12, false}},
    {46, {VK_OEM_PLUS, 13, false}},    {47, {VK_OEM_4, 26, false}},
    {48, {VK_OEM_6, 27, false}},       {49, {VK_OEM_5, 43, false}},
    {51, {VK_OEM_1, 39, false}},       {52, {VK_OEM_7, 40, false}},
    {53, {VK_OEM_3, 41, false}},       {54, {VK_OEM_COMMA, 51, false}},
    {55, {VK_OEM_PERIOD, 52, false}},  {56, {VK_OEM_2, 53, false}},
    {57, {VK_CAPITAL, 58, false}},     {68, {VK_F1 + 10, 87, false}},
    {69, {VK_F12, 88, false}},         {70, {VK_SNAPSHOT, 55, true}},
    {71, {VK_SCROLL, 70, false}},      {72, {VK_PAUSE, 69, false}},
    {73, {VK_INSERT, 82, true}},       {74, {VK_HOME, 71, true}},
    {75, {VK_PRIOR, 73, true}},        {76, {VK_DELETE, 83, true}},
    {77, {VK_END, 79, true}},          {78, {VK_NEXT, 81, true}},
    {79, {VK_RIGHT, 77, true}},        {80, {VK_LEFT, 75, true}},
    {81, {VK_DOWN, 80, true}},         {82, {VK_UP, 72, true}},
    {83, {VK_NUMLOCK, 69, true}},      {84, {VK_DIVIDE, 53, true}},
    {85, {VK_MULTIPLY, 55, false}},    {86, {VK_SUBTRACT, 74, false}},
    {87, {VK_ADD, 78, false}},         {88, {VK_RETURN, 28, true}},
    {89, {VK_NUMPAD0 + 1, 79, false}}, {90, {VK_NUMPAD0 + 2, 80, false}},
    {91, {VK_NUMPAD0 + 3, 81, false}}, {92, {VK_NUMPAD0 + 4, 75, false}},
    {93, {VK_NUMPAD0 + 5, 76, false}}, {94, {VK_NUMPAD0 + 6, 77, false}},
    {95, {VK_NUMPAD0 + 7, 71, false}}, {96, {VK_NUMPAD0 + 8, 72, false}},
    {97, {VK_NUMPAD0 + 9, 73, false}}, {98, {VK_NUMPAD0, 82, false}},
    {99, {VK_DECIMAL, 83, false}},     {224, {VK_LCONTROL, 29, false}},
    {225, {VK_LSHIFT, 42, false}},     {226, {VK_LMENU, 56, false}},
    {227, {VK_LWIN, 91, true}},        {228, {VK_RCONTROL, 29, true}},
    {229, {VK_RSHIFT, 54, false}},     {230, {VK_RMENU, 56, true}},
    {231, {VK_RWIN, 92, true}},
};

// One punctuation key with its characters without and with Shift.
struct Pair {
    int virtual_key;
    char plain;
    char shifted;
};

constexpr Pair k_punctuation[] = {
    {VK_OEM_MINUS, '-', '_'},  {VK_OEM_PLUS, '=', '+'}, {VK_OEM_4, '[', '{'},
    {VK_OEM_6, ']', '}'},      {VK_OEM_5, '\\', '|'},   {VK_OEM_1, ';', ':'},
    {VK_OEM_7, '\'', '"'},     {VK_OEM_3, '`', '~'},    {VK_OEM_COMMA, ',', '<'},
    {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
};

// Indexed by the digit itself, hence ")" for 0 first; Shift+2 gives "@".
constexpr char k_shifted_digits[] = ")!@#$%^&*(";

} // namespace

// A number in no run and no row, such as 50, gives a default KeyPosition, whose virtual key 0
// makes key_ ignore the record.
KeyPosition position_of(int key_number) {
    // Key number 6 is the third letter: virtual key 'C', scan code 46.
    if (key_number >= 4 && key_number <= 29)
        return KeyPosition{'A' + key_number - 4, k_letter_scan[key_number - 4], false};
    if (key_number >= 30 && key_number <= 39) {
        // 1..9 then 0, scan codes 2..11.
        int digit = key_number == 39 ? 0 : key_number - 29;
        // Key number 30 gives '1' with scan code 2, and 39 gives '0' with scan code 11.
        return KeyPosition{'0' + digit, key_number - 28, false};
    }
    // Key number 58 gives F1 with scan code 59, and 67 gives F10 with 68.
    if (key_number >= 58 && key_number <= 67)
        return KeyPosition{VK_F1 + key_number - 58, 59 + key_number - 58, false};
    for (const Row& row : k_rows)
        if (row.key_number == key_number)
            return row.position;
    return KeyPosition{};
}

// Alt alone does not change the character; TranslateMessage turns it into a system character. The
// order of the tests matters: Ctrl with Alt is refused first, then letters are handled, so the
// Ctrl switch below sees no letters.
int character_of(int virtual_key, bool shift, bool ctrl, bool alt, bool caps_lock) {
    if (ctrl && alt)
        return -1;
    if (virtual_key >= 'A' && virtual_key <= 'Z') {
        if (ctrl)
            return virtual_key - 'A' + 1;
        // Shift and Caps Lock cancel each other: with both on, 'Q' (81) comes out as 'q' (113).
        bool upper = shift != caps_lock;
        return upper ? virtual_key : virtual_key - 'A' + 'a';
    }
    // Ctrl changes some keys: Return gives 10 in place of 13 and Backspace 127 in place of 8.
    // Digits, keypad keys and Tab are not listed, so with Ctrl they make no character.
    if (ctrl) {
        switch (virtual_key) {
        case VK_RETURN:
            return 10;
        case VK_BACK:
            return 127;
        case VK_ESCAPE:
            return 27;
        case VK_OEM_4:
            return 27;
        case VK_OEM_5:
            return 28;
        case VK_OEM_6:
            return 29;
        case VK_SPACE:
            return ' ';
        default:
            return -1;
        }
    }
    // These keys make the same character with or without Shift.
    switch (virtual_key) {
    case VK_RETURN:
        return 13;
    case VK_ESCAPE:
        return 27;
    case VK_BACK:
        return 8;
    case VK_TAB:
        return 9;
    case VK_SPACE:
        return ' ';
    case VK_MULTIPLY:
        return '*';
    case VK_ADD:
        return '+';
    case VK_SUBTRACT:
        return '-';
    case VK_DECIMAL:
        return '.';
    case VK_DIVIDE:
        return '/';
    default:
        break;
    }
    // Caps Lock plays no part for digits and punctuation; Shift alone picks the second character.
    if (virtual_key >= '0' && virtual_key <= '9')
        return shift ? k_shifted_digits[virtual_key - '0'] : virtual_key;
    // Keypad digits ignore Shift: VK_NUMPAD0 + 7 is '7' either way.
    if (virtual_key >= VK_NUMPAD0 && virtual_key <= VK_NUMPAD0 + 9)
        return '0' + virtual_key - VK_NUMPAD0;
    for (const Pair& pair : k_punctuation)
        if (pair.virtual_key == virtual_key)
            return shift ? pair.shifted : pair.plain;
    return -1;
}

} // namespace win::input

// Cursors and icons: the system's cursor shapes by their numbers, cursors made from 32×32 AND/XOR
// planes, the cursor shown over the game's window with ShowCursor's count, and the icons the
// window classes name. The backend shows them (SDL cursors and the window icon; the headless
// backend records each call).
#pragma once

#include "platform/core/types.h"
#include "platform/win32/window.h"

#include <cstdint>

namespace win {

inline LPCWSTR MAKEINTRESOURCEW(WORD id) {
    return reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(id));
}
// Whether a resource name is a number rather than a text.
inline bool IS_INTRESOURCE(LPCWSTR name) {
    return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}

// The system cursors the system asks for, by their documented numbers.
constexpr WORD OCR_ARROW = 32512;
constexpr WORD OCR_IBEAM = 32513;
constexpr WORD OCR_WAIT = 32514;
constexpr WORD OCR_SIZENWSE = 32642;
constexpr WORD OCR_SIZENESW = 32643;
constexpr WORD OCR_SIZEWE = 32644;
constexpr WORD OCR_SIZENS = 32645;
constexpr WORD OCR_SIZEALL = 32646;
constexpr WORD OCR_HAND = 32649;
inline const LPCWSTR IDC_ARROW = MAKEINTRESOURCEW(OCR_ARROW);
inline const LPCWSTR IDC_IBEAM = MAKEINTRESOURCEW(OCR_IBEAM);
inline const LPCWSTR IDC_WAIT = MAKEINTRESOURCEW(OCR_WAIT);
inline const LPCWSTR IDC_SIZENWSE = MAKEINTRESOURCEW(OCR_SIZENWSE);
inline const LPCWSTR IDC_SIZENESW = MAKEINTRESOURCEW(OCR_SIZENESW);
inline const LPCWSTR IDC_SIZEWE = MAKEINTRESOURCEW(OCR_SIZEWE);
inline const LPCWSTR IDC_SIZENS = MAKEINTRESOURCEW(OCR_SIZENS);
inline const LPCWSTR IDC_SIZEALL = MAKEINTRESOURCEW(OCR_SIZEALL);
inline const LPCWSTR IDC_HAND = MAKEINTRESOURCEW(OCR_HAND);

// One of the nine system cursors above (the same handle every time, never destroyed); null with
// ERROR_INVALID_PARAMETER for any other name or an instance's own resource.
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
// The cursor over the game's window (null: none); the previous one.
HCURSOR SetCursor(HCURSOR cursor);
// The cursor SetCursor last set (null: none), whether or not ShowCursor's count shows it.
HCURSOR GetCursor();
// The cursor shows while the count is 0 or more; the new count.
int ShowCursor(BOOL show);
// A monochrome cursor from two planes of width × height bits, rows of whole bytes, most
// significant bit first: AND 0 XOR 0 black, 0 1 white, 1 0 transparent, 1 1 inverted.
HCURSOR CreateCursor(HINSTANCE instance, int hot_x, int hot_y, int width, int height,
                     const void* and_plane, const void* xor_plane);
// Only made cursors go (a system cursor stays: FALSE); the shown one leaves none shown.
BOOL DestroyCursor(HCURSOR cursor);

// The program's own icon resources: "IDI_MAIN_ICON", the game's icon, also under its resource
// number MAKEINTRESOURCEW(101). Null with
// ERROR_RESOURCE_NAME_NOT_FOUND for any other name.
constexpr WORD k_main_icon_id = 101;
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);

constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

} // namespace win

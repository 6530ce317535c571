// The calling thread's message queue: posted messages and the quit request.
#pragma once

#include "platform/core/types.h"

namespace win {

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};

// Posted messages come first, in order; the quit request after them, as on Windows. An empty
// look on the headless backend's main thread advances the virtual clock by a millisecond.
BOOL PeekMessageA(MSG* msg, HWND window, UINT filter_min, UINT filter_max, UINT remove);
void PostQuitMessage(int exit_code);

} // namespace win

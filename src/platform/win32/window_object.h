// The window objects behind HWND, shared by the window, geometry, queue and input parts of the
// layer. Records live from creation to DestroyWindow; the lock guards the set and the fields.
// A handle is a number from a counter, never the record's address, and is never given out twice
// in a run: a handle kept past DestroyWindow names no window, even when a new record lands where
// the old one lay.
#pragma once

#include "platform/core/types.h"
#include "platform/win32/window.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace win {

struct WindowRecord {
    RECT client;                 // on the screen
    std::wstring class_name;     // as registered
    UINT class_style = 0;        // CS_ flags of the class
    WNDPROC procedure = nullptr; // null: the default handling only
    DWORD style = 0;
    DWORD ex_style = 0;
    std::wstring title;
    HWND parent = nullptr;
    DWORD thread_id = 0; // the thread whose queue gets the window's messages
    bool visible = false;
    bool minimised = false;
    bool enabled = true;
    bool tracking_leave = false; // TrackMouseEvent asked for WM_MOUSELEAVE
    DWORD hover_time = 0;        // TrackMouseEvent asked for WM_MOUSEHOVER after this rest; 0: not
    DWORD hover_since = 0;       // GetTickCount when the rest began (the request or the last move)
    RECT frame;                  // the frame's width on each side; none but a test's
    LONG_PTR user_data = 0;
    HICON icon = nullptr; // the class's icon
};

namespace detail {

std::recursive_mutex& windows_lock();
// The record of a live window, or null; call with the lock held.
WindowRecord* live_window(HWND window);
// Registers a record made by the caller (a plain window or a created one) under a new handle.
HWND add_window(std::unique_ptr<WindowRecord> record);
// Every live window, in order of creation; call with the lock held.
const std::vector<HWND>& all_windows();
// The window the real screen shows: the active one, or the first visible top-level one; null
// when there is none. Takes the lock itself.
HWND shown_window();

} // namespace detail

} // namespace win

/*
 * Answers where windows lie and moves them, working on the shared window records, which it reads
 * and writes under the windows lock. Each record stores its client rectangle in screen coordinates
 * together with frame widths; the outer rectangle is derived from the two when asked for. A move
 * updates the record first, then tells the window procedure, and last the backend. Screen size and
 * screen saver queries touch no window record and draw on the desktop and screen saver state
 * instead.
 */
#include "platform/win32/window_geometry.h"

#include "platform/backend/backend.h"
#include "platform/ddraw/desktop.h"
#include "platform/sys/thread.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/screen_saver.h"
#include "platform/win32/window_object.h"

#include <memory>

namespace win {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Null means no live window has this handle. Callers hold the windows lock for as long as they use
// the pointer.
WindowRecord* find_(HWND window) {
    return detail::live_window(window);
}

// Grows the client rectangle by the frame, the inverse of the subtraction in MoveWindow, so the
// two must change together.
RECT window_rect_(const WindowRecord& record) {
    return RECT{record.client.left - record.frame.left, record.client.top - record.frame.top,
                record.client.right + record.frame.right,
                record.client.bottom + record.frame.bottom};
}

} // namespace

// The calling thread becomes the window's thread, so its message queue is made sure of before the
// window is added. The window list takes ownership of the record.
HWND create_plain_window(int x, int y, int width, int height) {
    auto record = std::make_unique<WindowRecord>();
    record->client = RECT{x, y, x + width, y + height};
    record->style = WS_POPUP | WS_VISIBLE;
    record->visible = true;
    record->thread_id = GetCurrentThreadId();
    detail::ensure_thread_queue();
    return detail::add_window(std::move(record));
}

void destroy_plain_window(HWND window) {
    DestroyWindow(window);
}

// Size only, with the origin at zero: a client area of {100, 50, 740, 530} on the screen gives {0,
// 0, 640, 480}.
BOOL GetClientRect(HWND window, RECT* rect) {
    Guard guard(detail::windows_lock());
    WindowRecord* record = find_(window);
    if (!record || !rect)
        return FALSE;
    *rect = RECT{0, 0, record->client.right - record->client.left,
                 record->client.bottom - record->client.top};
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    Guard guard(detail::windows_lock());
    WindowRecord* record = find_(window);
    if (!record || !rect)
        return FALSE;
    *rect = window_rect_(*record);
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
    Guard guard(detail::windows_lock());
    WindowRecord* record = find_(window);
    if (!record || !point)
        return FALSE;
    point->x += record->client.left;
    point->y += record->client.top;
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    Guard guard(detail::windows_lock());
    WindowRecord* record = find_(window);
    if (!record || !point)
        return FALSE;
    point->x -= record->client.left;
    point->y -= record->client.top;
    return TRUE;
}

// Both rectangles are in screen coordinates, so rcClient differs from what GetClientRect gives.
BOOL GetWindowInfo(HWND window, WINDOWINFO* info) {
    Guard guard(detail::windows_lock());
    WindowRecord* record = find_(window);
    if (!record || !info)
        return FALSE;
    info->rcWindow = window_rect_(*record);
    info->rcClient = record->client;
    info->dwStyle = record->style;
    info->dwExStyle = record->ex_style;
    return TRUE;
}

// The rectangle stays as it is for every style; only a null pointer fails.
BOOL AdjustWindowRectEx(RECT* rect, DWORD, BOOL, DWORD) {
    return rect ? TRUE : FALSE;
}

// The window procedure and the backend hear of the move after the lock is left: a procedure
// may take locks of its own, and the backend takes its own lock, which it never holds while it
// calls into the windows.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    // Copies carry the result out of the locked block, because the record pointer must not be used
    // once the lock is left.
    RECT old;
    RECT now;
    bool minimised = false;
    bool top_level = false;
    {
        Guard guard(detail::windows_lock());
        WindowRecord* record = find_(window);
        if (!record)
            return FALSE;
        old = record->client;
        const RECT& frame = record->frame;
        // With a frame of 4 left, right and bottom and 24 on top, a move to (100, 50) sized 200 by
        // 100 stores the client area {104, 74, 296, 146}.
        record->client =
            RECT{x + frame.left, y + frame.top, x + width - frame.right, y + height - frame.bottom};
        // A window smaller than its frame gets an empty client area instead of a negative one:
        // width 6 with side frames of 4 would put right 2 below left, so right is raised to left.
        if (record->client.right < record->client.left)
            record->client.right = record->client.left;
        if (record->client.bottom < record->client.top)
            record->client.bottom = record->client.top;
        now = record->client;
        minimised = record->minimised;
        top_level = !record->parent;
    }
    // The window hears of its new place as the system's own position change tells it.
    if (old.right - old.left != now.right - now.left ||
        old.bottom - old.top != now.bottom - now.top)
        SendMessageW(window, WM_SIZE, minimised ? SIZE_MINIMIZED : SIZE_RESTORED,
                     MAKELPARAM(now.right - now.left, now.bottom - now.top));
    // Coordinates are packed into 16 bits each; a left edge of -8 travels as 0xFFF8, and
    // GET_X_LPARAM restores the sign.
    if (old.left != now.left || old.top != now.top)
        SendMessageW(window, WM_MOVE, 0, MAKELPARAM(now.left, now.top));
    // Child windows are not reported. A top-level window is reported even if its rectangle did not
    // change.
    if (top_level)
        backend().window_placed(window, now);
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT) {
    return MoveWindow(window, x, y, width, height, TRUE);
}

int GetSystemMetrics(int index) {
    if (index == SM_CXSCREEN)
        return static_cast<int>(desktop().width);
    if (index == SM_CYSCREEN)
        return static_cast<int>(desktop().height);
    return 0;
}

BOOL SystemParametersInfoA(UINT action, UINT, void* value, UINT) {
    // Answered ahead of the null check, so this action succeeds without a value pointer.
    if (action == SPI_SETSCREENSAVERRUNNING)
        return TRUE;
    if (!value)
        return FALSE;
    // The action decides the type written through value, so the caller's buffer must be a RECT,
    // int or BOOL to match.
    switch (action) {
    case SPI_GETWORKAREA:
        *static_cast<RECT*>(value) =
            RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        return TRUE;
    case SPI_GETSCREENSAVETIMEOUT:
        *static_cast<int*>(value) = static_cast<int>(screen_saver_state().timeout_seconds);
        return TRUE;
    case SPI_GETSCREENSAVEACTIVE:
        *static_cast<BOOL*>(value) = screen_saver_state().active ? TRUE : FALSE;
        return TRUE;
    case SPI_GETSCREENSAVERRUNNING:
        *static_cast<BOOL*>(value) = screen_saver_state().running ? TRUE : FALSE;
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace win

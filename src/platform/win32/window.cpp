/*
 * Keeps the process's windows, their classes and the focus, active and capture handles, and turns
 * calls on them into the messages a Windows program expects. A class must be registered first;
 * creating a window copies the class's values into a record, which is found by its handle until
 * destruction erases it. State changes are made under one recursive lock, while the messages and
 * backend calls that follow go out after its release, because a window procedure may call back in
 * here or wait for another thread. Code that runs after a message therefore looks the window up
 * again.
 */
#include "platform/win32/window.h"

#include "platform/win32/controls.h"

#include "platform/backend/backend.h"
#include "platform/core/ascii.h"
#include "platform/core/last_error.h"
#include "platform/sys/clock.h"
#include "platform/sys/thread.h"
#include "platform/win32/cursor_object.h"
#include "platform/win32/input/InputRecord.h"
#include "platform/win32/keys.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window_object.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

namespace win {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// The name is held as a string of its own, so a class does not depend on the text its registrar
// passed in; info.lpszClassName stays null.
struct WindowClass {
    std::wstring name;
    WNDCLASSEXW info;
};

std::recursive_mutex g_lock; // guards the windows, the classes and the focus state
// Holds the same handles as g_records; the two must change together under the lock, since loops
// here look records up with at(), which throws for a missing handle.
std::vector<HWND> g_windows; // in order of creation
// Each record has its own allocation, so a pointer to it survives growth of the map and ends only
// when its entry is erased.
std::unordered_map<HWND, std::unique_ptr<WindowRecord>> g_records;
// Handles count up from here in steps of 4 and are never given out again; the desktop's lies
// below the range, the broadcast handle (0xFFFF) too.
constexpr std::uintptr_t k_first_handle = 0x20000;
// The first window gets 0x20000, the second 0x20004. Without reuse, a stale handle can't come to
// mean a newer window.
std::uintptr_t g_next_handle = k_first_handle;
HWND const k_desktop_window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x10010));
std::vector<WindowClass> g_classes;
ATOM g_next_atom = 0xC000;
HWND g_focus = nullptr;
HWND g_active = nullptr;
HWND g_capture = nullptr;

// The sizes are compared first, because this form of std::equal reads as many characters of b as a
// has.
bool same_name_(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](wchar_t x, wchar_t y) { return ascii_upper(x) == ascii_upper(y); });
}

// Call with the lock held. The pointer leads into g_classes, so registering or removing a class
// can invalidate it.
WindowClass* find_class_(const std::wstring& name) {
    for (WindowClass& window_class : g_classes)
        if (same_name_(window_class.name, name))
            return &window_class;
    return nullptr;
}

// Call with the lock held.
HWND top_level_(HWND window) {
    // Climbs parent by parent: for a button in a panel in a frame it answers the frame. A null or
    // dead handle at any step ends the climb with null.
    while (WindowRecord* record = detail::live_window(window)) {
        if (!record->parent)
            return window;
        window = record->parent;
    }
    return nullptr;
}

} // namespace

namespace detail {

// Lets other code hold the same lock over several reads. It is recursive, so calling functions
// here while holding it doesn't deadlock.
std::recursive_mutex& windows_lock() {
    return g_lock;
}

// Takes no lock itself: hold it for the call and for as long as the pointer is used, or another
// thread may destroy the record meanwhile.
WindowRecord* live_window(HWND window) {
    if (!window)
        return nullptr;
    auto found = g_records.find(window);
    return found == g_records.end() ? nullptr : found->second.get();
}

// Takes ownership of the record. The window can be found by other threads from here on, so the
// record should be filled in beforehand.
HWND add_window(std::unique_ptr<WindowRecord> record) {
    Guard guard(g_lock);
    auto window = reinterpret_cast<HWND>(g_next_handle);
    g_next_handle += 4;
    g_records.emplace(window, std::move(record));
    g_windows.push_back(window);
    return window;
}

// A reference to the list itself, not a copy: hold windows_lock() while reading, and copy it
// before anything that creates or destroys windows.
const std::vector<HWND>& all_windows() {
    return g_windows;
}

// The active window wins; failing that, the oldest visible top-level window that has a procedure.
// Null when there is neither.
HWND shown_window() {
    Guard guard(g_lock);
    if (g_active)
        return g_active;
    for (HWND window : g_windows) {
        const WindowRecord& record = *g_records.at(window);
        if (!record.parent && record.visible && record.procedure)
            return window;
    }
    return nullptr;
}

HICON class_icon(HWND window) {
    Guard guard(g_lock);
    WindowRecord* record = live_window(window);
    return record ? record->icon : nullptr;
}

} // namespace detail

// Answers the class's atom, or 0 on failure. Names that differ only in case count as the same
// class, so the second registration fails.
ATOM RegisterClassExW(const WNDCLASSEXW* window_class) {
    if (!window_class || !window_class->lpszClassName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Guard guard(g_lock);
    if (find_class_(window_class->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    WindowClass entry{window_class->lpszClassName, *window_class};
    // The caller's text may be gone after this call; the copy in name was made just above.
    entry.info.lpszClassName = nullptr;
    g_classes.push_back(std::move(entry));
    return g_next_atom++;
}

// Windows already made from the class keep working, since they hold copies of its procedure, style
// and icon.
BOOL UnregisterClassW(LPCWSTR class_name, HINSTANCE) {
    Guard guard(g_lock);
    for (auto it = g_classes.begin(); it != g_classes.end(); ++it)
        if (class_name && same_name_(it->name, class_name)) {
            g_classes.erase(it);
            return TRUE;
        }
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return FALSE;
}

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR class_name, WNDCLASSEXW* window_class) {
    Guard guard(g_lock);
    WindowClass* found = class_name ? find_class_(class_name) : nullptr;
    if (!found) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return FALSE;
    }
    if (window_class) {
        *window_class = found->info;
        // The stored pointer is null, so the caller gets back the name it asked with, in its own
        // spelling.
        window_class->lpszClassName = class_name;
    }
    return TRUE;
}

// Changes the icon for the whole class, not just the given window, and answers the previous one.
// The small icon is only stored in the class; the large one is also copied to each existing window
// of that class.
ULONG_PTR SetClassLongPtrW(HWND window, int index, LONG_PTR value) {
    if (index != GCLP_HICON && index != GCLP_HICONSM) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    HICON icon = reinterpret_cast<HICON>(value);
    HICON previous = nullptr;
    std::vector<HWND> shown; // the top-level windows of the class, told outside the lock
    {
        Guard guard(g_lock);
        WindowRecord* record = detail::live_window(window);
        WindowClass* window_class = record ? find_class_(record->class_name) : nullptr;
        if (!window_class) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        HICON& slot = index == GCLP_HICON ? window_class->info.hIcon : window_class->info.hIconSm;
        previous = slot;
        slot = icon;
        if (index == GCLP_HICON)
            for (HWND each : g_windows) {
                WindowRecord* other = detail::live_window(each);
                if (!other || !same_name_(other->class_name, window_class->name))
                    continue;
                other->icon = icon;
                // Child windows get the new icon in their record too, but the backend is told of
                // top-level ones only.
                if (!other->parent)
                    shown.push_back(each);
            }
    }
    for (HWND each : shown)
        backend().window_icon_changed(each);
    return reinterpret_cast<ULONG_PTR>(previous);
}

// Works in a fixed order: the record, the thread's queue, the backend's window for a top-level
// one, then WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE, and last the showing. The procedure runs
// several times before the handle is returned, so it must take the handle from its messages.
HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
    // Comes before the class lookup, so that a system class can be found by name.
    detail::ensure_system_classes();
    auto record = std::make_unique<WindowRecord>();
    HWND window = nullptr;
    bool top_level = false;
    {
        Guard guard(g_lock);
        WindowClass* window_class = class_name ? find_class_(class_name) : nullptr;
        if (!window_class) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        // A default x discards y as well, and a default width discards the height: x =
        // CW_USEDEFAULT with y = 50 gives 0, 0.
        if (x == CW_USEDEFAULT)
            x = y = 0;
        if (width == CW_USEDEFAULT)
            width = height = 0;
        // Kept as edges, not as a size: x 10, y 20, width 300 and height 200 give left 10, top 20,
        // right 310, bottom 220.
        record->client = RECT{x, y, x + width, y + height};
        record->class_name = window_class->name;
        record->class_style = window_class->info.style;
        record->procedure = window_class->info.lpfnWndProc;
        record->icon = window_class->info.hIcon;
        record->style = style;
        record->ex_style = ex_style;
        record->title = title ? title : L"";
        // A dead parent counts as none and makes the window top-level, though the CREATESTRUCTW
        // below still carries the handle as passed.
        record->parent = detail::live_window(parent) ? parent : nullptr;
        record->thread_id = GetCurrentThreadId();
        record->enabled = !(style & WS_DISABLED);
        // Must be read before the next line, which moves the record away and leaves the pointer
        // null.
        top_level = !record->parent;
        window = detail::add_window(std::move(record));
    }
    // The creating thread's queue gets the window's messages from now on.
    detail::ensure_thread_queue();
    // A top-level window needs the machine's window; with none to be had the call fails before
    // the window hears anything, as Windows fails it without a desktop.
    if (top_level && !backend().open_window(window)) {
        {
            // Takes the window out of both containers. Its procedure has heard nothing yet, so
            // there is no WM_DESTROY to send.
            Guard guard(g_lock);
            g_windows.erase(std::find(g_windows.begin(), g_windows.end(), window));
            g_records.erase(window);
        }
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    CREATESTRUCTW create;
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cx = width;
    create.cy = height;
    create.x = x;
    create.y = y;
    create.style = static_cast<LONG>(style);
    create.lpszName = title;
    create.lpszClass = class_name;
    create.dwExStyle = ex_style;
    auto create_param = reinterpret_cast<LPARAM>(&create);
    // Zero from WM_NCCREATE or -1 from WM_CREATE refuses the window. It is then destroyed in the
    // usual way, so the procedure still gets WM_DESTROY and WM_NCDESTROY and can free what it had
    // set up.
    if (!SendMessageW(window, WM_NCCREATE, 0, create_param) ||
        SendMessageW(window, WM_CREATE, 0, create_param) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    // The width goes in the low word and the height in the high one: 640 by 480 is 0x01E00280.
    SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
    SendMessageW(window, WM_MOVE, 0, MAKELPARAM(x, y));
    if (style & WS_VISIBLE)
        ShowWindow(window, SW_SHOW);
    return window;
}

// Sends the farewell messages while the record still exists, so the procedure can read its
// window's data to the end, and erases the record last.
BOOL DestroyWindow(HWND window) {
    {
        Guard guard(g_lock);
        if (!detail::live_window(window)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
    }
    // Children go first, as on Windows.
    std::vector<HWND> children;
    {
        // The children are gathered first, because each recursive call erases from g_windows and
        // would upset a loop over it.
        Guard guard(g_lock);
        for (HWND candidate : g_windows)
            if (g_records.at(candidate)->parent == window)
                children.push_back(candidate);
    }
    for (HWND child : children)
        DestroyWindow(child);
    // Done while the window is still alive, as ReleaseCapture sends WM_CAPTURECHANGED only to a
    // living window.
    if (GetCapture() == window)
        ReleaseCapture();
    SendMessageW(window, WM_DESTROY, 0, 0);
    SendMessageW(window, WM_NCDESTROY, 0, 0);
    // Follows the two messages, so that whatever their handlers posted or timed is dropped as
    // well.
    detail::forget_window_messages(window);
    input::forget_window(window);
    Guard guard(g_lock);
    // Searched for again because a handler may have called DestroyWindow itself; that inner call
    // has then finished the work, and erasing the end iterator would be undefined.
    auto it = std::find(g_windows.begin(), g_windows.end(), window);
    if (it == g_windows.end())
        return TRUE; // destroyed again from its own WM_DESTROY
    g_windows.erase(it);
    // Focus and activation are just cleared, with no message and no successor; the next top-level
    // window to be shown can then become active.
    if (g_focus == window)
        g_focus = nullptr;
    if (g_active == window)
        g_active = nullptr;
    g_records.erase(window);
    return TRUE;
}

BOOL IsWindow(HWND window) {
    Guard guard(g_lock);
    return detail::live_window(window) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
    Guard guard(g_lock);
    WindowRecord* record = detail::live_window(window);
    return record && record->visible ? TRUE : FALSE;
}

BOOL IsIconic(HWND window) {
    Guard guard(g_lock);
    WindowRecord* record = detail::live_window(window);
    return record && record->minimised ? TRUE : FALSE;
}

// Answers whether the window was visible before, not whether the call succeeded: the first showing
// of a hidden window gives FALSE.
BOOL ShowWindow(HWND window, int command) {
    bool was_visible = false;
    bool was_minimised = false;
    int width = 0;
    int height = 0;
    {
        Guard guard(g_lock);
        WindowRecord* record = detail::live_window(window);
        if (!record)
            return FALSE;
        was_visible = record->visible;
        was_minimised = record->minimised;
        // Any command but SW_HIDE makes the window visible, minimising included. Commands not
        // named below, such as SW_SHOW, leave a minimised window minimised.
        record->visible = command != SW_HIDE;
        if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED)
            record->minimised = true;
        else if (command == SW_RESTORE || command == SW_SHOWNORMAL)
            record->minimised = false;
        // The style bits are brought in line with the two flags, so that GWL_STYLE reports the
        // same state as IsIconic and IsWindowVisible.
        if (record->minimised)
            record->style |= WS_MINIMIZE;
        else
            record->style &= ~WS_MINIMIZE;
        record->style =
            record->visible ? (record->style | WS_VISIBLE) : (record->style & ~WS_VISIBLE);
        width = record->client.right - record->client.left;
        height = record->client.bottom - record->client.top;
    }
    bool visible = command != SW_HIDE;
    if (visible != was_visible)
        SendMessageW(window, WM_SHOWWINDOW, visible ? TRUE : FALSE, 0);
    // Read afresh, since a WM_SHOWWINDOW handler may have minimised, restored or destroyed the
    // window.
    bool minimised = IsIconic(window) != FALSE;
    if (minimised != was_minimised)
        SendMessageW(window, WM_SIZE, minimised ? SIZE_MINIMIZED : SIZE_RESTORED,
                     minimised ? 0 : MAKELPARAM(width, height));
    // A top-level window that is shown becomes the active one when none is.
    if (visible && !minimised && !GetActiveWindow() && !GetParent(window))
        SetActiveWindow(window);
    return was_visible ? TRUE : FALSE;
}

// Sends no paint message; the answer only tells whether the window exists.
BOOL UpdateWindow(HWND window) {
    return IsWindow(window);
}

// Answers whether the window was disabled before the call, so enabling a disabled window gives
// TRUE.
BOOL EnableWindow(HWND window, BOOL enable) {
    bool was_disabled = false;
    {
        Guard guard(g_lock);
        WindowRecord* record = detail::live_window(window);
        if (!record)
            return FALSE;
        was_disabled = !record->enabled;
        record->enabled = enable != FALSE;
    }
    // Equal values mean a change: disabled (true) and enabling (true), or enabled (false) and
    // disabling (false). Enabling an enabled window compares false with true and sends nothing.
    if (was_disabled == (enable != FALSE))
        SendMessageW(window, WM_ENABLE, enable, 0);
    return was_disabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
    Guard guard(g_lock);
    WindowRecord* record = detail::live_window(window);
    return record && record->enabled ? TRUE : FALSE;
}

// A child's title stays in its record; only a top-level window's goes on to the backend, once the
// lock is released.
BOOL SetWindowTextW(HWND window, LPCWSTR text) {
    {
        Guard guard(g_lock);
        WindowRecord* record = detail::live_window(window);
        if (!record)
            return FALSE;
        record->title = text ? text : L"";
        if (record->parent)
            return TRUE;
    }
    backend().window_text_changed(window);
    return TRUE;
}

// Answers a copy, which stays valid after the window is gone; a dead window gives an empty string.
std::wstring window_text(HWND window) {
    Guard guard(g_lock);
    WindowRecord* record = detail::live_window(window);
    return record ? record->title : std::wstring();
}

// A dead window, an unknown index and a stored zero all answer 0 and can't be told apart.
LONG_PTR GetWindowLongPtrW(HWND window, int index) {
    Guard guard(g_lock);
    WindowRecord* record = detail::live_window(window);
    if (!record)
        return 0;
    switch (index) {
    case GWL_STYLE:
        return static_cast<LONG_PTR>(record->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(record->ex_style);
    case GWLP_USERDATA:
        return record->user_data;
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(record->procedure);
    default:
        return 0;
    }
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
    Guard guard(g_lock);
    WindowRecord* record = detail::live_window(window);
    if (!record)
        return 0;
    // Takes the lock a second time on this thread, which the recursive mutex allows. For an
    // unknown index it gives 0 and nothing is stored below.
    LONG_PTR previous = GetWindowLongPtrW(window, index);
    switch (index) {
    // Only the bits are replaced. IsWindowVisible, IsIconic and IsWindowEnabled read separate
    // flags, which ShowWindow and EnableWindow change.
    case GWL_STYLE:
        record->style = static_cast<DWORD>(value);
        break;
    case GWL_EXSTYLE:
        record->ex_style = static_cast<DWORD>(value);
        break;
    case GWLP_USERDATA:
        record->user_data = value;
        break;
    // The old procedure is returned, so that its replacement can pass messages on to it through
    // CallWindowProcW.
    case GWLP_WNDPROC:
        record->procedure = reinterpret_cast<WNDPROC>(value);
        break;
    default:
        break;
    }
    return previous;
}

// This handle has no record: IsWindow answers FALSE for it, and a window created with it as parent
// becomes top-level.
HWND GetDesktopWindow() {
    return k_desktop_window;
}

// A null class or title matches anything. Class names ignore case, titles must match exactly,
// children are skipped, and the oldest match wins.
HWND FindWindowW(LPCWSTR class_name, LPCWSTR title) {
    Guard guard(g_lock);
    for (HWND window : g_windows) {
        const WindowRecord& record = *g_records.at(window);
        if (record.parent)
            continue;
        if (class_name && !same_name_(record.class_name, class_name))
            continue;
        if (title && record.title != title)
            continue;
        return window;
    }
    return nullptr;
}

HWND GetParent(HWND window) {
    Guard guard(g_lock);
    WindowRecord* record = detail::live_window(window);
    return record ? record->parent : nullptr;
}

// Closing goes in steps, each sent back through the window's own procedure: Alt+F4 gives
// WM_SYSCOMMAND, that gives WM_CLOSE, and that destroys the window. A procedure can stop it at any
// step by not passing the message on.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_NCCREATE:
        // Needed for creation to go on, since CreateWindowExW takes 0 here as a refusal.
        return TRUE;
    // Bit 29 of lparam is set while Alt is held; F10 arrives as this message without it.
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the window through the system command, as the system menu would.
        if (wparam == static_cast<WPARAM>(VK_F4) && (lparam & (1 << 29)))
            SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are the system's own and are masked off: 0xF063 becomes 0xF060, which
        // is SC_CLOSE.
        switch (wparam & 0xFFF0) {
        case SC_CLOSE:
            SendMessageW(window, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(window, SW_MINIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(window, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        detail::forward_click_to_control(window, message, wparam, lparam);
        return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
    case WM_NCACTIVATE:
    case WM_ERASEBKGND:
        return TRUE;
    // For WM_CREATE this 0 means success; only -1 would stop the creation.
    default:
        return 0;
    }
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wparam,
                        LPARAM lparam) {
    return procedure ? procedure(window, message, wparam, lparam)
                     : DefWindowProcW(window, message, wparam, lparam);
}

HWND GetActiveWindow() {
    Guard guard(g_lock);
    return g_active;
}

HWND GetForegroundWindow() {
    return GetActiveWindow();
}

HWND GetLastActivePopup(HWND owner) {
    return owner;
}

// Activates the top-level window that holds the given one; null or a dead window deactivates the
// current one. The old window hears first, then the new one, and the focus moves last.
HWND SetActiveWindow(HWND window) {
    HWND previous = nullptr;
    {
        Guard guard(g_lock);
        window = top_level_(window);
        previous = g_active;
        // Activating the active window again sends nothing, which also stops a handler that
        // repeats the call from recursing for ever.
        if (window == previous)
            return previous;
        // Set before any message goes out, so handlers already see the new window through
        // GetActiveWindow.
        g_active = window;
    }
    if (previous && IsWindow(previous)) {
        SendMessageW(previous, WM_NCACTIVATE, FALSE, 0);
        SendMessageW(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(window));
        // WM_ACTIVATEAPP marks the program losing or gaining activation as a whole: going from
        // window A to window B sends none, from A to null sends FALSE, from null to B sends TRUE.
        if (!window)
            SendMessageW(previous, WM_ACTIVATEAPP, FALSE, 0);
    }
    if (window) {
        if (!previous)
            SendMessageW(window, WM_ACTIVATEAPP, TRUE, 0);
        SendMessageW(window, WM_NCACTIVATE, TRUE, 0);
        SendMessageW(window, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
        // A WM_ACTIVATE handler may already have given the focus to one of its children; that
        // choice is kept, and only a focus outside the window is moved.
        HWND focus = GetFocus();
        bool focus_inside = false;
        {
            Guard guard(g_lock);
            focus_inside = focus && top_level_(focus) == window;
        }
        if (!focus_inside)
            SetFocus(window);
    } else {
        SetFocus(nullptr);
    }
    return previous;
}

BOOL SetForegroundWindow(HWND window) {
    SetActiveWindow(window);
    // Tells whether the window exists, not whether it was activated just now.
    return IsWindow(window);
}

// Null takes the focus away from every window. A dead window changes nothing and answers null, the
// same answer as when no window had the focus.
HWND SetFocus(HWND window) {
    HWND previous = nullptr;
    {
        Guard guard(g_lock);
        if (window && !detail::live_window(window))
            return nullptr;
        previous = g_focus;
        if (previous == window)
            return previous;
        g_focus = window;
    }
    if (previous && IsWindow(previous))
        SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (window) {
        {
            // The active window follows the focus without activation messages; those come from
            // SetActiveWindow. Clearing the focus leaves the active window as it is.
            Guard guard(g_lock);
            g_active = top_level_(window);
        }
        SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    }
    return previous;
}

HWND GetFocus() {
    Guard guard(g_lock);
    return g_focus;
}

// Unlike SetFocus, it doesn't take null as a way to let go; ReleaseCapture does that.
HWND SetCapture(HWND window) {
    HWND previous = nullptr;
    {
        Guard guard(g_lock);
        if (!detail::live_window(window))
            return nullptr;
        previous = g_capture;
        g_capture = window;
    }
    // Only a real change of owner is told: capturing twice with the same window sends nothing.
    if (previous && previous != window && IsWindow(previous))
        SendMessageW(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return previous;
}

BOOL ReleaseCapture() {
    HWND previous = nullptr;
    {
        Guard guard(g_lock);
        previous = g_capture;
        // Cleared before the message, so a handler that asks GetCapture gets null. With nothing
        // captured the call still answers TRUE.
        g_capture = nullptr;
    }
    if (previous && IsWindow(previous))
        SendMessageW(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    Guard guard(g_lock);
    return g_capture;
}

// Leave and hover are armed separately by their flags, and TME_CANCEL turns off just the kinds
// named with it: TME_CANCEL with TME_HOVER leaves leave tracking as it was.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* request) {
    if (!request)
        return FALSE;
    Guard guard(g_lock);
    WindowRecord* record = detail::live_window(request->hwndTrack);
    if (!record)
        return FALSE;
    const bool cancel = request->dwFlags & TME_CANCEL;
    if (request->dwFlags & TME_LEAVE)
        record->tracking_leave = !cancel;
    if (request->dwFlags & TME_HOVER) {
        DWORD time =
            request->dwHoverTime == HOVER_DEFAULT ? k_default_hover_time : request->dwHoverTime;
        // A rest of 0 would never be armed; the system takes the shortest it can.
        record->hover_time = cancel ? 0 : (time ? time : 1);
        // The rest is counted from this request, so asking again starts the wait anew.
        record->hover_since = GetTickCount();
    }
    return TRUE;
}

// Reads the calling thread's table, which changes as input messages are taken from its queue, so
// it matches the message being handled. A held key sets the top bit and makes the result negative;
// held and toggled is 0x8001.
SHORT GetKeyState(int virtual_key) {
    int state = (detail::retrieved_key_down(virtual_key) ? 0x8000 : 0) |
                (detail::retrieved_key_toggled(virtual_key) ? 1 : 0);
    return static_cast<SHORT>(state);
}

// Asks for the key's state now, ahead of messages still waiting in the queue. The low bit is never
// set.
SHORT GetAsyncKeyState(int virtual_key) {
    return static_cast<SHORT>(input::key_down_now(virtual_key) ? 0x8000 : 0);
}

BOOL GetCursorPos(POINT* point) {
    if (!point)
        return FALSE;
    input::cursor_position(point);
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    input::set_cursor_position(POINT{x, y});
    return TRUE;
}

HWND WindowFromPoint(POINT point) {
    POINT cursor;
    // Only whether there is a cursor position counts here; the search below uses the given point.
    if (!input::cursor_position(&cursor))
        return nullptr;
    Guard guard(g_lock);
    // The latest window is the topmost.
    for (auto it = g_windows.rbegin(); it != g_windows.rend(); ++it) {
        const WindowRecord& record = *g_records.at(*it);
        // The right and bottom edges lie outside: with left 0 and right 640, x = 639 hits and x =
        // 640 misses.
        const RECT& r = record.client;
        if (record.visible && point.x >= r.left && point.x < r.right && point.y >= r.top &&
            point.y < r.bottom)
            return *it;
    }
    return nullptr;
}

// In milliseconds, the Windows default.
UINT GetDoubleClickTime() {
    return 500;
}

} // namespace win

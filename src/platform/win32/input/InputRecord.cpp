/*
 * Keeps the live keyboard, button, pointer and last-click state in g_state and turns each record
 * into posted window messages. feed takes g_lock, notes the time of real input and passes the
 * record on. Key and button records change the state first and build the message from it
 * afterwards, so the flags already count the key that just moved. Mouse messages follow the
 * capture, keys and the wheel follow the focus. Focus, close, minimise and restore records release
 * g_lock before calling window functions. Hovers are polled instead: post_due_hovers compares
 * armed windows with the clock.
 */
#include "platform/win32/input/InputRecord.h"

#include "platform/sys/clock.h"
#include "platform/sys/thread.h"
#include "platform/win32/input/key_layout.h"
#include "platform/win32/keys.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window.h"
#include "platform/win32/window_geometry.h"
#include "platform/win32/window_object.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace win::input {

namespace {

// Half the double-click rectangle around the first click, as SM_CXDOUBLECLK (4) gives it.
constexpr int k_double_click_slack = 2;

struct State {
    // Mouse buttons share this table with the keys. Shift, Control and Alt fill two entries each,
    // such as VK_LSHIFT and VK_SHIFT, which key_ keeps in step.
    std::array<bool, 256> down{}; // live key and button state by virtual key
    bool caps_toggled = false;
    HWND click_window = nullptr; // the last single click, a double click's first half
    int click_button = -1;
    DWORD click_time = 0;
    // In the clicked window's client coordinates, unlike cursor below.
    int click_x = 0;
    int click_y = 0;
    POINT cursor;           // on the screen
    bool cursor_in = false; // the pointer is over one of our windows
    DWORD last_input = 0;   // GetTickCount of the last key, button, wheel or mouse move
    bool had_input = false; // last_input is set
};

// Taken before the windows lock and the queue lock wherever they are needed together. It is not
// recursive, so nothing called while it is held may come back into the functions below that take
// it.
std::mutex g_lock;
State g_state; // guarded by g_lock

// The side-neutral key of a left or right modifier; 0 for a key that has no such twin, which
// callers use as "not a modifier".
int generic_of_(int virtual_key) {
    switch (virtual_key) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return 0;
    }
}

// Call with g_lock held, as for set_down_. The mask keeps an odd key number inside the 256
// entries.
bool is_down_(int virtual_key) {
    return g_state.down[static_cast<std::size_t>(virtual_key & 0xFF)];
}

void set_down_(int virtual_key, bool down) {
    g_state.down[static_cast<std::size_t>(virtual_key & 0xFF)] = down;
}

// The MK_ bits for the state as it stands now. button_ calls this after set_down_, so a press
// message includes its own button and a release message no longer does.
WPARAM mouse_flags_() {
    WPARAM flags = 0;
    if (is_down_(VK_LBUTTON))
        flags |= MK_LBUTTON;
    if (is_down_(VK_RBUTTON))
        flags |= MK_RBUTTON;
    if (is_down_(VK_MBUTTON))
        flags |= MK_MBUTTON;
    if (is_down_(VK_SHIFT))
        flags |= MK_SHIFT;
    if (is_down_(VK_CONTROL))
        flags |= MK_CONTROL;
    return flags;
}

HWND keyboard_target_(HWND window) {
    HWND focus = GetFocus();
    return focus ? focus : window;
}

// Moves and button records pass through here. The wheel converts its point separately and leaves
// the stored cursor alone.
void note_cursor_(HWND window, int x, int y) {
    POINT point{x, y};
    ClientToScreen(window, &point);
    g_state.cursor = point;
    g_state.cursor_in = true;
}

// Mouse messages go to the capturing window, in its own client coordinates.
HWND mouse_target_(HWND window, int* x, int* y) {
    note_cursor_(window, *x, *y);
    HWND capture = GetCapture();
    if (!capture || capture == window)
        return window;
    // The point moves by the distance between the two client origins: with from at (100, 50) and
    // to at (20, 10), a pointer at (5, 5) becomes (85, 45). It may turn negative or exceed the
    // capturing window's size.
    POINT from;
    POINT to;
    ClientToScreen(window, &from);
    ClientToScreen(capture, &to);
    *x += from.x - to.x;
    *y += from.y - to.y;
    return capture;
}

// The message carries the generic key (VK_SHIFT) in wParam, while the exact key (VK_LSHIFT)
// travels beside it for the queue's own key state. A position without a virtual key is dropped
// before it touches any state.
void key_(HWND window, const InputRecord& record, bool down) {
    KeyPosition position = position_of(record.key_number);
    if (!position.virtual_key)
        return;
    int generic = generic_of_(position.virtual_key);
    int message_key = generic ? generic : position.virtual_key;
    // Read before set_down_ overwrites it: a press of a key that is already down is a repeat,
    // which bit 30 reports below.
    bool was_down = is_down_(position.virtual_key);
    set_down_(position.virtual_key, down);
    // The generic key is down while either side is. With both Shift keys held, releasing the left
    // one leaves VK_SHIFT down because VK_RSHIFT still is.
    if (generic) {
        bool other = generic == VK_SHIFT     ? is_down_(VK_LSHIFT) || is_down_(VK_RSHIFT)
                     : generic == VK_CONTROL ? is_down_(VK_LCONTROL) || is_down_(VK_RCONTROL)
                                             : is_down_(VK_LMENU) || is_down_(VK_RMENU);
        set_down_(generic, other);
    }
    if (down && !was_down && position.virtual_key == VK_CAPITAL)
        g_state.caps_toggled = !g_state.caps_toggled;
    // Both are read after the update, so pressing Alt already counts as Alt held and releasing it
    // no longer does. The release is still a system key through the VK_MENU test below.
    bool alt = is_down_(VK_MENU);
    bool ctrl = is_down_(VK_CONTROL);
    // Alt (without Ctrl) makes every key a system key; so does F10, and Alt itself.
    bool system = (alt && !ctrl) || message_key == VK_F10 || (message_key == VK_MENU && !ctrl);
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // Repeat count 1 in the low word, scan code in bits 16 to 23. For the A key (scan code 30) the
    // first press gives 0x001E0001, a repeat 0x401E0001 and the release 0xC01E0001.
    DWORD bits = 1u | (static_cast<DWORD>(position.scan_code & 0xFF) << 16);
    if (position.extended)
        bits |= 1u << 24;
    if (alt)
        bits |= 1u << 29;
    if (!down || was_down)
        bits |= 1u << 30;
    if (!down)
        bits |= 1u << 31;
    detail::post_input(keyboard_target_(window), message, static_cast<WPARAM>(message_key),
                       static_cast<LPARAM>(static_cast<std::int32_t>(bits)), position.virtual_key,
                       generic, down);
}

// An unknown button number counts as the left one, the same fallback as index in button_, so the
// key state and the message agree.
int button_key_(int button) {
    return button == 1 ? VK_RBUTTON : button == 2 ? VK_MBUTTON : VK_LBUTTON;
}

void button_(HWND window, const InputRecord& record, bool down) {
    int x = record.x;
    int y = record.y;
    HWND target = mouse_target_(window, &x, &y);
    int key = button_key_(record.button);
    set_down_(key, down);
    static constexpr UINT k_down[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static constexpr UINT k_up[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    static constexpr UINT k_double[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
    int index = record.button >= 0 && record.button <= 2 ? record.button : 0;
    UINT message = down ? k_down[index] : k_up[index];
    if (down) {
        // Falls back to the clock when the backend gives no event time, so the interval to the
        // previous click can still be measured.
        DWORD time = record.time ? record.time : GetTickCount();
        bool double_click_class = false;
        {
            std::lock_guard<std::recursive_mutex> guard(detail::windows_lock());
            WindowRecord* target_record = detail::live_window(target);
            double_click_class = target_record && (target_record->class_style & CS_DBLCLKS);
        }
        // A second click needs the same target and button, less than the double-click time and at
        // most 2 pixels of movement on each axis. The unsigned subtraction stays right when the
        // tick count wraps.
        bool second = g_state.click_window == target && g_state.click_button == index &&
                      time - g_state.click_time < GetDoubleClickTime() &&
                      std::abs(x - g_state.click_x) <= k_double_click_slack &&
                      std::abs(y - g_state.click_y) <= k_double_click_slack;
        if (second && double_click_class) {
            message = k_double[index];
            g_state.click_window = nullptr; // a third click starts afresh
        } else {
            // Also reached by a quick second press on a class without CS_DBLCLKS: it goes out as a
            // plain press and becomes the new first click.
            g_state.click_window = target;
            g_state.click_button = index;
            g_state.click_time = time;
            g_state.click_x = x;
            g_state.click_y = y;
        }
    }
    detail::post_input(target, message, mouse_flags_(), MAKELPARAM(x, y), key, 0, down);
}

// A move starts the rest of an armed hover again.
void restart_rest_(HWND window) {
    // Only a window with a hover armed is touched; hover_time 0 means none is.
    std::lock_guard<std::recursive_mutex> guard(detail::windows_lock());
    WindowRecord* record = detail::live_window(window);
    if (record && record->hover_time)
        record->hover_since = GetTickCount();
}

} // namespace

// Runs in two passes: the first stamps last_input for records that count as user activity, the
// second acts on the record. Focus changes, leaving the window, closing, minimising and restoring
// leave the time as it was.
void feed(HWND window, const InputRecord& record) {
    std::unique_lock<std::mutex> lock(g_lock);
    switch (record.kind) {
    case InputKind::key_down:
    case InputKind::key_up:
    case InputKind::mouse_move:
    case InputKind::button_down:
    case InputKind::button_up:
    case InputKind::wheel:
        g_state.last_input = record.time ? record.time : GetTickCount();
        g_state.had_input = true;
        break;
    default:
        break;
    }
    switch (record.kind) {
    case InputKind::key_down:
        key_(window, record, true);
        break;
    case InputKind::key_up:
        key_(window, record, false);
        break;
    case InputKind::mouse_move: {
        int x = record.x;
        int y = record.y;
        HWND target = mouse_target_(window, &x, &y);
        restart_rest_(target);
        detail::post_input(target, WM_MOUSEMOVE, mouse_flags_(), MAKELPARAM(x, y), 0, 0, false);
        break;
    }
    case InputKind::button_down:
        button_(window, record, true);
        break;
    case InputKind::button_up:
        button_(window, record, false);
        break;
    case InputKind::wheel: {
        // The wheel goes to the focus window, at the pointer's screen position.
        POINT point{record.x, record.y};
        ClientToScreen(window, &point);
        // The cast to WORD stops a negative delta from spreading its sign over the upper bits when
        // widened: one step towards the user is -120, stored as 0xFF88 above the MK_ flags.
        auto delta = static_cast<WORD>(static_cast<std::int16_t>(record.steps * WHEEL_DELTA));
        WPARAM wparam = (static_cast<WPARAM>(delta) << 16) | mouse_flags_();
        detail::post_input(keyboard_target_(window), WM_MOUSEWHEEL, wparam,
                           MAKELPARAM(point.x, point.y), 0, 0, false);
        break;
    }
    case InputKind::mouse_leave: {
        g_state.cursor_in = false;
        bool tracking = false;
        {
            std::lock_guard<std::recursive_mutex> guard(detail::windows_lock());
            WindowRecord* target = detail::live_window(window);
            // A leave request works once, so it is cleared here and the window has to ask again. A
            // pending hover is cancelled too, whether or not a leave was asked for.
            if (target && target->tracking_leave) {
                tracking = true;
                target->tracking_leave = false;
            }
            if (target)
                target->hover_time = 0;
        }
        if (tracking)
            detail::post_input(window, WM_MOUSELEAVE, 0, 0, 0, 0, false);
        break;
    }
    case InputKind::focus_gained:
        // g_lock is released before the window functions here and below: code they reach that
        // asked for the cursor or a key would otherwise block on it.
        lock.unlock();
        SetActiveWindow(window);
        break;
    case InputKind::focus_lost:
        // Keys held while the window loses the focus come up unseen, as on Windows.
        for (int key = 0; key < 256; ++key)
            if (key != VK_CAPITAL)
                set_down_(key, false);
        lock.unlock();
        // Checked because another window may already be active when this record arrives; its
        // activation must not be undone.
        if (GetActiveWindow() == window)
            SetActiveWindow(nullptr);
        break;
    case InputKind::close:
        lock.unlock();
        // Posted, not sent, so the window handles the close when its thread next reads its queue.
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case InputKind::minimised:
        lock.unlock();
        ShowWindow(window, SW_MINIMIZE);
        break;
    case InputKind::restored:
        lock.unlock();
        ShowWindow(window, SW_RESTORE);
        break;
    }
}

// Fills in the last known position even when the pointer is outside and the result is false.
bool cursor_position(POINT* point) {
    std::lock_guard<std::mutex> guard(g_lock);
    *point = g_state.cursor;
    return g_state.cursor_in;
}

// Changes the stored position alone: no mouse move is posted, and whether the pointer counts as
// over a window stays as it was.
void set_cursor_position(POINT point) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_state.cursor = point;
}

bool key_down_now(int virtual_key) {
    std::lock_guard<std::mutex> guard(g_lock);
    if (virtual_key == VK_CAPITAL)
        return is_down_(VK_CAPITAL);
    return is_down_(virtual_key);
}

// Works in two steps: due windows are collected under the windows lock, then posted once it is
// released.
void post_due_hovers() {
    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_state.cursor_in)
        return;
    struct Due {
        HWND window;
        POINT point;
    };
    std::vector<Due> due;
    {
        std::lock_guard<std::recursive_mutex> guard(detail::windows_lock());
        const DWORD now = GetTickCount();
        const DWORD thread_id = GetCurrentThreadId();
        for (HWND window : detail::all_windows()) {
            // Relies on each handle in the list being live for as long as the windows lock is
            // held.
            WindowRecord& record = *detail::live_window(window);
            // Elapsed time is an unsigned difference, so it survives a wrap: from 0xFFFFFF00 to
            // 0x100 is 512 ms.
            if (!record.hover_time || record.thread_id != thread_id ||
                now - record.hover_since < record.hover_time)
                continue;
            // A hover request is used up by its message; without this each later look would post
            // another.
            record.hover_time = 0;
            POINT point = g_state.cursor;
            ScreenToClient(window, &point);
            due.push_back(Due{window, point});
        }
    }
    for (const Due& entry : due)
        detail::post_input(entry.window, WM_MOUSEHOVER, mouse_flags_(),
                           MAKELPARAM(entry.point.x, entry.point.y), 0, 0, false);
}

// Otherwise a later window given the same handle value could take its first press for a double
// click.
void forget_window(HWND window) {
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_state.click_window == window)
        g_state.click_window = nullptr;
}

DWORD last_input_time() {
    std::lock_guard<std::mutex> guard(g_lock);
    // The first question fixes the time, so later calls measure from there and not from their own
    // moment.
    if (!g_state.had_input) {
        g_state.last_input = GetTickCount();
        g_state.had_input = true;
    }
    return g_state.last_input;
}

void reset_input_state() {
    std::lock_guard<std::mutex> guard(g_lock);
    g_state = State{};
}

} // namespace win::input

/*
 * Gives each thread a message queue with timers, a quit flag and its own view of the keyboard.
 * Posting appends to the target thread's queue and wakes waiters; peek_ hands out posted messages
 * first, then a quit request, then a due timer. TranslateMessage puts characters at the front of
 * the queue, and DispatchMessageW calls the timer's or the window's procedure.
 * g_message_queue_lock guards the shared data and is not recursive. Window lookups take the
 * separate windows lock, and do so before the queue lock is taken.
 */
#include "platform/win32/message_queue.h"

#include "platform/win32/controls.h"

#include "platform/backend/backend.h"
#include "platform/core/ascii.h"
#include "platform/core/codepage.h"
#include "platform/core/last_error.h"
#include "platform/ddraw/desktop.h"
#include "platform/sys/clock.h"
#include "platform/sys/kernel_object.h"
#include "platform/sys/thread.h"
#include "platform/sys/virtual_clock.h"
#include "platform/win32/input/InputRecord.h"
#include "platform/win32/input/key_layout.h"
#include "platform/win32/keys.h"
#include "platform/win32/window_object.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace win {

namespace {

// Key information travels with the message so that the thread's key state changes when the message
// is taken, not when it is posted.
struct QueuedMessage {
    MSG msg;
    int virtual_key = 0; // the key whose state the message changes; 0 for none
    int generic_key = 0; // VK_SHIFT, VK_CONTROL or VK_MENU beside a left or right key
    bool key_down = false;
};

// Timers are not queued: a WM_TIMER is made up at the moment a look finds one due. A null window
// marks a thread timer, and thread_id names the thread whose looks can find it.
struct Timer {
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT period = 0;
    DWORD due = 0;
    TIMERPROC procedure = nullptr;
    DWORD thread_id = 0;
};

struct ThreadQueue {
    std::deque<QueuedMessage> posted;
    // A flag and not a queued message, so that whatever is already posted is read before the quit.
    bool quit = false;
    int exit_code = 0;
    std::array<BYTE, 256> key_state{}; // as of the last input message taken; 0x80 down, 1 toggled
};

// Helpers ending in an underscore that touch the queues either expect this lock held (own_queue_,
// queue_of_, due_timer_) or take it themselves (post_, forget_thread_queue_, peek_).
std::mutex g_message_queue_lock; // guards everything below
std::condition_variable g_posted;
// A thread's queue is made when the thread first uses it (a look, a post to itself, a window it
// makes) and goes when the thread ends: thread ids come back for new threads, which must not find
// an ended thread's messages or quit request. Never destroyed: a thread may end after exit began.
std::map<DWORD, std::unique_ptr<ThreadQueue>>& g_queues =
    *new std::map<DWORD, std::unique_ptr<ThreadQueue>>;
std::vector<Timer> g_timers;
// Starts at 1 because SetTimer returns 0 for failure.
UINT_PTR g_next_thread_timer = 1;
std::map<std::string, UINT> g_registered;

void forget_thread_queue_(DWORD thread_id);

// Removes the thread's queue and timers as the thread ends.
struct QueueOwner {
    DWORD thread_id = 0; // 0 until the thread's queue is made
    ~QueueOwner() {
        if (thread_id)
            forget_thread_queue_(thread_id);
    }
};
thread_local QueueOwner t_queue_owner;

// The calling thread's queue, made on first use; call with the lock held.
ThreadQueue& own_queue_() {
    const DWORD thread_id = GetCurrentThreadId();
    // Naming the thread here arms QueueOwner's destructor, which removes the queue when the thread
    // ends.
    t_queue_owner.thread_id = thread_id;
    auto& slot = g_queues[thread_id];
    if (!slot)
        slot = std::make_unique<ThreadQueue>();
    return *slot;
}

// Another thread's queue, or null when that thread has none (never had one, or ended); call with
// the lock held.
ThreadQueue* queue_of_(DWORD thread_id) {
    // Only the calling thread may have its queue made here. Making one for another thread would
    // leave it without an owner to remove it.
    if (thread_id == GetCurrentThreadId())
        return &own_queue_();
    auto found = g_queues.find(thread_id);
    return found == g_queues.end() ? nullptr : found->second.get();
}

// Takes the lock itself, so it must not be called with the lock held.
void forget_thread_queue_(DWORD thread_id) {
    std::lock_guard<std::mutex> guard(g_message_queue_lock);
    g_queues.erase(thread_id);
    for (auto it = g_timers.begin(); it != g_timers.end();)
        it = it->thread_id == thread_id ? g_timers.erase(it) : it + 1;
}

// A filter of 0 and 0 lets everything through.
bool in_range_(UINT message, UINT filter_min, UINT filter_max) {
    if (filter_min == 0 && filter_max == 0)
        return true;
    return message >= filter_min && message <= filter_max;
}

bool for_window_(HWND message_window, HWND filter) {
    return !filter || message_window == filter;
}

// 0 means the window is gone; callers use it as their failure test. Call it before taking the
// queue lock, as it takes the windows lock.
DWORD thread_of_(HWND window) {
    std::lock_guard<std::recursive_mutex> guard(detail::windows_lock());
    WindowRecord* record = detail::live_window(window);
    return record ? record->thread_id : 0;
}

// Reports life and procedure separately, as a live window may have no procedure. The pointer is
// copied out so that the caller runs the procedure after the windows lock is released.
WNDPROC procedure_of_(HWND window, bool* alive) {
    std::lock_guard<std::recursive_mutex> guard(detail::windows_lock());
    WindowRecord* record = detail::live_window(window);
    *alive = record != nullptr;
    return record ? record->procedure : nullptr;
}

void apply_key_(ThreadQueue& queue, const QueuedMessage& entry) {
    if (!entry.virtual_key)
        return;
    auto set = [&](int key) {
        BYTE& state = queue.key_state[static_cast<std::size_t>(key & 0xFF)];
        if (entry.key_down) {
            // The toggle flips on the change from up to down, so auto-repeat leaves it alone. Two
            // presses and releases of one key take its state through 0x81, 0x01, 0x80 and 0x00.
            if (!(state & 0x80))
                state ^= 1;
            state |= 0x80;
        } else {
            state &= static_cast<BYTE>(~0x80);
        }
    };
    set(entry.virtual_key);
    if (entry.generic_key)
        set(entry.generic_key);
}

// False when the thread has no queue.
bool post_(DWORD thread_id, const QueuedMessage& entry, bool front) {
    {
        std::lock_guard<std::mutex> guard(g_message_queue_lock);
        ThreadQueue* queue = queue_of_(thread_id);
        if (!queue)
            return false;
        if (front)
            queue->posted.push_front(entry);
        else
            queue->posted.push_back(entry);
    }
    // All waiting threads share one condition variable, so each is woken and looks at its own
    // queue again.
    g_posted.notify_all();
    return true;
}

MSG make_msg_(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    MSG msg;
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wparam;
    msg.lParam = lparam;
    msg.time = GetTickCount();
    return msg;
}

// A due timer of the thread as a WM_TIMER; the timer's next time is set when it is removed.
bool due_timer_(DWORD thread_id, MSG* msg, HWND filter, UINT filter_min, UINT filter_max,
                UINT remove) {
    // The timer message must pass the caller's filter too, or a look for key messages would return
    // timers. Call with the queue lock held.
    if (!in_range_(WM_TIMER, filter_min, filter_max))
        return false;
    DWORD now = GetTickCount();
    for (Timer& timer : g_timers) {
        if (timer.thread_id != thread_id || !for_window_(timer.window, filter))
            continue;
        // A signed difference keeps this right across the tick count's wrap: with now at 5 and due
        // at 0xFFFFFFFB it is 10, so the timer is due.
        if (static_cast<std::int32_t>(now - timer.due) < 0)
            continue;
        if (msg)
            *msg = make_msg_(timer.window, WM_TIMER, timer.id,
                             reinterpret_cast<LPARAM>(timer.procedure));
        // Missed ticks are not made up: a 50 ms timer due at 1000 and found at 1170 gives one
        // message, and the next is due at 1220. Without PM_REMOVE it stays due.
        if (remove & PM_REMOVE)
            timer.due = now + timer.period;
        return true;
    }
    return false;
}

// An empty look of the main thread is a wait; `moved` tells whether it moved the clock on.
BOOL peek_(MSG* msg, HWND window, UINT filter_min, UINT filter_max, UINT remove,
           bool* moved = nullptr) {
    DWORD thread_id = GetCurrentThreadId();
    bool main_thread = headless::on_main_thread();
    // Done before the lock is taken, because input fed while events are pumped is posted to a
    // queue, and post_ needs the lock. The same goes for the hovers below.
    if (main_thread) {
        ddraw_detail::present_pending();
        backend().pump_events();
    }
    input::post_due_hovers();
    {
        std::lock_guard<std::mutex> guard(g_message_queue_lock);
        ThreadQueue& queue = own_queue_();
        for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
            if (!in_range_(it->msg.message, filter_min, filter_max))
                continue;
            if (!for_window_(it->msg.hwnd, window))
                continue;
            if (msg)
                *msg = it->msg;
            if (remove & PM_REMOVE) {
                // The key state follows removal only, so looking at a message without PM_REMOVE
                // changes neither the queue nor the keys. This must precede the erase, which ends
                // the entry's life.
                apply_key_(queue, *it);
                queue.posted.erase(it);
            }
            return TRUE;
        }
        // Reached once no posted message matches. The window filter does not hold a quit back,
        // only the message range does.
        if (queue.quit && in_range_(WM_QUIT, filter_min, filter_max)) {
            if (msg) {
                *msg = MSG{};
                msg->message = WM_QUIT;
                msg->wParam = static_cast<WPARAM>(queue.exit_code);
            }
            if (remove & PM_REMOVE)
                queue.quit = false;
            return TRUE;
        }
        if (due_timer_(thread_id, msg, window, filter_min, filter_max, remove))
            return TRUE;
    }
    // Nothing queued: scripted control steps run and a changed control window is presented.
    detail::controls_idle();
    // Reached when the look found nothing, and with the queue lock already released.
    const bool clock_moved = main_thread && backend().idle();
    if (moved)
        *moved = clock_moved;
    return FALSE;
}

} // namespace

BOOL PeekMessageA(MSG* msg, HWND window, UINT filter_min, UINT filter_max, UINT remove) {
    return peek_(msg, window, filter_min, filter_max, remove);
}

BOOL PeekMessageW(MSG* msg, HWND window, UINT filter_min, UINT filter_max, UINT remove) {
    return peek_(msg, window, filter_min, filter_max, remove);
}

BOOL GetMessageW(MSG* msg, HWND window, UINT filter_min, UINT filter_max) {
    MSG local;
    // The message is needed to recognise WM_QUIT even when the caller passes null.
    MSG* out = msg ? msg : &local;
    for (;;) {
        bool moved = false;
        if (peek_(out, window, filter_min, filter_max, PM_REMOVE, &moved))
            return out->message == WM_QUIT ? FALSE : TRUE;
        // An empty look that moved the clock (the headless main thread's) needs no wait.
        if (moved)
            continue;
        std::unique_lock<std::mutex> lock(g_message_queue_lock);
        // The wait is short because timers, hovers and backend events signal nothing on g_posted;
        // they are found by looking again. It also bounds the delay for a message posted between
        // the look and this wait.
        g_posted.wait_for(lock, std::chrono::milliseconds(5));
    }
}

// Waits for messages alone and refuses handles. The wait is shortened to the next timer or hover:
// asked for 100 ms with a timer due in 30, it waits 30 and then reports WAIT_OBJECT_0, since the
// timer's message can be read.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE*, BOOL, DWORD milliseconds, DWORD) {
    if (count != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    const DWORD thread_id = GetCurrentThreadId();
    DWORD wait = milliseconds;
    {
        std::lock_guard<std::mutex> guard(g_message_queue_lock);
        const ThreadQueue& queue = own_queue_();
        // Work that is already there ends the call before any waiting, whether or not the caller
        // has looked at it before.
        if (!queue.posted.empty() || queue.quit)
            return WAIT_OBJECT_0;
        // The wait ends where the thread's next timer is due.
        const DWORD now = GetTickCount();
        for (const Timer& timer : g_timers) {
            if (timer.thread_id != thread_id)
                continue;
            const auto left = static_cast<std::int32_t>(timer.due - now);
            if (left <= 0)
                return WAIT_OBJECT_0;
            wait = std::min(wait, static_cast<DWORD>(left));
        }
    }
    wait = input::ms_until_hover(wait);
    if (wait == 0)
        return WAIT_OBJECT_0;
    // A wait cut short by a timer or a hover ends with its message due.
    const DWORD timed_out = wait < milliseconds ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    // The main thread waits in the backend, which takes a deadline in nanoseconds. Widening wait
    // first avoids a 32-bit overflow, which would start at 4295 ms.
    if (headless::on_main_thread())
        return backend().wait_for_event(backend().now_ns() + ULONGLONG{wait} * 1'000'000)
                   ? WAIT_OBJECT_0
                   : timed_out;
    std::unique_lock<std::mutex> lock(g_message_queue_lock);
    // The condition looks at this thread's queue, so a post to another thread wakes the wait
    // without ending it. It runs with the lock held, as own_queue_ requires.
    const bool posted = g_posted.wait_for(lock, std::chrono::milliseconds(wait),
                                          [] { return !own_queue_().posted.empty(); });
    return posted ? WAIT_OBJECT_0 : timed_out;
}

// Sets the calling thread's own flag, so there is no waiting thread to wake.
void PostQuitMessage(int exit_code) {
    std::lock_guard<std::mutex> guard(g_message_queue_lock);
    ThreadQueue& queue = own_queue_();
    queue.quit = true;
    queue.exit_code = exit_code;
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (window == HWND_BROADCAST) {
        // Targets are collected under the windows lock and posted to after it is released. Child
        // windows are left out, and the result is TRUE even if a target's thread has no queue.
        std::vector<std::pair<HWND, DWORD>> targets;
        {
            std::lock_guard<std::recursive_mutex> guard(detail::windows_lock());
            for (HWND candidate : detail::all_windows()) {
                const WindowRecord& record = *detail::live_window(candidate);
                if (!record.parent)
                    targets.emplace_back(candidate, record.thread_id);
            }
        }
        for (auto& [target, thread_id] : targets)
            post_(thread_id, QueuedMessage{make_msg_(target, message, wparam, lparam)}, false);
        return TRUE;
    }
    // A null window posts to the calling thread, whose queue is made if needed.
    DWORD thread_id = window ? thread_of_(window) : GetCurrentThreadId();
    // A window whose thread has ended is as good as gone.
    if (!thread_id ||
        !post_(thread_id, QueuedMessage{make_msg_(window, message, wparam, lparam)}, false)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return PostMessageW(window, message, wparam, lparam);
}

// Fails for another thread that has not made its queue yet; ensure_thread_queue lets a thread make
// one in advance.
BOOL PostThreadMessageW(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam) {
    if (!post_(thread_id, QueuedMessage{make_msg_(nullptr, message, wparam, lparam)}, false)) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return TRUE;
}

// Calls the procedure directly on the calling thread, without any queue, and returns its result.
// No lock of this code is held meanwhile, so the procedure may post, send or set timers.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    bool alive = false;
    WNDPROC procedure = procedure_of_(window, &alive);
    if (!alive) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (!procedure)
        return DefWindowProcW(window, message, wparam, lparam);
    return procedure(window, message, wparam, lparam);
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return SendMessageW(window, message, wparam, lparam);
}

// Returns TRUE for all four key messages, even when no character results.
BOOL TranslateMessage(const MSG* msg) {
    if (!msg)
        return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP;
    // Uses the modifiers as of the last message taken, not the live keys. If Shift down, A down
    // and Shift up are all queued before the first is read, the A still becomes a capital.
    bool shift = detail::retrieved_key_down(VK_SHIFT);
    bool ctrl = detail::retrieved_key_down(VK_CONTROL);
    bool alt = detail::retrieved_key_down(VK_MENU);
    bool caps = detail::retrieved_key_toggled(VK_CAPITAL);
    int character = input::character_of(static_cast<int>(msg->wParam), shift, ctrl, alt, caps);
    if (character < 0)
        return TRUE;
    UINT kind = (alt && !ctrl) ? WM_SYSCHAR : WM_CHAR;
    MSG out = *msg;
    out.message = kind;
    out.wParam = static_cast<WPARAM>(character);
    // Goes to the front so that the character is read before keys already waiting behind this one.
    // It carries no virtual key, so taking it leaves the key state alone.
    post_(GetCurrentThreadId(), QueuedMessage{out}, true);
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg)
        return 0;
    // For a timer message lParam holds the procedure that due_timer_ put there. It is called even
    // without a window; a thread timer without a procedure ends at the null window test below.
    if (msg->message == WM_TIMER && msg->lParam) {
        auto procedure = reinterpret_cast<TIMERPROC>(msg->lParam);
        procedure(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (!msg->hwnd)
        return 0;
    return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DispatchMessageA(const MSG* msg) {
    return DispatchMessageW(msg);
}

// A window's timer belongs to the window's thread, which may not be the caller's. Setting an
// existing timer again replaces its period and procedure and counts from now.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC procedure) {
    DWORD thread_id = window ? thread_of_(window) : GetCurrentThreadId();
    if (!thread_id) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Windows runs timers no faster than 10 ms.
    UINT period = milliseconds < 10 ? 10 : milliseconds;
    std::lock_guard<std::mutex> guard(g_message_queue_lock);
    if (!window) {
        for (Timer& timer : g_timers)
            if (!timer.window && id && timer.id == id && timer.thread_id == thread_id) {
                timer.period = period;
                timer.due = GetTickCount() + period;
                timer.procedure = procedure;
                return id;
            }
        // A thread timer's id is honoured when it names one of the thread's running timers;
        // otherwise the caller gets a new number and has to use that one.
        id = g_next_thread_timer++;
    }
    for (Timer& timer : g_timers)
        if (window && timer.window == window && timer.id == id) {
            timer.period = period;
            timer.due = GetTickCount() + period;
            timer.procedure = procedure;
            return id;
        }
    g_timers.push_back(Timer{window, id, period, GetTickCount() + period, procedure, thread_id});
    return window ? (id ? id : 1) : id;
}

// As ticks are made up when a look finds them, removing the entry is enough; no queue has to be
// searched.
BOOL KillTimer(HWND window, UINT_PTR id) {
    std::lock_guard<std::mutex> guard(g_message_queue_lock);
    for (auto it = g_timers.begin(); it != g_timers.end(); ++it)
        if (it->window == window && it->id == id) {
            g_timers.erase(it);
            return TRUE;
        }
    return FALSE;
}

UINT RegisterWindowMessageA(LPCSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> guard(g_message_queue_lock);
    // Names differing only in case share a number.
    std::string key = ascii_upper(std::string(name));
    auto found = g_registered.find(key);
    if (found != g_registered.end())
        return found->second;
    // Entries are not removed, so the map's size gives a fresh number: 0xC000 for the first name,
    // 0xC001 for the second.
    UINT number = 0xC000 + static_cast<UINT>(g_registered.size());
    g_registered.emplace(key, number);
    return number;
}

namespace detail {

// Input for a window that is gone, or whose thread has no queue, is dropped without an error. A
// virtual_key of 0 marks a message that changes no key state.
void post_input(HWND window, UINT message, WPARAM wparam, LPARAM lparam, int virtual_key,
                int generic_key, bool key_down) {
    DWORD thread_id = thread_of_(window);
    if (!thread_id)
        return;
    QueuedMessage entry{make_msg_(window, message, wparam, lparam), virtual_key, generic_key,
                        key_down};
    post_(thread_id, entry, false);
}

// Searches the queues of all threads and the timers as well. The window must not be null: thread
// messages and thread timers carry a null window and would be removed with it.
void forget_window_messages(HWND window) {
    std::lock_guard<std::mutex> guard(g_message_queue_lock);
    for (auto& [thread_id, queue] : g_queues) {
        auto& posted = queue->posted;
        for (auto it = posted.begin(); it != posted.end();)
            it = it->msg.hwnd == window ? posted.erase(it) : it + 1;
    }
    for (auto it = g_timers.begin(); it != g_timers.end();)
        it = it->window == window ? g_timers.erase(it) : it + 1;
}

// The key as the calling thread has read it so far, while input::key_down_now answers from the
// live state.
bool retrieved_key_down(int virtual_key) {
    std::lock_guard<std::mutex> guard(g_message_queue_lock);
    return own_queue_().key_state[static_cast<std::size_t>(virtual_key & 0xFF)] & 0x80;
}

bool retrieved_key_toggled(int virtual_key) {
    std::lock_guard<std::mutex> guard(g_message_queue_lock);
    return own_queue_().key_state[static_cast<std::size_t>(virtual_key & 0xFF)] & 1;
}

// Lets a thread receive posts from other threads before its first look, since post_ fails for a
// thread without a queue.
void ensure_thread_queue() {
    std::lock_guard<std::mutex> guard(g_message_queue_lock);
    own_queue_();
}

} // namespace detail

} // namespace win

#include "platform/win32/message_queue.h"

#include "platform/core/backend.h"
#include "platform/sys/virtual_clock.h"

#include <deque>

namespace win {

namespace {

struct ThreadQueue {
    std::deque<MSG> posted;
    bool quit = false;
    int exit_code = 0;
};

thread_local ThreadQueue t_queue;

bool in_range_(UINT message, UINT filter_min, UINT filter_max) {
    if (filter_min == 0 && filter_max == 0)
        return true;
    return message >= filter_min && message <= filter_max;
}

} // namespace

BOOL PeekMessageA(MSG* msg, HWND window, UINT filter_min, UINT filter_max, UINT remove) {
    ThreadQueue& queue = t_queue;
    for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
        if (!in_range_(it->message, filter_min, filter_max))
            continue;
        if (window && it->hwnd != window)
            continue;
        if (msg)
            *msg = *it;
        if (remove & PM_REMOVE)
            queue.posted.erase(it);
        return TRUE;
    }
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
    // An idle pass of the main loop is a wait: headless time moves on by a millisecond.
    if (backend() == Backend::headless && headless::on_main_thread())
        headless::advance_virtual_time_ms(1);
    return FALSE;
}

void PostQuitMessage(int exit_code) {
    t_queue.quit = true;
    t_queue.exit_code = exit_code;
}

} // namespace win

/*
 * Keeps one screen saver state for the whole process behind a lock, so readers get a copy that is
 * never half changed.
 */
#include "platform/win32/screen_saver.h"

#include <mutex>

namespace win {

namespace {

std::mutex g_screen_saver_lock;
ScreenSaverState g_state;

} // namespace

ScreenSaverState screen_saver_state() {
    std::lock_guard<std::mutex> guard(g_screen_saver_lock);
    return g_state;
}

void set_screen_saver_state(const ScreenSaverState& state) {
    std::lock_guard<std::mutex> guard(g_screen_saver_lock);
    g_state = state;
}

} // namespace win

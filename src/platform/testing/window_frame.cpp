/*
 * Stores the frame widths in the window's record under the windows lock; a handle with no live
 * window changes nothing.
 */
#include "platform/testing/window_frame.h"

#include "platform/win32/window_object.h"

namespace win::testing {

void set_window_frame(HWND window, int left, int top, int right, int bottom) {
    std::lock_guard<std::recursive_mutex> guard(detail::windows_lock());
    if (WindowRecord* record = detail::live_window(window))
        record->frame = RECT{left, top, right, bottom};
}

} // namespace win::testing

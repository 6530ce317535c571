// Windows as far as the foundation asks about them. The window system proper grows here.
#pragma once

#include "platform/core/types.h"

namespace win {

// The thread's active window; null while the process has no window.
HWND GetActiveWindow();
HWND GetLastActivePopup(HWND owner);

} // namespace win

// A frame for a test's window: our windows have none, but the application's fitting to the work
// area keeps the client's aspect with the frame around it, so its tests give their window one.
#pragma once

#include "platform/core/types.h"

namespace win::testing {

// The frame's width on each side; the client area stays where it is and the window rectangle
// grows around it.
void set_window_frame(HWND window, int left, int top, int right, int bottom);

} // namespace win::testing

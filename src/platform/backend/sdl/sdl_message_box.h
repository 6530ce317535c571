// The SDL backend's message box, over SDL_ShowMessageBox. Called by MessageBoxA on any thread.
#pragma once

#include "platform/win32/message_box.h"

struct SDL_Window;

namespace win {

// False when SDL cannot show a box (no video, or the offscreen and dummy drivers of tests).
// The parent is null off the main thread.
bool sdl_show_message_box(const MessageBoxRequest& request, SDL_Window* parent, int* answer);

} // namespace win

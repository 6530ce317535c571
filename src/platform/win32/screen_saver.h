// The system's screen saver as SystemParametersInfoA reports it. Nothing here ever starts one:
// it is not active unless a test or a headless script says otherwise.
#pragma once

#include "platform/core/types.h"

namespace win {

struct ScreenSaverState {
    bool active = false;        // a screen saver is chosen and enabled
    UINT timeout_seconds = 600; // input-free time before it starts
    bool running = false;       // it is showing now
};

ScreenSaverState screen_saver_state();
// Test and headless-script API.
void set_screen_saver_state(const ScreenSaverState& state);

} // namespace win

// The SDL backend's input: its events become neutral input records for the message synthesiser,
// addressed to the window the game shows. Called by the main thread's message pump.
#pragma once

namespace win {

// Takes in the events SDL has queued; does nothing while SDL shows no window.
void sdl_pump_events();

} // namespace win

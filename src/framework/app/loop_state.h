// The main loop's process-wide state: the idle suspension the idle watch sets with what it
// asked the system last, the lost display
// the presents report, and the times of the last idle watch, fast-forward present and display
// recovery. Read and written by the main thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace Lumo {

struct IdleWatchState {
    std::uint32_t last_query = 0;     // multimedia clock of the last screen-saver query
    std::uint32_t idle_limit = 60000; // ms without input before the loop suspends
    bool saver_active = true;         // the system's screen saver is enabled
};

struct LoopState {
    std::atomic<bool> idle_suspended{false};     // no update and no present while set
    bool display_lost = false;                   // set by a failed present, cleared by a good one
    std::uint32_t last_idle_watch = 0;           // multimedia clock
    std::uint32_t last_fast_forward_present = 0; // system ticks
    std::uint32_t last_recovery_attempt = 0;     // system ticks
    IdleWatchState idle_watch;
};

LoopState& loop_state();

} // namespace Lumo

// The headless backend's clock. It starts at one minute and moves only when the main thread waits
// (Sleep, an empty PeekMessage) or a test advances it; the clock functions of
// platform/sys/clock.h read it under LUMO_PLATFORM=headless.
#pragma once

#include "platform/core/types.h"

#include <functional>

namespace win::headless {

constexpr ULONGLONG k_virtual_clock_start_ns = 60'000'000'000ull;

ULONGLONG virtual_time_ns();
// Moves the clock forward and wakes the threads sleeping on it.
void advance_virtual_time(ULONGLONG nanoseconds);
void advance_virtual_time_ms(DWORD milliseconds);
// Puts the clock at a given time, e.g. just before GetTickCount wraps.
void set_virtual_time(ULONGLONG nanoseconds);
// Blocks until the virtual clock reaches the deadline or real_limit_ns of real time passed,
// whichever comes first; threads other than the main one sleep this way.
void wait_virtual_time(ULONGLONG deadline_ns, ULONGLONG real_limit_ns);

// Called with the new time after every move of the clock, on the thread that moved it; one
// listener at a time (the headless audio device). An empty one removes it; no call of the old one
// is running when this returns.
void set_virtual_time_listener(std::function<void(ULONGLONG now_ns)> listener);

// Whether the caller is the process's main thread, the one whose waits move the virtual clock.
bool on_main_thread();

} // namespace win::headless

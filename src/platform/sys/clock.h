// The system's clocks: the performance counter, the millisecond tick count and Sleep. On the real
// backend they follow CLOCK_MONOTONIC; on the headless backend they follow the virtual clock
// (platform/sys/virtual_clock.h), so tests see time move only when they make it move.
#pragma once

#include "platform/core/types.h"

namespace win {

// Nanoseconds: the frequency is 1000000000 on both backends.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
// Milliseconds, wrapping at 2^32 as on Windows.
DWORD GetTickCount();
// The multimedia clock: the same milliseconds. Its resolution requests change nothing here.
DWORD timeGetTime();
UINT timeBeginPeriod(UINT milliseconds);
UINT timeEndPeriod(UINT milliseconds);
// On the headless backend a sleep of the main thread advances the virtual clock; another thread
// waits until the virtual clock (or, at the latest, the real one) has passed the time.
void Sleep(DWORD milliseconds);

// The machine's monotonic clock in nanoseconds, whatever the backend: for waits and measurements
// that must follow real time.
ULONGLONG monotonic_nanoseconds();

} // namespace win

/*
 * Derives the performance counter and the tick count from one nanosecond reading of the backend
 * and sends sleeps to that same backend, while monotonic_nanoseconds asks the operating system
 * directly.
 */
#include "platform/sys/clock.h"

#include "platform/backend/backend.h"

#include <time.h>

namespace win {

namespace {

ULONGLONG now_ns_() {
    return backend().now_ns();
}

} // namespace

ULONGLONG monotonic_nanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return ULONGLONG(now.tv_sec) * 1'000'000'000ull + ULONGLONG(now.tv_nsec);
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count)
        return FALSE;
    count->QuadPart = static_cast<LONGLONG>(now_ns_());
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency)
        return FALSE;
    frequency->QuadPart = 1'000'000'000;
    return TRUE;
}

DWORD GetTickCount() {
    return static_cast<DWORD>(now_ns_() / 1'000'000ull);
}

void Sleep(DWORD milliseconds) {
    // Widened before multiplying: 5000 ms is 5,000,000,000 ns, more than 32 bits can hold.
    backend().sleep(ULONGLONG(milliseconds) * 1'000'000ull);
}

DWORD timeGetTime() {
    return GetTickCount();
}

UINT timeBeginPeriod(UINT) {
    return 0;
}

UINT timeEndPeriod(UINT) {
    return 0;
}

} // namespace win

#include "platform/sys/clock.h"

#include "platform/core/backend.h"
#include "platform/sys/virtual_clock.h"

#include <chrono>
#include <thread>
#include <time.h>

namespace win {

namespace {

ULONGLONG now_ns_() {
    return backend() == Backend::headless ? headless::virtual_time_ns() : monotonic_nanoseconds();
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
    const ULONGLONG span = ULONGLONG(milliseconds) * 1'000'000ull;
    if (backend() != Backend::headless) {
        if (milliseconds == 0)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::nanoseconds(span));
        return;
    }
    if (headless::on_main_thread()) {
        headless::advance_virtual_time(span);
        return;
    }
    headless::wait_virtual_time(headless::virtual_time_ns() + span, span);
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

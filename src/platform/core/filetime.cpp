/*
 * Converts between FILETIME and POSIX time, and reads the local wall clock. The conversions go
 * through one 64-bit count of 100-nanosecond units, shifted by the distance between the two
 * epochs. GetLocalTime prefers a time fixed through the testing functions, under a lock they
 * share, and asks the system otherwise.
 */
#include "platform/core/filetime.h"
#include "platform/testing/local_time.h"

#include <time.h>

#include <mutex>
#include <optional>

namespace win {

std::uint64_t filetime_value(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

FILETIME make_filetime(std::uint64_t value) {
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(value);
    time.dwHighDateTime = static_cast<DWORD>(value >> 32);
    return time;
}

FILETIME filetime_from_unix(std::int64_t seconds, long nanoseconds) {
    constexpr std::int64_t k_epoch_seconds = FILETIME_UNIX_EPOCH / 10000000;
    // The epochs lie 11644473600 seconds apart; anything earlier would turn negative and wrap in
    // the unsigned count.
    if (seconds < -k_epoch_seconds)
        return make_filetime(0);
    std::uint64_t units = static_cast<std::uint64_t>(seconds + k_epoch_seconds) * 10000000u;
    // Whole units only: the last two digits of the nanoseconds are dropped.
    return make_filetime(units + static_cast<std::uint64_t>(nanoseconds / 100));
}

void unix_from_filetime(const FILETIME& time, std::int64_t& seconds, long& nanoseconds) {
    std::int64_t units = static_cast<std::int64_t>(filetime_value(time)) -
                         static_cast<std::int64_t>(FILETIME_UNIX_EPOCH);
    seconds = units / 10000000;
    std::int64_t rest = units % 10000000;
    // Division rounds toward zero, so a time before 1970 can leave a negative rest. One unit
    // before the epoch gives 0 and -1, corrected to -1 second and 999999900 nanoseconds.
    if (rest < 0) {
        rest += 10000000;
        --seconds;
    }
    nanoseconds = static_cast<long>(rest * 100);
}

namespace {

// The wall clock set by a test; the real one while unset.
std::mutex g_local_time_lock;
std::optional<SYSTEMTIME> g_set_local_time;

} // namespace

namespace testing {

void set_local_time(const SYSTEMTIME& time) {
    std::lock_guard<std::mutex> hold(g_local_time_lock);
    g_set_local_time = time;
}

void clear_local_time() {
    std::lock_guard<std::mutex> hold(g_local_time_lock);
    g_set_local_time.reset();
}

} // namespace testing

void GetLocalTime(SYSTEMTIME* time) {
    if (!time)
        return;
    {
        std::lock_guard<std::mutex> hold(g_local_time_lock);
        // The fixed time is copied as set, weekday included; nothing is recomputed.
        if (g_set_local_time) {
            *time = *g_set_local_time;
            return;
        }
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    time->wYear = static_cast<WORD>(local.tm_year + 1900);
    time->wMonth = static_cast<WORD>(local.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    time->wDay = static_cast<WORD>(local.tm_mday);
    time->wHour = static_cast<WORD>(local.tm_hour);
    time->wMinute = static_cast<WORD>(local.tm_min);
    time->wSecond = static_cast<WORD>(local.tm_sec);
    time->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1'000'000);
}

} // namespace win

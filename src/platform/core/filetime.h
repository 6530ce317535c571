// File times: Windows keeps them in 100-nanosecond units since 1601-01-01 (UTC), POSIX in
// seconds and nanoseconds since 1970-01-01. And the wall clock in the user's time zone.
#pragma once

#include "platform/core/types.h"

#include <cstdint>

namespace win {

struct FILETIME {
    DWORD dwLowDateTime = 0;
    DWORD dwHighDateTime = 0;
};

// 1970-01-01 in 100-nanosecond units since 1601-01-01.
constexpr std::uint64_t FILETIME_UNIX_EPOCH = 116444736000000000ull;

std::uint64_t filetime_value(const FILETIME& time);
FILETIME make_filetime(std::uint64_t value);

// A time before 1601 becomes 0.
FILETIME filetime_from_unix(std::int64_t seconds, long nanoseconds);
// A time before 1970 gives negative seconds; the nanoseconds are always 0 to 999999999.
void unix_from_filetime(const FILETIME& time, std::int64_t& seconds, long& nanoseconds);

struct SYSTEMTIME {
    WORD wYear = 0;
    WORD wMonth = 0;     // 1 to 12
    WORD wDayOfWeek = 0; // 0 Sunday to 6 Saturday
    WORD wDay = 0;       // 1 to 31
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};

// The wall clock now, in the time zone of the user (TZ and the system's zone files).
void GetLocalTime(SYSTEMTIME* time);

} // namespace win

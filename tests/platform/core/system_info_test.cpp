/*
 * Checks the reported system version, conversion between Unix time and FILETIME, the replaceable
 * local clock, and process exit. FILETIME counts 100-nanosecond units from 1601, so the tests add
 * the fixed distance to 1970.
 */
#include "platform/core/fatal_exit.h"
#include "platform/core/filetime.h"
#include "platform/core/last_error.h"
#include "platform/core/version.h"
#include "platform/testing/local_time.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

TEST(Version, ReportsNt6InThePlainAndTheExtendedRecord) {
    win::OSVERSIONINFOEXA extended;
    // The caller sets the size before the call, since it tells which of the two record layouts was
    // passed. The 12 used below fits neither and must be refused.
    extended.dwOSVersionInfoSize = sizeof extended;
    ASSERT_TRUE(win::GetVersionExA(&extended));
    EXPECT_EQ(extended.dwMajorVersion, 6u);
    EXPECT_EQ(extended.dwPlatformId, win::VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(extended.wProductType, win::VER_NT_WORKSTATION);

    win::OSVERSIONINFOA plain;
    plain.dwOSVersionInfoSize = sizeof plain;
    ASSERT_TRUE(win::GetVersionExA(&plain));
    EXPECT_EQ(plain.dwMajorVersion, 6u);

    win::OSVERSIONINFOA wrong;
    wrong.dwOSVersionInfoSize = 12;
    EXPECT_FALSE(win::GetVersionExA(&wrong));
    EXPECT_EQ(win::GetLastError(), win::ERROR_INSUFFICIENT_BUFFER);
}

TEST(FileTime, ConvertsAcrossTheEpochBothWays) {
    EXPECT_EQ(win::filetime_value(win::filetime_from_unix(0, 0)), 116444736000000000ull);
    win::FILETIME time = win::filetime_from_unix(1700000000, 123456789);
    // 1700000000 seconds times 10000000 units gives the second term; 123456789 / 100 rounds down
    // to 1234567 units.
    EXPECT_EQ(win::filetime_value(time), 116444736000000000ull + 17000000000000000ull + 1234567);
    EXPECT_EQ(time.dwHighDateTime, static_cast<win::DWORD>(win::filetime_value(time) >> 32));

    std::int64_t seconds = 0;
    long nanoseconds = 0;
    win::unix_from_filetime(time, seconds, nanoseconds);
    EXPECT_EQ(seconds, 1700000000);
    EXPECT_EQ(nanoseconds, 123456700); // 100-nanosecond units

    // Five units before 1970 is -500 nanoseconds. Seconds round down to -1 so that the nanoseconds
    // stay positive: 1000000000 - 500 = 999999500.
    win::unix_from_filetime(win::make_filetime(116444736000000000ull - 5), seconds, nanoseconds);
    EXPECT_EQ(seconds, -1);
    EXPECT_EQ(nanoseconds, 999999500);
    // This lies before 1601, which an unsigned count cannot express, so the result stops at 0.
    EXPECT_EQ(win::filetime_value(win::filetime_from_unix(-20000000000, 0)), 0u);
}

TEST(LocalTime, ASetTimeStandsInForTheWallClockUntilCleared) {
    win::SYSTEMTIME set;
    set.wYear = 2001;
    set.wMonth = 2;
    set.wDay = 3;
    set.wHour = 20;
    set.wMinute = 0;
    win::testing::set_local_time(set);
    win::SYSTEMTIME read;
    win::GetLocalTime(&read);
    EXPECT_EQ(read.wYear, 2001);
    EXPECT_EQ(read.wHour, 20);
    EXPECT_EQ(read.wMinute, 0);
    // The set time is shared state; left in place, it would also reach later callers of
    // GetLocalTime.
    win::testing::clear_local_time();
    win::GetLocalTime(&read);
    EXPECT_GE(read.wYear, 2024) << "the real clock again";
    EXPECT_LT(read.wHour, 24);
}

TEST(FatalExitDeathTest, EndsTheProcessWithTheCodeAfterFlushing) {
    // The statement runs in a child process, so the changed stderr buffering does not touch the
    // test runner. With full buffering the short text stays in memory, and the parent sees it only
    // if the exit path flushes. The buffer is static because the stream still uses it during exit.
    EXPECT_EXIT(
        {
            static char buffer[4096];
            std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
            std::fputs("flushed before exit", stderr);
            plat::fatal_exit(0);
        },
        ::testing::ExitedWithCode(0), "flushed before exit");
    EXPECT_EXIT(plat::fatal_exit(3), ::testing::ExitedWithCode(3), "");
}

} // namespace

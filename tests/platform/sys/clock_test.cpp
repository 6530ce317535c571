/*
 * Tests the time functions under both backends. With the headless one, time is a virtual
 * nanosecond count that main-thread waits and explicit test calls move, so exact values can be
 * compared; with the SDL one it follows the machine's monotonic clock, so only bounds are checked.
 * The clock and the chosen backend are shared by the process, so tests measure from a start value
 * or put the state back.
 */
#include "support/blocked_thread.h"
#include "platform/backend/backend.h"
#include "platform/sys/clock.h"
#include "platform/sys/virtual_clock.h"
#include "platform/win32/message_queue.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

win::LONGLONG counter_() {
    win::LARGE_INTEGER value{};
    EXPECT_TRUE(win::QueryPerformanceCounter(&value));
    return value.QuadPart;
}

TEST(HeadlessClock, MovesOnlyWhenTheMainThreadWaitsOrATestAdvancesIt) {
    ASSERT_EQ(&win::backend(), &win::headless_backend());
    win::LARGE_INTEGER frequency{};
    ASSERT_TRUE(win::QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 1'000'000'000);

    win::LONGLONG start = counter_();
    win::DWORD ticks = win::GetTickCount();
    // Real time passes; the virtual clock stands.
    const win::ULONGLONG real = win::monotonic_nanoseconds();
    while (win::monotonic_nanoseconds() - real < 5'000'000)
        std::this_thread::yield();
    EXPECT_EQ(counter_(), start);
    EXPECT_EQ(win::GetTickCount(), ticks);

    win::Sleep(25);
    // One count is one nanosecond, so 25 ms add 25,000,000 counts.
    EXPECT_EQ(counter_(), start + 25'000'000);
    EXPECT_EQ(win::GetTickCount(), ticks + 25);

    win::headless::advance_virtual_time(1500);
    EXPECT_EQ(counter_(), start + 25'001'500);

    win::MSG msg;
    EXPECT_FALSE(win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_REMOVE));
    // Peeking at an empty queue moves the clock by 1 ms, from 25,001,500 to 26,001,500 past the
    // start; a loop that only polls thus still sees time pass.
    EXPECT_EQ(counter_(), start + 26'001'500);
}

TEST(HeadlessClock, TickCountWrapsAtThirtyTwoBits) {
    const win::ULONGLONG wrap_ns = 0x1'0000'0000ull * 1'000'000ull;
    // Two milliseconds before 2^32 the tick count is 0xFFFFFFFE; five more pass zero and end at 3.
    win::headless::set_virtual_time(wrap_ns - 2'000'000);
    EXPECT_EQ(win::GetTickCount(), 0xFFFFFFFEu);
    win::Sleep(5);
    EXPECT_EQ(win::GetTickCount(), 3u);
    win::headless::set_virtual_time(win::headless::k_virtual_clock_start_ns);
}

TEST(HeadlessClock, WorkerSleepWakesWhenTheMainThreadAdvancesTime) {
    std::atomic<bool> woke{false};
    std::atomic<pid_t> worker_id{0};
    const win::ULONGLONG before = win::headless::virtual_time_ns();
    std::thread worker([&] {
        worker_id = lumo_test::current_thread_id();
        win::Sleep(60'000); // a minute of real time at most
        woke = true;
    });
    // The worker's sleep must not move the clock by itself.
    EXPECT_TRUE(lumo_test::wait_until_blocked(worker_id));
    EXPECT_FALSE(woke.load());
    EXPECT_EQ(win::headless::virtual_time_ns(), before);
    // The main thread's sleep moves virtual time by the full minute at once, which reaches the
    // worker's deadline and lets join return.
    win::Sleep(60'000);
    worker.join();
    EXPECT_TRUE(woke.load());
}

TEST(RealClock, FollowsTheMonotonicClock) {
    win::use_backend(&win::sdl_backend());
    // Read before the first counter value, and read again after the last one, so this span
    // encloses the measured one and gives a true upper bound.
    const win::ULONGLONG real_start = win::monotonic_nanoseconds();
    win::LONGLONG start = counter_();
    win::Sleep(20);
    win::LONGLONG passed = counter_() - start;
    const win::ULONGLONG real_passed = win::monotonic_nanoseconds() - real_start;
    win::use_backend(nullptr);
    // Nanoseconds of the machine's clock: at least the sleep, at most what that clock saw.
    EXPECT_GE(passed, 20'000'000);
    EXPECT_LE(static_cast<win::ULONGLONG>(passed), real_passed);
}

} // namespace

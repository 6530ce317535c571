/*
 * Steps a stopwatch along the virtual clock by hand and checks its readings, its pauses and its
 * offsets.
 */
#include "zorva/profile/Stopwatch.h"

#include "platform/sys/virtual_clock.h"

#include <gtest/gtest.h>

namespace {

using win::headless::advance_virtual_time;

constexpr unsigned long long k_ms = 1'000'000; // virtual clock nanoseconds

TEST(StopwatchTest, MillisecondsAreWholeTicksDividedDown) {
    ASSERT_EQ(zorva::Stopwatch::frequency(), 1'000'000'000u);
    zorva::Stopwatch watch;
    advance_virtual_time(2 * k_ms - 1);
    EXPECT_EQ(watch.elapsed_ticks(), 2 * k_ms - 1);
    // 1,999,999 ticks are one short of 2 ms; a rounded reading would give 2.
    EXPECT_EQ(watch.elapsed_ms(), 1u);
    advance_virtual_time(1);
    EXPECT_EQ(watch.elapsed_ms(), 2u);
}

TEST(StopwatchTest, PausedReadingIsFrozenAndGoesOnFromThereAfterResume) {
    zorva::Stopwatch watch;
    advance_virtual_time(5 * k_ms);
    watch.pause();
    watch.pause(); // a second pause must not take a new reading
    advance_virtual_time(100 * k_ms);
    EXPECT_TRUE(watch.is_paused());
    EXPECT_EQ(watch.elapsed_ms(), 5u);
    watch.resume();
    advance_virtual_time(3 * k_ms);
    // 5 ms before the pause plus 3 after it; the 100 ms in between are dropped.
    EXPECT_EQ(watch.elapsed_ms(), 8u);
}

TEST(StopwatchTest, OffsetsShiftTheReading) {
    // The constructor moves the start, so a negative offset reads as time already passed, while
    // restart takes the elapsed reading itself.
    zorva::Stopwatch ahead(-static_cast<long long>(7 * k_ms));
    EXPECT_EQ(ahead.elapsed_ms(), 7u);
    ahead.restart(4 * k_ms);
    EXPECT_EQ(ahead.elapsed_ms(), 4u);
    // Restarting keeps a paused watch paused, reading the offset.
    ahead.pause();
    ahead.restart(9 * k_ms);
    advance_virtual_time(50 * k_ms);
    EXPECT_TRUE(ahead.is_paused());
    EXPECT_EQ(ahead.elapsed_ms(), 9u);
}

} // namespace

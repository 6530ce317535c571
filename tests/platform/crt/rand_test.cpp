/*
 * Checks the random generator against known values, its range, its separate state per thread and
 * the pinned seed. Each check seeds first, because a draw depends on the last seed and the draws
 * since.
 */
#include "platform/crt/stdlib.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(Rand, FollowsTheWindowsSequenceAndStaysIn15Bits) {
    win::srand(1);
    // The first values of the Windows C library after srand(1).
    EXPECT_EQ(win::rand(), 41);
    EXPECT_EQ(win::rand(), 18467);
    EXPECT_EQ(win::rand(), 6334);
    win::srand(12345);
    for (int i = 0; i < 1000; ++i) {
        int value = win::rand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
    }
}

TEST(Rand, EachThreadHasItsOwnState) {
    win::srand(7);
    int here = win::rand();
    // Outside the range of rand, so it cannot equal a drawn value if the thread stores nothing.
    int there = -1;
    std::thread([&] {
        win::srand(7);
        there = win::rand();
    }).join();
    EXPECT_EQ(here, there);
    win::srand(1);
    int first = win::rand();
    std::thread([] {
        win::srand(99);
        win::rand();
    }).join();
    win::srand(1);
    EXPECT_EQ(win::rand(), first);
}

TEST(Rand, APinnedSeedOverridesEverySeedOnEveryThreadUntilUnpinned) {
    win::srand(5);
    // Taken before pinning, as the reference for each pinned draw.
    const int seeded_with_5 = win::rand();
    win::srand(1);
    win::pin_random_seed(5u);
    EXPECT_EQ(win::rand(), seeded_with_5) << "pinning seeds the calling thread";
    win::srand(12345);
    EXPECT_EQ(win::rand(), seeded_with_5) << "a clock seed is ignored while pinned";
    int there = -1;
    std::thread([&] {
        win::srand(99);
        there = win::rand();
    }).join();
    EXPECT_EQ(there, seeded_with_5);
    // The pin reaches across threads and would outlast this test, so it must be lifted here.
    win::pin_random_seed(std::nullopt);
    win::srand(1);
    EXPECT_EQ(win::rand(), 41) << "unpinned, srand takes its value again";
}

} // namespace

/*
 * Checks that a critical section can be entered repeatedly by its owner, yet stays closed to other
 * threads until every entry has been left.
 */
#include "platform/sys/critical_section.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads) {
    win::CRITICAL_SECTION section;
    win::InitializeCriticalSection(&section);
    win::EnterCriticalSection(&section);
    win::EnterCriticalSection(&section);
    std::atomic<bool> other_got_it{true};
    // The attempt needs its own thread, since the owner would simply enter again. The flag starts
    // as true, so false proves the refusal.
    std::thread([&] { other_got_it = win::TryEnterCriticalSection(&section) != 0; }).join();
    EXPECT_FALSE(other_got_it.load());
    win::LeaveCriticalSection(&section);
    win::LeaveCriticalSection(&section);
    std::thread([&] {
        other_got_it = win::TryEnterCriticalSection(&section) != 0;
        if (other_got_it)
            win::LeaveCriticalSection(&section);
    }).join();
    EXPECT_TRUE(other_got_it.load());
    win::DeleteCriticalSection(&section);
}

} // namespace

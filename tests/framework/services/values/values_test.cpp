/*
 * Covers three small value types: a ratio reduced to lowest terms, a random number generator
 * compared with the standard library's, and a lock that its holder may enter again. The lock test
 * needs a second thread and waits until that thread is really blocked before it looks at the
 * result.
 */
#include "support/blocked_thread.h"
#include "framework/services/values/CriticalSection.h"
#include "framework/services/values/MersenneTwister.h"
#include "framework/services/values/Ratio.h"

#include <atomic>
#include <gtest/gtest.h>
#include <random>
#include <thread>

namespace {

TEST(Ratio, ReducesByTheGreatestCommonDivisor) {
    Lumo::Ratio ratio;
    EXPECT_EQ(ratio.m_numerator, 1);
    EXPECT_EQ(ratio.m_denominator, 1);
    // The greatest common divisor of 1024 and 768 is 256, which leaves 4 : 3. For 0 and 5 it is 5,
    // so a zero numerator reduces to 0 : 1.
    ratio.set(1024, 768);
    EXPECT_EQ(ratio.m_numerator, 4);
    EXPECT_EQ(ratio.m_denominator, 3);
    ratio.set(0, 0); // no divisor: 1 : 1 rather than a division by zero
    EXPECT_EQ(ratio.m_numerator, 1);
    EXPECT_EQ(ratio.m_denominator, 1);
    ratio.set(0, 5);
    EXPECT_EQ(ratio.m_numerator, 0);
    EXPECT_EQ(ratio.m_denominator, 1);
}

TEST(MersenneTwister, IsTheStandardSequenceAndZeroSeedsAs4357) {
    Lumo::MersenneTwister ours(5489);
    std::mt19937 reference(5489);
    // The generator keeps 624 words of state, so 2000 draws make it renew them several times.
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(ours.next(), reference()) << i;

    Lumo::MersenneTwister zero(0);
    std::mt19937 seeded(4357);
    EXPECT_EQ(zero.next(), seeded());

    // Seeding the shared generator with 0 and with 4357 must give the same first number, as for an
    // object of one's own.
    Lumo::seed_random(0);
    std::uint32_t first = Lumo::shared_random().next();
    Lumo::seed_random(4357);
    EXPECT_EQ(Lumo::shared_random().next(), first);
}

TEST(CriticalSection, HolderEntersAgainAndOthersWait) {
    Lumo::CriticalSection section;
    std::atomic<bool> other_inside{false};
    std::atomic<pid_t> other_id{0};
    std::thread other;
    {
        Lumo::CriticalSectionLock outer(section);
        Lumo::CriticalSectionLock inner(section);
        other = std::thread([&] {
            other_id = lumo_test::current_thread_id();
            Lumo::CriticalSectionLock lock(section);
            other_inside = true;
        });
        // Without this wait, other_inside could be false merely because the thread had not run
        // yet.
        EXPECT_TRUE(lumo_test::wait_until_blocked(other_id));
        EXPECT_FALSE(other_inside);
    }
    // The join stands after the block because the other thread can finish only once both locks are
    // released. Inside the block it would wait for ever.
    other.join();
    EXPECT_TRUE(other_inside);
}

} // namespace

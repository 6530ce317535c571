/*
 * Runs processor detection and tick counting on a fake machine whose readings each test sets, then
 * on the real counter on x86-64. The detection table hands its sources straight to CpuInfo, while
 * the tick functions, and TickTimer through them, use the process-wide sources that
 * ScopedTickSources swaps in for one block. The machine is set up before that swap, because
 * detection and measurement happen during it. Ticks come from the time-stamp counter if it is
 * usable, else from the performance counter, else from the millisecond count.
 */
#include "zorva/profile/CpuInfo.h"
#include "zorva/profile/TickTimer.h"

#include "platform/backend/backend.h"
#include "platform/sys/clock.h"
#include "platform/sys/processor.h"
#include "platform/sys/thread.h"

#include "zorva/profile/fake_machine.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

using zorva::CpuInfo;
using zorva::testing::FakeMachine;
using zorva::testing::ScopedTickSources;

struct DetectionCase {
    const char* name;
    void (*configure)(FakeMachine&);
    // A negative value means the calling thread as it is, without a pin.
    int processor;
    // With 3 the frequency is measured; with 1 it is not and stays 0.
    int flags;
    bool usable;
    // 30'000'000 is a measured value: 30 stamps per count times 1'000'000 counts a second.
    // 100000000 is reported when no measurement could be made, and 0 when none was tried.
    std::uint64_t frequency;
    bool table;
    // Leaf 0 counts too, so a highest leaf of 1 makes two.
    std::size_t standard_leaves;
    std::size_t extended_leaves;
};

TEST(CpuInfo, DetectionAndMeasurement) {
    const DetectionCase cases[] = {
        {"no counter", [](FakeMachine&) {}, 0, 3, false, 100000000, true, 2, 0},
        {"counter measured",
         [](FakeMachine& m) {
             m.counter_bit = true;
             // The measurement needs a performance counter that moves between reads; with a step
             // of 0 it settles for 100000000.
             m.counter_step = 1;
         },
         0, 3, true, 30'000'000, true, 2, 0},
        {"counter instruction faults",
         [](FakeMachine& m) {
             m.counter_bit = true;
             m.counter_faults = true;
             m.counter_step = 1;
         },
         0, 3, false, 100000000, true, 2, 0},
        {"failed pin",
         [](FakeMachine& m) {
             m.counter_bit = true;
             m.counter_step = 1;
             // When a processor is asked for, a failed pin ends detection: no table, no frequency
             // and no usable counter.
             m.pin_succeeds = false;
         },
         0, 3, false, 0, false, 0, 0},
        {"calling thread needs no pin",
         [](FakeMachine& m) {
             m.counter_bit = true;
             m.counter_step = 1;
             m.pin_succeeds = false;
         },
         -1, 3, true, 30'000'000, true, 2, 0},
        {"no identification",
         [](FakeMachine& m) {
             m.identification = false;
             m.counter_bit = true;
         },
         0, 3, false, 100000000, false, 0, 0},
        {"performance counter stands still", [](FakeMachine& m) { m.counter_bit = true; }, 0, 3,
         true, 100000000, true, 2, 0},
        {"no performance counter",
         [](FakeMachine& m) {
             m.counter_bit = true;
             m.has_performance_counter = false;
         },
         0, 3, true, 100000000, true, 2, 0},
        {"identification only",
         [](FakeMachine& m) {
             m.counter_bit = true;
             m.counter_step = 1;
         },
         0, 1, true, 0, true, 2, 0},
        {"extended leaves",
         [](FakeMachine& m) {
             m.highest_standard = 4;
             m.extended_top = 0x80000004u;
         },
         0, 3, false, 100000000, true, 5, 5},
        {"extended result lacks bit 31", [](FakeMachine& m) { m.extended_top = 0x00000004u; }, 0, 3,
         false, 100000000, true, 2, 0},
        {"extended leaf repeats the highest standard leaf",
         [](FakeMachine& m) {
             m.highest_standard = 3;
             // Leaf 0x80000000 now answers like leaf 3, with 3 * 16 = 48 as its first result, and
             // that must not be taken for a highest extended leaf.
             m.extended_mirrors_standard = true;
         },
         0, 3, false, 100000000, true, 4, 0},
    };
    for (const DetectionCase& row : cases) {
        SCOPED_TRACE(row.name);
        auto machine = std::make_shared<FakeMachine>();
        row.configure(*machine);
        CpuInfo info(row.processor, row.flags, FakeMachine::sources_of(machine));
        EXPECT_EQ(info.counter_usable(), row.usable);
        EXPECT_EQ(info.counter_frequency(), row.frequency);
        ASSERT_EQ(info.identification() != nullptr, row.table);
        if (row.table) {
            EXPECT_EQ(info.identification()->standard.size(), row.standard_leaves);
            EXPECT_EQ(info.identification()->extended.size(), row.extended_leaves);
            EXPECT_EQ(info.identification()->standard[0][0], machine->highest_standard);
        }
        // The fake counts a pin even when it fails, so the failed pin row expects one as well.
        EXPECT_EQ(machine->pins, row.processor < 0 ? 0 : 1);
    }
}

TEST(TickSource, WithoutCounterTicksAreThePerformanceCounter) {
    auto machine = std::make_shared<FakeMachine>();
    machine->frequency = 12'345'678;
    ScopedTickSources fake(machine);
    EXPECT_FALSE(zorva::cpu_info().counter_usable());
    EXPECT_EQ(zorva::cpu_info().counter_frequency(), 100000000u);
    // The tick rate is the performance counter's own, not the 100000000 reported above.
    EXPECT_EQ(zorva::tick_frequency(), 12'345'678u);
    EXPECT_EQ(zorva::current_ticks(), 1000u);
    // Measured on the first processor the process may run on (processor 0 unless it was started
    // without it).
    const win::DWORD_PTR allowed = win::process_affinity_mask();
    // Keeps the lowest set bit alone: for 1100 the complement plus one ends in 0100, and the two
    // share only 0100.
    EXPECT_EQ(machine->pinned_mask, allowed & (~allowed + 1));

    zorva::TickTimer timer;
    timer.start();
    machine->counter += 750;
    EXPECT_EQ(timer.elapsed(), 750u);
}

TEST(TickSource, FallsBackToMillisecondsAndToTheMeasuredCounter) {
    {
        auto machine = std::make_shared<FakeMachine>();
        machine->has_performance_counter = false;
        ScopedTickSources fake(machine);
        EXPECT_EQ(zorva::tick_frequency(), 1000u);
        EXPECT_EQ(zorva::current_ticks(), 5000u);
    }
    {
        auto machine = std::make_shared<FakeMachine>();
        machine->counter_bit = true;
        machine->counter_step = 1;
        ScopedTickSources fake(machine);
        // The frequency was measured while the sources were put in place, so stopping the counter
        // now does not bring back the 100000000.
        machine->counter_step = 0;
        EXPECT_TRUE(zorva::cpu_info().counter_usable());
        EXPECT_EQ(zorva::tick_frequency(), 30'000'000u);
        EXPECT_EQ(zorva::current_ticks(), 30u * std::uint64_t(machine->counter));
    }
}

TEST(TickTimer, StartOffsetsAndRestart) {
    auto machine = std::make_shared<FakeMachine>();
    machine->counter = 100;
    ScopedTickSources fake(machine);

    zorva::TickTimer timer;
    timer.restart(250); // more than the current count: the timer starts at 0
    EXPECT_EQ(timer.started_at(), 0u);
    EXPECT_EQ(timer.stored_elapsed(), 250u);
    // Runs from the start at 0 to the count of 100; the stored 250 plays no part.
    EXPECT_EQ(timer.elapsed(), 100u);

    timer.restart(40);
    EXPECT_EQ(timer.started_at(), 60u);
    EXPECT_EQ(timer.elapsed(), 40u);
    timer.restart(0);
    EXPECT_EQ(timer.elapsed(), 0u);

    timer.start(50); // a start in the future reads 0 until it has passed
    EXPECT_EQ(timer.elapsed(), 0u);
    machine->counter += 49;
    EXPECT_EQ(timer.elapsed(), 0u);
    machine->counter += 11;
    // The start was set at 100 + 50 = 150 and the count is now 160.
    EXPECT_EQ(timer.elapsed(), 10u);
    EXPECT_FALSE(timer.stopped());

    timer.start(-30);
    EXPECT_EQ(timer.elapsed(), 30u);
    timer.start(-1'000'000); // further back than the count: from 0
    EXPECT_EQ(timer.started_at(), 0u);
}

#if defined(__x86_64__)
// On the machine's counter the tick count is the counter itself; once the virtual clock is back
// under the layer, the same sources give the performance counter, which follows that clock.
TEST(TickSource, TheMachinesCounterGivesWayToTheVirtualClock) {
    win::use_backend(&win::sdl_backend());
    // Needs the real backend in place first, since detection runs as the sources go in.
    zorva::TickSources previous = zorva::replace_tick_sources(zorva::TickSources::system());
    const bool usable = zorva::cpu_info().counter_usable();
    win::ULONGLONG stamp_before = 0;
    win::ULONGLONG stamp_after = 0;
    // Reading the counter before and after brackets the tick count, so no exact value is needed.
    win::read_time_stamp_counter(&stamp_before);
    const std::uint64_t ticks = zorva::current_ticks();
    win::read_time_stamp_counter(&stamp_after);
    win::use_backend(nullptr);
    win::LARGE_INTEGER count_before{};
    win::LARGE_INTEGER count_after{};
    win::QueryPerformanceCounter(&count_before);
    const std::uint64_t virtual_ticks = zorva::current_ticks();
    win::QueryPerformanceCounter(&count_after);
    // Put back before the skip below, which leaves the test at once.
    zorva::replace_tick_sources(std::move(previous));
    if (!usable)
        GTEST_SKIP() << "no usable time-stamp counter";
    EXPECT_LE(stamp_before, ticks);
    EXPECT_LE(ticks, stamp_after);
    EXPECT_LE(std::uint64_t(count_before.QuadPart), virtual_ticks);
    EXPECT_LE(virtual_ticks, std::uint64_t(count_after.QuadPart));
}

// A loose check of the measurement against the monotonic clock over a longer span.
TEST(TickSource, MeasuredCounterFrequencyMatchesTheClock) {
    win::use_backend(&win::sdl_backend());
    bool close = false;
    std::uint64_t measured = 0;
    double reference = 0;
    // The lowest processor the process may run on, whichever set it was given.
    const int processor = std::countr_zero(win::process_affinity_mask());
    // An attempt can be spoiled when the thread is held up between two readings, so up to five are
    // made and the first within 1% ends the loop.
    for (int attempt = 0; attempt < 5 && !close; ++attempt) {
        CpuInfo info(processor, 3);
        if (!info.counter_usable()) {
            // The skip returns from here, so the backend has to be reset first.
            win::use_backend(nullptr);
            GTEST_SKIP() << "no usable time-stamp counter on processor " << processor;
        }
        measured = info.counter_frequency();
        win::ULONGLONG stamp_start = 0;
        win::ULONGLONG stamp_end = 0;
        const win::ULONGLONG clock_start = win::monotonic_nanoseconds();
        win::read_time_stamp_counter(&stamp_start);
        win::Sleep(100);
        win::read_time_stamp_counter(&stamp_end);
        const win::ULONGLONG clock_end = win::monotonic_nanoseconds();
        // Ticks per second: 300,000,000 ticks in 100,000,000 ns would give 3e9.
        reference = double(stamp_end - stamp_start) * 1e9 / double(clock_end - clock_start);
        close = std::abs(double(measured) - reference) < reference * 0.01;
    }
    win::use_backend(nullptr);
    EXPECT_TRUE(close) << "measured " << measured << ", reference " << reference;
}
#endif

} // namespace

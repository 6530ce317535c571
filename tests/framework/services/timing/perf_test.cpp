/*
 * Replaces the counter, its frequency and the processor's time stamp with hand-moved values, then
 * checks the speed measurement, the named profiling sections, the precision timer and the profiler
 * built on the sections. Section tests first fix the speed at 1e9 ticks a second, which makes the
 * expected report texts exact. Samples go in between a begin and an end, and the report is read
 * afterwards. The clocks, the sections and the nesting counter are shared by the process, so the
 * fixture installs and replaces its clocks around each test.
 */
#include "framework/services/timing/PrecisionTimer.h"
#include "framework/services/timing/Profiler.h"
#include "framework/services/timing/counters.h"
#include "framework/services/timing/perf.h"

#include <gtest/gtest.h>

namespace {

// Clocks the test moves by hand. Each counter read may also step both clocks, so that the
// processor-speed measurement sees time pass.
class FakeClocks : public ::testing::Test {
protected:
    void SetUp() override {
        Lumo::CounterSource source;
        // The steps are added before the value is handed out, so two reads in a row are one full
        // step apart on both clocks.
        source.query_counter = [this](std::int64_t& value) {
            m_counter += m_counter_step;
            m_tsc += m_tsc_per_counter_read;
            value = m_counter;
            return true;
        };
        // A frequency of 0 is reported as a failed query, which is how a test takes the counter
        // away.
        source.query_frequency = [this](std::int64_t& value) {
            value = m_frequency;
            return m_frequency != 0;
        };
        source.read_time_stamp = [this] { return m_tsc; };
        Lumo::set_counter_source(std::move(source));
    }
    // The installed functions hold a pointer to this fixture, so they must be replaced before it
    // is destroyed.
    void TearDown() override { Lumo::set_counter_source({}); }

    // Measures 1e9 time-stamp ticks per second: a millisecond is 1,000,000 ticks.
    void speed_of_one_ghz_() {
        // At 100 counts a second one count is 10 ms. Each read adds one count and 10,000,000
        // ticks, which makes 10,000,000 * 100 = 1e9 ticks a second. The steps go back to 0
        // afterwards so that later reads do not move the clocks behind the test's back.
        m_frequency = 100;
        m_counter_step = 1;
        m_tsc_per_counter_read = 10000000;
        ASSERT_EQ(Lumo::get_cpu_speed(), 1000000000);
        m_counter_step = 0;
        m_tsc_per_counter_read = 0;
    }
    void sample_(const char* name, bool start, std::uint64_t at) {
        // The time stamp is set first because the queued sample takes its time from the fake
        // clock.
        m_tsc = at;
        Lumo::perf_queue_sample(name, start);
    }

    std::int64_t m_counter = 0;
    std::int64_t m_counter_step = 0;
    std::int64_t m_frequency = 1000;
    std::uint64_t m_tsc = 0;
    std::uint64_t m_tsc_per_counter_read = 0;
};

TEST_F(FakeClocks, CpuSpeedIsMeasuredOnceAndOneWithoutACounter) {
    speed_of_one_ghz_();
    // The clocks no longer advance at the measured rate, so the same answer can only come from the
    // stored speed.
    m_tsc_per_counter_read = 5;
    EXPECT_EQ(Lumo::get_cpu_speed(), 1000000000); // cached

    m_frequency = 0;
    // Without forgetting the stored speed, get_cpu_speed would go on giving 1e9. The measurement
    // itself reports 0 for a missing counter, and get_cpu_speed turns that into 1, which can be
    // divided by.
    Lumo::forget_cpu_speed();
    EXPECT_EQ(Lumo::measure_cpu_speed(), 0);
    EXPECT_EQ(Lumo::get_cpu_speed(), 1);
}

// The total runs from 1,000,000 to 11,000,000 ticks, 10 ms. Draw's outer run lasts from 2 to 7 ms
// and its second from 8 to 9, so 5 + 1 = 6 ms or 60 percent. The nested start adds no time but
// counts as a call, giving 3 calls and an average of 2. The report keeps the spelling seen first.
TEST_F(FakeClocks, NestedSectionsFoldCaseAndGiveTheResultsText) {
    speed_of_one_ghz_();
    m_tsc = 1000000;
    Lumo::perf_begin(false);
    EXPECT_TRUE(Lumo::perf_is_on());
    sample_("Draw", true, 2000000);
    sample_("DRAW", true, 3000000); // nested: one run from the outer start to the outer end
    sample_("Update", true, 3500000);
    sample_("Update", false, 4000000);
    sample_("draw", false, 5000000);
    sample_("Draw", false, 7000000);
    sample_("Draw", true, 8000000);
    sample_("Draw", false, 9000000);
    sample_("Never", false, 9500000); // ends a section never started: nothing
    m_tsc = 11000000;
    Lumo::perf_end();
    EXPECT_FALSE(Lumo::perf_is_on());
    EXPECT_EQ(Lumo::perf_results(),
              "Total Time: 10.00\n"
              "Draw (3 calls, %60.00 time): 6.00 (2.00 avg, 5.00 longest)\n"
              "Update (1 calls, %5.00 time): 0.50 (0.50 avg, 0.50 longest)\n");
}

// One sample comes before the begin and one after a begin that leaves profiling off. Neither name
// may appear in the results.
TEST_F(FakeClocks, SamplesOutsideProfilingAreIgnored) {
    speed_of_one_ghz_();
    sample_("Early", true, 1);
    Lumo::perf_begin(true); // measuring the overhead leaves profiling off
    EXPECT_FALSE(Lumo::perf_is_on());
    sample_("Off", true, 2);
    Lumo::perf_end();
    EXPECT_EQ(Lumo::perf_results(), "Total Time: 0.00\n");
}

// Start and end share one time stamp, so the percentage would be 0 divided by 0. The report must
// print 0.00 and still count the call.
TEST_F(FakeClocks, ZeroTotalTimeSharesNothing) {
    speed_of_one_ghz_();
    m_tsc = 500;
    Lumo::perf_begin(false);
    sample_("Same", true, 500);
    sample_("Same", false, 500);
    Lumo::perf_end();
    EXPECT_EQ(Lumo::perf_results(),
              "Total Time: 0.00\nSame (1 calls, %0.00 time): 0.00 (0.00 avg, 0.00 longest)\n");
}

// The default frequency of 1000 makes one count a millisecond, so no speed measurement is needed:
// 5250 - 5000 is 250 and 6500 - 5000 is 1500. A timer that was never started gives 0.
TEST_F(FakeClocks, PrecisionTimerMeasuresInMillisecondsAndFreezesAtStop) {
    Lumo::PrecisionTimer timer;
    EXPECT_EQ(timer.get_duration(), 0);
    m_counter = 5000;
    timer.start();
    m_counter = 5250;
    EXPECT_DOUBLE_EQ(timer.get_duration(), 250);
    m_counter = 6500;
    timer.stop();
    m_counter = 90000;
    m_frequency = 0; // not asked again once stopped
    EXPECT_DOUBLE_EQ(timer.get_duration(), 1500);
    timer.start();
    EXPECT_DOUBLE_EQ(timer.get_duration(), 0); // no frequency: no time to tell
}

// --- The framework profiler over the sections.

TEST_F(FakeClocks, TheProfilerStartsCleanAndStopsWithTheSectionsText) {
    speed_of_one_ghz_();
    m_tsc = 0;
    Lumo::Profiler::start();
    sample_("Early", true, 0);
    sample_("Early", false, 1000000);
    Lumo::Profiler::stop();

    // The time stamp goes back to 0 before the second start, so the total is 10 ms and Draw's 2 ms
    // are 20 percent. A section left over from the first run would add a line for Early.
    m_tsc = 0;
    Lumo::Profiler::start(); // the earlier run's sections are gone
    EXPECT_TRUE(Lumo::Profiler::is_running());
    sample_("Draw", true, 1000000);
    sample_("Draw", false, 3000000);
    m_tsc = 10000000;
    EXPECT_EQ(Lumo::Profiler::stop(),
              "Total Time: 10.00\nDraw (1 calls, %20.00 time): 2.00 (2.00 avg, 2.00 longest)\n");
    EXPECT_FALSE(Lumo::Profiler::is_running());
}

// Passing true leaves a level and false enters one. The counter belongs to the process, so the
// test first asserts that it is 0 and brings it back to 0 at the end, where the second of two
// leaves from level 1 has nothing to take away.
TEST(Profiler, TheNestingCounterNeverGoesBelowZero) {
    ASSERT_EQ(Lumo::Profiler::nesting(), 0);
    Lumo::Profiler::nest(true);
    EXPECT_EQ(Lumo::Profiler::nesting(), 0);
    Lumo::Profiler::nest(false);
    {
        // The guard enters a level when built and leaves it at the end of the block, which takes
        // the counter from 1 to 2 and back.
        Lumo::Profiler::Nesting inner;
        EXPECT_EQ(Lumo::Profiler::nesting(), 2);
    }
    EXPECT_EQ(Lumo::Profiler::nesting(), 1);
    Lumo::Profiler::nest(true);
    Lumo::Profiler::nest(true);
    EXPECT_EQ(Lumo::Profiler::nesting(), 0);
}

} // namespace

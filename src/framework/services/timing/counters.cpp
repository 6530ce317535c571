/*
 * Reads the clocks through replaceable functions: a query asks the matching member of g_source
 * first and turns to the system when that member is empty. The time stamp has one more fallback,
 * query_performance_counter, which may itself be replaced.
 */
#include "framework/services/timing/counters.h"

#include "framework/services/timing/perf.h"

#include "platform/sys/clock.h"
#include "platform/sys/processor.h"

namespace Lumo {

namespace {

CounterSource g_source;

} // namespace

bool query_performance_counter(std::int64_t& value) {
    if (g_source.query_counter)
        return g_source.query_counter(value);
    win::LARGE_INTEGER count;
    // On failure value keeps what the caller put there, so a caller that ignores the result must
    // set it beforehand.
    if (!win::QueryPerformanceCounter(&count))
        return false;
    value = count.QuadPart;
    return true;
}

bool query_performance_frequency(std::int64_t& value) {
    if (g_source.query_frequency)
        return g_source.query_frequency(value);
    win::LARGE_INTEGER frequency;
    if (!win::QueryPerformanceFrequency(&frequency))
        return false;
    value = frequency.QuadPart;
    return true;
}

std::uint64_t read_time_stamp() {
    if (g_source.read_time_stamp)
        return g_source.read_time_stamp();
    // Without a readable time-stamp counter (or on the virtual clock) the performance counter
    // stands in, so every stamp follows one time.
    win::ULONGLONG stamp = 0;
    if (win::read_time_stamp_counter(&stamp))
        return stamp;
    // The query's result is not tested; if the system has no counter, the stamp is this 0.
    std::int64_t count = 0;
    query_performance_counter(count);
    return static_cast<std::uint64_t>(count);
}

void set_counter_source(CounterSource source) {
    g_source = std::move(source);
    forget_cpu_speed();
}

} // namespace Lumo

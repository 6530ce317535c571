/*
 * Supplies counter, frequency and time stamp from an installed source, or from the steady clock
 * and the processor when the source lacks that function. The source is shared without a lock, so
 * it must be installed while no other thread queries it.
 */
#include "framework/services/counters.h"

#include "framework/services/perf.h"

#include <chrono>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace Lumo {

namespace {

CounterSource g_source;

std::int64_t steady_nanoseconds_() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

bool query_performance_counter(std::int64_t& value) {
    if (g_source.query_counter)
        return g_source.query_counter(value);
    value = steady_nanoseconds_();
    return true;
}

bool query_performance_frequency(std::int64_t& value) {
    if (g_source.query_frequency)
        return g_source.query_frequency(value);
    // The built-in counter is in nanoseconds, so its frequency is a billion per second; the two
    // must change together.
    value = 1000000000;
    return true;
}

std::uint64_t read_time_stamp() {
    if (g_source.read_time_stamp)
        return g_source.read_time_stamp();
#if defined(__x86_64__) || defined(__i386__)
    // Counts processor ticks, a different unit from the nanoseconds of query_performance_counter.
    return __rdtsc();
#else
    return static_cast<std::uint64_t>(steady_nanoseconds_());
#endif
}

void set_counter_source(CounterSource source) {
    g_source = std::move(source);
    forget_cpu_speed();
}

} // namespace Lumo

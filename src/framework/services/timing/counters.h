// The clocks the framework's timing reads: the performance counter with its frequency and the
// processor's time-stamp counter. Tests replace them with fakes.
#pragma once

#include <cstdint>
#include <functional>

namespace Lumo {

struct CounterSource {
    std::function<bool(std::int64_t&)> query_counter;   // the performance counter; false: none
    std::function<bool(std::int64_t&)> query_frequency; // its ticks per second; false: none
    std::function<std::uint64_t()> read_time_stamp;     // the processor's time-stamp counter
};

bool query_performance_counter(std::int64_t& value);
bool query_performance_frequency(std::int64_t& value);
std::uint64_t read_time_stamp();

// Replaces the clocks (an empty member keeps the real one) and forgets the measured processor
// speed, which depends on them.
void set_counter_source(CounterSource source);

} // namespace Lumo

// Profiling sections: between perf_begin and perf_end, named sections are timed with the
// processor's time-stamp counter; perf_results gives the text the application shows under
// "Perf Results". Main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace Lumo {

// Time-stamp ticks per second, measured once; at least 1.
std::int64_t get_cpu_speed();
// Ticks during one hundredth of a second of the performance counter, times 100; 0 without a
// performance counter.
std::int64_t measure_cpu_speed();
// Makes the next get_cpu_speed measure again (the clocks were replaced).
void forget_cpu_speed();

// Makes the sections' tables (otherwise made at their first use), so that the framework's
// start-up makes them in their place.
void make_perf_sections();

bool perf_is_on();
void perf_begin(bool measure_overhead);
void perf_end();
std::string perf_results();

// Queues the start or end of a named section at the current time stamp while profiling is on.
// The name must stay valid until the end of profiling.
void perf_queue_sample(const char* name, bool is_start);

// Steps of perf_end.
void perf_collate();
void perf_process_sample(const char* name, std::uint64_t stamp, bool is_start);

} // namespace Lumo

// The timing the benchmarks in tools/ share: a body run again and again on the steady clock
// until the time asked for is spent, so each figure is a rate over many runs; and for tools that
// time each run apart (a frame's drawing and presenting), a stopwatch of laps and the median,
// 99th percentile and worst of the laps.
#pragma once

#include <chrono>
#include <functional>
#include <vector>

namespace lumo_tools {

struct TimedRuns {
    long runs = 0;
    double seconds = 0; // elapsed over the counted runs

    double ms_per_run() const { return seconds * 1000.0 / static_cast<double>(runs); }
    double runs_per_second() const { return static_cast<double>(runs) / seconds; }
};

// Runs the body once uncounted (caches warm, derived forms built), then until the seconds pass;
// at least one counted run.
TimedRuns time_runs(double seconds, const std::function<void()>& body);

class Stopwatch {
public:
    // Milliseconds since the last lap (or the start); a new lap begins.
    double lap_ms();

private:
    std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
};

struct Spread {
    double median = 0;
    double p99 = 0; // the 99th percentile: 1 in 100 timings is longer
    double worst = 0;
};

// The median, 99th percentile and worst of some timings; zeros for none.
Spread spread(std::vector<double> timings);

} // namespace lumo_tools

// The timing loop the benchmarks in tools/ share: a body run again and again on the steady clock
// until the time asked for is spent, so each figure is a rate over many runs.
#pragma once

#include <functional>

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

} // namespace lumo_tools

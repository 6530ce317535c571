#include "common/timed_runs.h"

#include <chrono>

namespace lumo_tools {

TimedRuns time_runs(double seconds, const std::function<void()>& body) {
    using Clock = std::chrono::steady_clock;
    body();
    TimedRuns result;
    const Clock::time_point start = Clock::now();
    do {
        body();
        ++result.runs;
        result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } while (result.seconds < seconds);
    return result;
}

} // namespace lumo_tools

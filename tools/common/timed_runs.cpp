/*
 * Measures elapsed time on the steady clock and condenses lists of timings into three figures.
 */
#include "common/timed_runs.h"

#include <algorithm>
#include <chrono>

namespace lumo_tools {

TimedRuns time_runs(double seconds, const std::function<void()>& body) {
    using Clock = std::chrono::steady_clock;
    body();
    TimedRuns result;
    const Clock::time_point start = Clock::now();
    // Testing after the body guarantees one counted run even for zero seconds, so ms_per_run never
    // divides by zero.
    do {
        body();
        ++result.runs;
        result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } while (result.seconds < seconds);
    return result;
}

double Stopwatch::lap_ms() {
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - m_last).count();
    m_last = now;
    return ms;
}

Spread spread(std::vector<double> timings) {
    if (timings.empty())
        return {};
    std::sort(timings.begin(), timings.end());
    // The nearest rank: the smallest timing that at least 99% of them do not exceed.
    const std::size_t rank = (timings.size() * 99 + 99) / 100;
    // Ranks count from 1, hence the - 1: 200 timings give rank 198, index 197. An even count takes
    // the upper middle timing as median.
    return {timings[timings.size() / 2], timings[rank - 1], timings.back()};
}

} // namespace lumo_tools

#include "common/timed_runs.h"

#include <algorithm>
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
    return {timings[timings.size() / 2], timings.back()};
}

} // namespace lumo_tools

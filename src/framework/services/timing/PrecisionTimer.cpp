/*
 * Measures a time span as the difference of two performance counter readings. start takes the
 * first; stop and get_duration take the second through elapsed_ms, but only while the timer runs,
 * so a stopped timer keeps its result.
 */
#include "framework/services/timing/PrecisionTimer.h"

#include "framework/services/timing/counters.h"

namespace Lumo {

void PrecisionTimer::start() {
    m_running = true;
    query_performance_counter(m_start);
}

void PrecisionTimer::stop() {
    if (m_running) {
        elapsed_ms();
        m_running = false;
    }
}

double PrecisionTimer::get_duration() {
    if (m_running)
        elapsed_ms();
    return m_duration;
}

double PrecisionTimer::elapsed_ms() {
    std::int64_t now = 0;
    std::int64_t frequency = 0;
    query_performance_counter(now);
    // Without a counter frequency there is no time to tell: the duration stays 0.
    if (!query_performance_frequency(frequency) || frequency <= 0)
        return m_duration = 0;
    // For example, 5000 ticks at 10000000 per second give 5000000 / 10000000 = 0.5 ms.
    m_duration = static_cast<double>((now - m_start) * 1000) / static_cast<double>(frequency);
    return m_duration;
}

void PrecisionTimer::clear() {
    m_start = 0;
    m_duration = 0;
    m_running = false;
}

} // namespace Lumo

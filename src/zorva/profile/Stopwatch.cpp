/*
 * Measures elapsed time as the current count minus a stored start. Pausing stores that difference,
 * and resuming moves the start so that the reading goes on from it. One cached frequency decides
 * whether the performance counter is asked at all.
 */
#include "zorva/profile/Stopwatch.h"

#include "platform/sys/clock.h"

namespace zorva {

namespace {

// The performance counter's frequency, asked once; 0 when there is no counter.
std::uint64_t counter_frequency_() {
    static const std::uint64_t k_frequency = [] {
        win::LARGE_INTEGER frequency{};
        if (win::QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0)
            return static_cast<std::uint64_t>(frequency.QuadPart);
        return std::uint64_t{0};
    }();
    return k_frequency;
}

} // namespace

Stopwatch::Stopwatch(std::int64_t offset) : m_start(counter() + offset) {}

void Stopwatch::restart(std::uint64_t offset) {
    std::uint64_t now = counter();
    m_start = now > offset ? now - offset : 0;
    // While paused, elapsed_ticks answers this field, so a restart during a pause shows the offset
    // at once.
    m_frozen = offset;
}

void Stopwatch::pause() {
    if (m_paused)
        return;
    m_paused = true;
    m_frozen = counter() - m_start;
}

void Stopwatch::resume() {
    if (!m_paused)
        return;
    m_paused = false;
    // With 300 frozen and the counter at 1000, the start becomes 700, so the pause is not counted.
    m_start = counter() - m_frozen;
}

std::uint64_t Stopwatch::elapsed_ticks() const {
    return m_paused ? m_frozen : counter() - m_start;
}

std::uint64_t Stopwatch::elapsed_ms() const {
    // Multiplying first keeps fractions of a second: 2500 ticks at 10000 per second give 250,
    // where dividing first would give 0.
    return elapsed_ticks() * 1000 / frequency();
}

std::uint64_t Stopwatch::counter() {
    win::LARGE_INTEGER count{};
    if (counter_frequency_() && win::QueryPerformanceCounter(&count))
        return static_cast<std::uint64_t>(count.QuadPart);
    return win::GetTickCount();
}

std::uint64_t Stopwatch::frequency() {
    return counter_frequency_() ? counter_frequency_() : 1000;
}

} // namespace zorva

/*
 * Computes elapsed ticks from a start that each call places relative to a given or freshly read
 * tick count.
 */
#include "zorva/profile/TickTimer.h"

#include "zorva/profile/CpuInfo.h"

namespace zorva {

void TickTimer::start(std::int64_t offset) {
    start_at(current_ticks(), offset);
}

std::uint64_t TickTimer::elapsed() const {
    return elapsed_at(current_ticks());
}

void TickTimer::restart(std::uint64_t elapsed_ticks) {
    restart_at(current_ticks(), elapsed_ticks);
}

// At tick 100, an offset of -30 puts the start at 70 and reads 30; an offset of 30 puts it at 130.
void TickTimer::start_at(std::uint64_t now, std::int64_t offset) {
    if (offset >= 0)
        m_start = now + std::uint64_t(offset);
    else
        m_start = now > std::uint64_t(-offset) ? now - std::uint64_t(-offset) : 0;
    m_stopped = false;
}

std::uint64_t TickTimer::elapsed_at(std::uint64_t now) const {
    // Without the clamp, a start still ahead would wrap the unsigned difference to a huge value.
    return now > m_start ? now - m_start : 0;
}

void TickTimer::restart_at(std::uint64_t now, std::uint64_t elapsed_ticks) {
    m_start = now > elapsed_ticks ? now - elapsed_ticks : 0;
    m_elapsed = elapsed_ticks;
}

} // namespace zorva

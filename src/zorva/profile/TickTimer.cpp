#include "zorva/profile/TickTimer.h"

#include "zorva/profile/CpuInfo.h"

namespace zorva {

void TickTimer::start(std::int64_t offset) {
    const std::uint64_t now = current_ticks();
    if (offset >= 0)
        m_start = now + std::uint64_t(offset);
    else
        m_start = now > std::uint64_t(-offset) ? now - std::uint64_t(-offset) : 0;
    m_stopped = false;
}

std::uint64_t TickTimer::elapsed() const {
    const std::uint64_t now = current_ticks();
    return now > m_start ? now - m_start : 0;
}

void TickTimer::restart(std::uint64_t elapsed_ticks) {
    const std::uint64_t now = current_ticks();
    m_start = now > elapsed_ticks ? now - elapsed_ticks : 0;
    m_elapsed = elapsed_ticks;
}

} // namespace zorva

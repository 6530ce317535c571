// A stopwatch in ticks of the process's tick source (CpuInfo.h); the profiler's scopes time
// themselves with it, and tick_frequency turns its ticks into seconds.
#pragma once

#include <cstdint>

namespace zorva {

class TickTimer {
public:
    // Starts at the current tick count plus the offset; a negative offset makes the timer read
    // as if it had run that long.
    void start(std::int64_t offset = 0);
    // Ticks since the start; 0 while a positive start offset has not passed yet.
    std::uint64_t elapsed() const;
    // Makes the timer read the given ticks now (0: count from now) and stores them.
    void restart(std::uint64_t elapsed_ticks);

    // The same against a tick count the caller has read, so that one reading can end one
    // measurement and begin the next (the profiler's scopes, four readings each).
    void start_at(std::uint64_t now, std::int64_t offset = 0);
    std::uint64_t elapsed_at(std::uint64_t now) const;
    void restart_at(std::uint64_t now, std::uint64_t elapsed_ticks);

    std::uint64_t started_at() const { return m_start; }
    std::uint64_t stored_elapsed() const { return m_elapsed; }
    bool stopped() const { return m_stopped; }

private:
    std::uint64_t m_start = 0;   // tick count the timer counts from
    std::uint64_t m_elapsed = 0; // readers take it instead of the clock while stopped
    bool m_stopped = false;
};

} // namespace zorva

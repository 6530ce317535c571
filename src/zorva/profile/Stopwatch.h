// A stopwatch over the performance counter (the millisecond tick count where there is none):
// the application's tick, its activity measure and the frame-rate meter run on it.
#pragma once

#include <cstdint>

namespace zorva {

class Stopwatch {
public:
    // Running; reads the offset less than the time since construction.
    explicit Stopwatch(std::int64_t offset = 0);

    // Reads the offset from now on (the start is clamped to the counter's zero); the paused flag
    // stays as it was.
    void restart(std::uint64_t offset = 0);
    bool is_paused() const { return m_paused; }
    // Freezes the elapsed reading; nothing when already paused.
    void pause();
    // Goes on from the frozen reading; nothing when running.
    void resume();

    std::uint64_t elapsed_ticks() const;
    // Elapsed ticks x 1000 / frequency, by integer division.
    std::uint64_t elapsed_ms() const;

    // The performance counter, else the millisecond tick count.
    static std::uint64_t counter();
    // Ticks per second: the performance-counter frequency (asked once), else 1000.
    static std::uint64_t frequency();

private:
    std::uint64_t m_start;      // counter reading the elapsed time counts from
    std::uint64_t m_frozen = 0; // the elapsed reading while paused, or the restart offset
    bool m_paused = false;
};

} // namespace zorva

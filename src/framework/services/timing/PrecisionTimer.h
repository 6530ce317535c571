// A stopwatch on the performance counter; the application base times its frame-rate display with
// one. Not shared between threads.
#pragma once

#include <cstdint>

namespace Lumo {

class PrecisionTimer {
public:
    void start();
    void stop();
    // Milliseconds from the start to now while running, else to the stop.
    double get_duration();
    // Updates the duration from the counter and answers it.
    double elapsed_ms();
    // Stopped, with no time measured.
    void clear();

private:
    std::int64_t m_start = 0; // counter value at the last start
    double m_duration = 0;    // milliseconds from the start to the last update
    bool m_running = false;
};

} // namespace Lumo

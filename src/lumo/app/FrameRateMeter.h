// Frames per second and the longest frame of the last two seconds, measured once per tick of the
// application; the game's debug overlay shows them.
#pragma once

#include "zorva/profile/Stopwatch.h"

#include <cstdint>

namespace zorva::lumo {

class FrameRateMeter {
public:
    FrameRateMeter();

    // Takes the frame that just ended (the frame stopwatch's reading) into the figures; the
    // caller then restarts the frame stopwatch.
    void update();
    void restart_frame() { m_frame.restart(0); }

    float fps() const { return m_fps; }
    // 1 / the longest frame of the current two-second window, in seconds.
    float min_fps() const;

private:
    Stopwatch m_frame;                         // one frame: restarted after every tick
    float m_fps = 0;                           // over the last interval of more than 0.5 s
    std::uint64_t m_frames = 0;                // counted since the last fps computation
    std::uint64_t m_shortest = 10000000000000; // counter ticks, in the current window
    std::uint64_t m_longest = 0;               // counter ticks, in the current window
    std::uint64_t m_half_second;               // counter ticks
    std::uint64_t m_two_seconds;               // counter ticks
    Stopwatch m_interval;                      // since the last fps computation
    Stopwatch m_window;                        // since the shortest and longest were reset
};

} // namespace zorva::lumo

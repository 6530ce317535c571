/*
 * Turns stopwatch readings, all compared in raw counter ticks, into a frame rate averaged over
 * intervals of just over half a second and a worst-frame rate over a window of about two seconds.
 */
#include "lumo/app/FrameRateMeter.h"

#include <algorithm>

namespace zorva::lumo {

FrameRateMeter::FrameRateMeter()
    : m_half_second(Stopwatch::frequency() / 2), m_two_seconds(Stopwatch::frequency() * 2) {}

void FrameRateMeter::update() {
    const std::uint64_t frame = m_frame.elapsed_ticks();
    if (m_window.elapsed_ticks() <= m_two_seconds) {
        m_shortest = std::min(m_shortest, frame);
        m_longest = std::max(m_longest, frame);
    } else {
        // The frame that finds the window expired seeds the next one, so earlier extremes drop out
        // at once.
        m_shortest = m_longest = frame;
        m_window.restart(0);
    }
    ++m_frames;
    if (m_interval.elapsed_ticks() > m_half_second) {
        const std::uint64_t ms = m_interval.elapsed_ms();
        // For example, 31 frames in 510 ms give 31000 / 510, about 60.8.
        m_fps = ms ? static_cast<float>(m_frames * 1000) / static_cast<float>(ms) : 0.0f;
        m_frames = 0;
        m_interval.restart(0);
    }
}

float FrameRateMeter::min_fps() const {
    // No frame measured yet, or one shorter than a counter tick: no figure rather than infinity.
    if (!m_longest)
        return 0.0f;
    return 1.0f / (static_cast<float>(m_longest) / static_cast<float>(Stopwatch::frequency()));
}

} // namespace zorva::lumo

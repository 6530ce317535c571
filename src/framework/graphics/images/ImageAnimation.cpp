/*
 * Turns an image strip's raw timing settings into a finished schedule: the number of frames in one
 * pass, the delay of each where per-frame delays are in use, and the length of the pass. A
 * ping-pong strip first gets a frame map, and the later steps then count its frames, not its cels.
 */
#include "framework/graphics/images/ImageAnimation.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace Lumo {

namespace {

void set_delay(std::vector<std::int32_t>& delays, std::int32_t frame, std::int32_t delay) {
    const auto index = static_cast<std::size_t>(frame);
    if (index >= delays.size())
        delays.resize(index + 1, 0);
    delays[index] = delay;
}

// Delays come from manifests: a pass longer than 32 bits can count is held at the limit.
std::int32_t held_total(std::int64_t total) {
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

void ImageAnimation::set_up(std::int32_t cel_count, std::int32_t begin_delay,
                            std::int32_t end_delay) {
    m_cel_count = cel_count > 0 ? cel_count : 1;
    if (m_frame_delay <= 0)
        m_frame_delay = 1;
    // The end cels are not repeated on the way back: 4 cels give 0, 1, 2, 3, 2, 1, so 6 frames.
    if (m_type == k_ping_pong && m_cel_count > 1) {
        m_frame_map.clear();
        for (std::int32_t i = 0; i < m_cel_count; ++i)
            m_frame_map.push_back(i);
        for (std::int32_t i = m_cel_count - 2; i >= 1; --i)
            m_frame_map.push_back(i);
    }
    if (!m_frame_map.empty())
        m_cel_count = static_cast<std::int32_t>(m_frame_map.size());
    if (begin_delay > 0)
        set_delay(m_per_frame_delays, 0, begin_delay);
    // Needs the final frame count; with a single frame it replaces the begin delay.
    if (end_delay > 0)
        set_delay(m_per_frame_delays, m_cel_count - 1, end_delay);
    const auto count = static_cast<std::size_t>(m_cel_count);
    if (m_per_frame_delays.empty()) {
        m_total_time = held_total(std::int64_t(m_frame_delay) * m_cel_count);
    } else {
        m_per_frame_delays.resize(count, 0);
        std::int64_t total = 0;
        // Gaps left at 0 take the common delay: 10 for five frames and 50 on the sixth total 100.
        for (std::int32_t& delay : m_per_frame_delays) {
            if (delay < 1)
                delay = m_frame_delay;
            total += delay;
        }
        m_total_time = held_total(total);
    }
    if (!m_frame_map.empty())
        m_frame_map.resize(count);
}

} // namespace Lumo

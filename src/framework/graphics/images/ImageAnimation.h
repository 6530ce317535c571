// Cel timing of an image strip: which cel each frame shows and for how long. Filled by the
// resource manager from the image's resource attributes, owned and deep-copied by its image.
#pragma once

#include <cstdint>
#include <vector>

namespace Lumo {

class ImageAnimation {
public:
    enum Type : std::int32_t { k_none = 0, k_once = 1, k_ping_pong = 2, k_loop = 3 };

    // Completes the frame tables after type, frame delay, per-frame delays and frame map are set.
    void set_up(std::int32_t cel_count, std::int32_t begin_delay, std::int32_t end_delay);

    std::int32_t m_type = k_none;
    std::int32_t m_frame_delay = 1; // time of a frame without a per-frame delay
    std::int32_t m_cel_count = 1;   // number of frames
    std::vector<std::int32_t> m_per_frame_delays;
    std::vector<std::int32_t> m_frame_map; // cel index of each frame
    std::int32_t m_total_time = 0;         // length of one pass
};

} // namespace Lumo

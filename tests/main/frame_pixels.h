// Pixels of a presented frame as the replay tests look at them: a channel's steps of leeway for
// the path's rounding, and a picture's pixel under the tutor's black at an alpha.
#pragma once

#include "platform/ddraw/desktop.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace main_test {

inline std::uint32_t pixel(const win::PresentedFrame& frame, int x, int y) {
    return frame.pixels[static_cast<std::size_t>(y * frame.width + x)];
}

inline int channel(std::uint32_t pixel, int shift) {
    return static_cast<int>((pixel >> shift) & 0xFF);
}

// Each channel of the shown pixel within a few steps of the expected one.
inline bool near(std::uint32_t shown, std::uint32_t expected) {
    for (int shift : {0, 8, 16})
        if (std::abs(channel(shown, shift) - channel(expected, shift)) > 6)
            return false;
    return true;
}

// The pixel under black at the alpha.
inline std::uint32_t dimmed(std::uint32_t pixel, int alpha) {
    std::uint32_t out = 0;
    for (int shift : {0, 8, 16})
        out |= static_cast<std::uint32_t>(channel(pixel, shift) * (255 - alpha) / 255) << shift;
    return out;
}

} // namespace main_test

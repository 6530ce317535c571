// How far two 0x..RRGGBB pixels of a presented frame lie apart, ignoring alpha: the largest
// difference of the three colour channels.
#pragma once

#include <algorithm>
#include <cstdint>

namespace lumo_tools {

inline int channel_distance(std::uint32_t a, std::uint32_t b) {
    int largest = 0;
    for (int shift : {0, 8, 16}) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        largest = std::max(largest, d < 0 ? -d : d);
    }
    return largest;
}

} // namespace lumo_tools

// Our module music decoder for "bass.dll": 4-channel tracker modules ("M.K." and its kin: 31
// samples, an order list of up to 128 patterns of 64 rows). The whole song is rendered once to
// 44100 Hz stereo 16-bit, keeping where each order starts so a channel can be moved to an order.
#pragma once

#include "platform/core/types.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace win::audio {

struct DecodedModule {
    std::vector<BYTE> bytes; // 44100 Hz stereo 16-bit
    // The orders in the sequence they were played: (first frame, order position).
    std::vector<std::pair<std::size_t, int>> order_timeline;
    int order_count = 0; // entries of the order list

    // The first frame of an order position, or false when the song never reaches it.
    bool order_start(int order, std::size_t& frame) const;
    // The order position playing at a frame.
    int order_at(std::size_t frame) const;
};

// Notes with their sample and period, effects C (volume), F (speed and tempo), B (position
// jump) and D (pattern break); the song ends at the end of its order list or when a jump comes
// back to an order already played. False for anything that is not such a module.
bool decode_tracker_module(const BYTE* data, std::size_t size, DecodedModule& out);

} // namespace win::audio

// What a progress knows of one level: whether it is complete, the next level action to run,
// and the score and time earned in it. The progress kinds keep one per level in tables shaped
// like their campaigns.
#pragma once

#include <cstdint>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace zorva::game::core {

// The score a level or a campaign starts from while "debug/@score_initial_infinity" is set.
inline constexpr std::int32_t k_score_infinity = 1000000000;
// Whether "debug/@score_initial_infinity" is set: every score then starts at k_score_infinity.
bool score_initial_infinity();

struct LevelInfo {
    // Incomplete at action 0; the score starts at 1000000000 with "debug/@score_initial_infinity".
    LevelInfo();

    bool operator==(const LevelInfo&) const = default;

    // Version byte 0, complete, score, time, then the action index.
    void write(io::OStream& stream) const;
    // The version byte is read and not checked.
    void read(io::IStream& stream);

    bool complete = false;          // the level's last action is done
    std::int32_t action_index_ = 0; // the next level action to run
    std::int32_t score = 0;         // earned in this level
    float time = 0.0f;              // seconds played in this level
};

} // namespace zorva::game::core

// The statistics records that the session and each campaign player keep about plays: one
// record of twelve entries with a count, a score and a game time, and a map of records by key.
// Plain values; the session saves its part in "saves\stats.dat", a player with the profiles.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace zorva::game::core {

struct StatsEntry {
    std::int32_t value = 0;
    std::array<std::int32_t, 3> triple{};
    std::string text;

    bool operator==(const StatsEntry&) const = default;
};

struct StatsRecord {
    static constexpr std::size_t k_entries = 12;

    void reset() { *this = StatsRecord(); }
    // Set by the level screen after a reset, when a level game is created.
    void set_score(std::int32_t score_) { score = score_; }
    void set_game_time(float game_time_) { game_time = game_time_; }

    bool operator==(const StatsRecord&) const = default;

    std::uint8_t flag = 0;
    std::array<StatsEntry, k_entries> entries{};
    std::int32_t count = 0;
    std::int32_t score = 0; // the score the level game started with
    float game_time = 0.0f; // the level game's elapsed time at that moment
};

// Ordered by the bytes of the key.
using StatsMap = std::map<std::string, StatsRecord>;

void write(io::OStream& stream, const StatsRecord& record);
// The leading version byte is read and not checked.
void read(io::IStream& stream, StatsRecord& record);

void write_map(io::OStream& stream, const StatsMap& map);
// Empties the map first; stops, keeping what was read, at the first key or record that leaves
// the stream not good.
void read_map(io::IStream& stream, StatsMap& map);

} // namespace zorva::game::core

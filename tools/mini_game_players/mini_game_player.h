// The scripted players of the mini-games, one source file each in this folder: what a player's
// game needs in the data copy before the start, and its play on the road from the start of the
// level to the campaign map again. The mini-game recorder plays one by name; each game's road test
// links the same player. A player adds one row to the table of players.cpp.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace mini_game_road {
class Road;
}

namespace mini_game_players {

struct MiniGamePlayer {
    const char* name;
    // Before the game starts, on the sandbox's data copy: what the player's game needs there or
    // in the process (a level of its own, a game in a type's slot); false, after saying why on
    // errors, when it cannot be made. Null for nothing.
    bool (*prepare)(const std::filesystem::path& data_copy, std::string& errors);
    // What prepare set in the process undone; null for nothing.
    void (*finish)();
    // From the level's start to the campaign map again; RoadError when the game is not where the
    // play expects it.
    void (*play)(mini_game_road::Road& road);
};

// The id of the level a player adds to the campaign's copy: the one after the chapter's
// committed levels.
inline constexpr const char* k_added_level_id = "0;14";

// The campaign's chapter in the data copy gains a level whose one action is the mini-game of
// that type name and description name; it is the level k_added_level_id. False, after saying
// why on errors, when the campaign has no chapter to take it or cannot be written.
bool add_campaign_level(const std::filesystem::path& data_copy, const std::string& level_name,
                        const std::string& mini_game_type, const std::string& mini_game_name,
                        std::string& errors);

const std::vector<MiniGamePlayer>& players();
// Null for a name no player has.
const MiniGamePlayer* find_player(const std::string& name);

} // namespace mini_game_players

// The gear chain's player: its level "demo_gears", the second of the campaign's chapter in the
// data copy, starts the demo description "gears_1"; the player drags the free gear onto the
// middle axis, the chain turns and the game is won.
#pragma once

#include "mini_game_players/mini_game_player.h"

namespace mini_game_players {

inline constexpr const char* k_gears_level_name = "demo_gears";
inline constexpr const char* k_gears_description = "gears_1";
// The level's id in the campaign, "chapter;level".
inline constexpr const char* k_gears_level_id = "0;1";

extern const MiniGamePlayer k_gears_player;

} // namespace mini_game_players

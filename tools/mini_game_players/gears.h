// The gear chain's player: its level "demo_gears", the second of the campaign's chapter in the
// data copy, starts the demo description "gears_1"; the player drags the free gear onto the
// middle axis, the chain turns and the game is won.
#pragma once

#include "mini_game_players/mini_game_player.h"

namespace mini_game_road {
class Road;
}

namespace mini_game_players {

inline constexpr const char* k_gears_level_name = "demo_gears";
inline constexpr const char* k_gears_description = "gears_1";
// The level's id in the campaign, "chapter;level".
inline constexpr const char* k_gears_level_id = k_added_level_id;

// Carries what the mouse picks up at from to `to` as a player does: pressed, moved a step each
// tick, held still at the end until the game has followed, released.
void carry(mini_game_road::Road& road, int from_x, int from_y, int to_x, int to_y);

extern const MiniGamePlayer k_gears_player;

} // namespace mini_game_players

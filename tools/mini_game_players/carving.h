// The carving's player on the road: its level "demo_carving" is the demo campaign's fourth and
// starts "carving_1" (a plank with four notches, two per instrument; tools/make_mini_game_demo).
// The player picks each instrument by its button and clicks where the original has that
// instrument's notches, then goes on through the completion dialog to the campaign map. Before the
// start it sets the game on the 3-D path, on which the recorder's frames are drawn.
#pragma once

#include "mini_game_players/mini_game_player.h"

namespace zorva::carving {
class Carving;
}

namespace mini_game_players {

// "chapter;level" of the carving's level in the demo campaign.
inline constexpr const char* k_carving_level_id = "0;5";

// The instrument's button pressed and each of its original marks clicked on the layers, each
// click waited for until the game has made its mark; RoadError when the game does not follow.
void carve_original_marks(mini_game_road::Road& road, zorva::carving::Carving& game,
                          int instrument);
// A click at the point of the layers (layer pixels), waited for until the instrument holds one
// mark more; RoadError when it does not.
void carve_at(mini_game_road::Road& road, zorva::carving::Carving& game, int x, int y);

extern const MiniGamePlayer k_carving_player;

} // namespace mini_game_players

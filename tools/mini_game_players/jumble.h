// The match-three lines' player: its level "demo_jumble", the fourth of the demo campaign's
// chapter, starts "jumble_1" (six by six, runs of three, nine elements to consume). The player
// asks the game's hint search for a move and makes it as a player would, pressing the element,
// sliding its row or column a step each tick to the aligned cell and letting go there, waits for
// the board to settle, and goes on until the game is won; a stuck board's shuffle dialog it
// answers. Then the completion dialog's continue and the campaign map again.
#pragma once

#include "mini_game_players/mini_game_player.h"

namespace zorva::jumble {
class Jumble;
struct JumbleMove;
} // namespace zorva::jumble

namespace mini_game_players {

// "chapter;level" of the match-three's level in the demo campaign.
inline constexpr const char* k_jumble_level_id = "0;4";
// Far more than nine elements need.
inline constexpr int k_jumble_moves_limit = 20;

// The move dragged with the mouse: pressed on the element, moved along its row or column the
// shorter way round, held, released on the aligned cell. With note_middle, the frame at half way
// is noted.
void drag_jumble_move(mini_game_road::Road& road, const zorva::jumble::Jumble& game,
                      const zorva::jumble::JumbleMove& move, bool note_middle);
// Moves from the hint search until the game is won, each after the board has settled, the
// frame half way through the first noted; the moves made. RoadError when the match-three is not on
// the screen, a move is not found or the board does not settle.
int win_jumble(mini_game_road::Road& road);

extern const MiniGamePlayer k_jumble_player;

} // namespace mini_game_players

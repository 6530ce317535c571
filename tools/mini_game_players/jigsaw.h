// The jigsaw's player: its level "demo_jigsaw" is the fourth of the demo campaign's chapter and
// starts the demo description "jigsaw_demo". The player carries every loose piece, topmost
// first, from where it lies to its place, both read from the hosted game, waits for the last
// glide and leaves the completion dialog by its continue button for the campaign map. The data's
// own level serves: the player prepares nothing.
#pragma once

#include "mini_game_players/mini_game_player.h"

namespace mini_game_road {
class Road;
}
namespace zorva::puzzle {
class Piece;
class Puzzle;
} // namespace zorva::puzzle

namespace mini_game_players {

inline constexpr const char* k_jigsaw_level_name = "demo_jigsaw";
inline constexpr const char* k_jigsaw_description = "jigsaw_demo";
// The level's id in the campaign, "chapter;level".
inline constexpr const char* k_jigsaw_level_id = "0;3";

// A point of the piece that a press there catches: a pixel of its picture that the game takes
// for the piece, off the host's frame and its buttons, nearest the piece's middle. The pieces
// drawn above it must be in place already. RoadError when the piece shows no such pixel.
void jigsaw_grab_point(const zorva::puzzle::Piece& piece, int& x, int& y);
// Carries the loose piece from there to its place and lets it go; RoadError when it did not
// snap in.
void put_jigsaw_piece_in_place(mini_game_road::Road& road, const zorva::puzzle::Piece& piece);
// Every loose piece in place, the topmost first; RoadError when the jigsaw is not on the screen.
void assemble_jigsaw(mini_game_road::Road& road);

extern const MiniGamePlayer k_jigsaw_player;

} // namespace mini_game_players

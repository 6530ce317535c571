// The pipe assembly's player: its level "demo_pipe_move" follows the board recovery in the demo
// campaign's chapter and starts the demo description "pipe_demo". The player carries the first
// two loose pieces from where they lie to their places, both read from the hosted game, and lets
// each weld; turns the host's test check button on while the bend is still missing (water runs
// from the open joint) and off again; carries the bend in, which closes the pipe, turns the test
// on, and leaves the completion dialog by its continue button for the campaign map. The data's own
// level serves: the player prepares nothing.
//
// The frames it notes (the recorder's start.png and end.png), at points of the demo's pipe
// (tools/make_mini_game_demo/pipe_move_data.cpp):
// - start.png: the begin and end pieces at their places (copper at k_pipe_fixed_points), the
//   wall's faint course where the loose pieces belong (k_pipe_loose_points), the wall itself at
//   k_pipe_background_point.
// - end.png, the test on over the closed pipe: copper at every point of k_pipe_fixed_points and
//   k_pipe_loose_points; the wall unchanged at k_pipe_background_point.
#pragma once

#include "mini_game_players/mini_game_player.h"

namespace mini_game_road {
class Road;
}
namespace zorva::pipe_move {
class PipeMove;
class PipeMoveElement;
} // namespace zorva::pipe_move

namespace mini_game_players {

inline constexpr const char* k_pipe_move_level_name = "demo_pipe_move";
inline constexpr const char* k_pipe_move_description = "pipe_demo";
// The level's id in the campaign, "chapter;level".
inline constexpr const char* k_pipe_move_level_id = "0;9";

struct PipePoint {
    int x, y;
};
// The middles of the begin and end pieces' tubes.
inline constexpr PipePoint k_pipe_fixed_points[] = {{250, 200}, {600, 360}};
// The middles of the three loose pieces' places (the bend's at its horizontal arm).
inline constexpr PipePoint k_pipe_loose_points[] = {{360, 200}, {480, 200}, {600, 250}};
// The wall, off the pipe, the creation zones and the panel.
inline constexpr PipePoint k_pipe_background_point = {150, 100};

// The hosted pipe assembly; RoadError when the level's game is not one.
zorva::pipe_move::PipeMove& hosted_pipe_move(mini_game_road::Road& road);
// Carries the loose piece from where it lies to its place and lets it go; RoadError when it did
// not weld there.
void weld_pipe_piece(mini_game_road::Road& road, zorva::pipe_move::PipeMoveElement& piece);
// Clicks the host's test check button; RoadError when its check did not change.
void toggle_pipe_test(mini_game_road::Road& road);

extern const MiniGamePlayer k_pipe_move_player;

} // namespace mini_game_players

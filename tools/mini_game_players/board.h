// The board recovery's player: its level "demo_board" is a level of the demo campaign's chapter
// and starts the demo description "board_demo". The player traces each line from its first end
// to its other one along the middle of its drawn course, found in the line's picture read from
// the hosted game, waits for the win and leaves the completion dialog by its continue button for
// the campaign map. The data's own level serves: the player prepares nothing.
//
// The frames it notes (the recorder's start.png and end.png), at points of the demo's board
// (tools/make_mini_game_demo/board_recovery_data.cpp):
// - start.png: the bare board, its lines not shown: the board's own colour at the lines' middles
//   k_board_line_points, the lamps dark red at k_board_lamp_points, the ends grey pads at
//   k_board_end_points; the board at k_board_background_point.
// - end.png, as the last line completes: both lines gold at k_board_line_points, both lamps
//   green, every end a green pad; the board unchanged at k_board_background_point.
#pragma once

#include "mini_game_players/mini_game_player.h"

#include <vector>

namespace mini_game_road {
class Road;
}
namespace zorva::board_recovery {
class BoardRecovery;
class BoardRecoveryLine;
} // namespace zorva::board_recovery

namespace mini_game_players {

inline constexpr const char* k_board_level_name = "demo_board";
inline constexpr const char* k_board_description = "board_demo";
// The level's id in the campaign, "chapter;level".
inline constexpr const char* k_board_level_id = "0;8";

struct BoardPoint {
    int x, y;
};
// On each line's course, away from its ends and the other line.
inline constexpr BoardPoint k_board_line_points[] = {{260, 200}, {720, 470}};
// The lamps' middles.
inline constexpr BoardPoint k_board_lamp_points[] = {{960, 200}, {960, 470}};
// On each end pad's body, between its hole and its rim: line 0's two, then line 1's.
inline constexpr BoardPoint k_board_end_points[] = {{128, 200}, {888, 320}, {148, 600}, {888, 470}};
// The board alone, off the lines, the pads and the lamps.
inline constexpr BoardPoint k_board_background_point = {300, 100};

// The line's course from the middle of the end to the middle of the other, every point at least
// five pixels inside the line's drawn pixels, a few pixels apart; RoadError when the picture has
// no such way.
std::vector<BoardPoint> board_line_course(const zorva::board_recovery::BoardRecoveryLine& line,
                                          int from_end);
// Presses on the end and moves along the course, up to the fraction of its points, a tick at a
// time; the button stays held.
void trace_board_line(mini_game_road::Road& road,
                      const zorva::board_recovery::BoardRecoveryLine& line, int from_end,
                      double fraction = 1.0);
// The hosted board recovery; RoadError when the level's game is not one.
zorva::board_recovery::BoardRecovery& hosted_board(mini_game_road::Road& road);

extern const MiniGamePlayer k_board_player;

} // namespace mini_game_players

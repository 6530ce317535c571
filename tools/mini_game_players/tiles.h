// The rotating tiles' player: its level "demo_tiles" follows the associations' in the demo
// campaign's chapter and starts the demo description "tiles_demo". Tile by tile, row by row, the
// player reads the tile's orientation from the hosted game and turns it home by the shorter way
// (a right click for one quarter, a left click for three, two left clicks for two): it moves the
// pointer onto the tile's middle, waits for the game to see it there, clicks, and waits for the
// tile to settle (and, before a second click on the same tile, for more than a double click's
// time). Once every tile rests at 0 it waits for the win and leaves the completion dialog by its
// continue button for the main menu. The data's own level serves: the player prepares nothing.
//
// The frames it notes (the recorder's start.png and end.png), at points of the demo's board
// (tools/make_mini_game_demo/tiles_data.cpp):
// - start.png: the tiles turned as the game shuffled them, each tile's white arrow at its middle
//   (k_tiles_middle_point of the tile) pointing its own way: a tile turned away from home shows
//   the picture, not the arrow's head, at k_tiles_arrow_point; the baize at k_tiles_baize_point.
// - end.png, the board solved: every arrow pointing up, its head white at k_tiles_arrow_point of
//   each tile; the sun whole at k_tiles_sun_point (it spans the tiles of the top right); the
//   baize unchanged at k_tiles_baize_point.
#pragma once

#include "mini_game_players/mini_game_player.h"

namespace mini_game_road {
class Road;
}
namespace zorva::puzzle_rotation {
class PuzzleRotation;
}

namespace mini_game_players {

inline constexpr const char* k_tiles_level_name = "demo_tiles";
inline constexpr const char* k_tiles_description = "tiles_demo";
// The level's id in the campaign, "chapter;level".
inline constexpr const char* k_tiles_level_id = "0;13";

struct TilesPoint {
    int x, y;
};
// The board's top left and its cells (the recipe's 3 × 3 of 96 pixels).
inline constexpr TilesPoint k_tiles_board = {368, 240};
inline constexpr int k_tiles_cell = 96, k_tiles_cells = 3;
// From a tile's middle: the arrow's shaft (white however the tile lies) and its head (white only
// while the tile lies home).
inline constexpr TilesPoint k_tiles_middle_point = {0, 0};
inline constexpr TilesPoint k_tiles_arrow_point = {0, -30};
// On the screen: the sun, off every arrow; the baize off the board.
inline constexpr TilesPoint k_tiles_sun_point = {368 + 210, 240 + 70};
inline constexpr TilesPoint k_tiles_baize_point = {150, 600};
// The demo recipe's colours (red, green, blue).
inline constexpr int k_tiles_arrow_colour[3] = {250, 250, 250};
inline constexpr int k_tiles_sun_colour[3] = {255, 215, 60};
inline constexpr int k_tiles_baize_colour[3] = {30, 80, 50};

// A point of the tile at (column, row), given from its middle.
constexpr TilesPoint tiles_point(int column, int row, TilesPoint from_middle) {
    return {k_tiles_board.x + column * k_tiles_cell + k_tiles_cell / 2 + from_middle.x,
            k_tiles_board.y + row * k_tiles_cell + k_tiles_cell / 2 + from_middle.y};
}

// The hosted rotating tiles; RoadError when the level's game is not one.
zorva::puzzle_rotation::PuzzleRotation& hosted_tiles(mini_game_road::Road& road);

extern const MiniGamePlayer k_tiles_player;

} // namespace mini_game_players

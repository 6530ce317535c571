// The painting board's steps of the campaign road: at the main menu, a red stroke along the
// board's upper part, a blue one along its lower part, then the eraser down across both, each
// tube chosen by its button and each stroke dragged as a player's mouse drags it. meta_shots's
// "main-menu-painter" scene paints the same strokes.
#pragma once

namespace mini_game_road {
class Road;
}

namespace demo_play {

// One stroke of the tube (its index) from one board point to another, in board pixels.
struct BoardStroke {
    unsigned tube;
    int from_x, from_y, to_x, to_y;
};
inline constexpr BoardStroke k_board_strokes[] = {
    {0, 40, 60, 280, 60}, {1, 40, 130, 280, 130}, {2, 160, 30, 160, 170}};
// The mouse's moves along each stroke, one a step.
inline constexpr int k_board_stroke_moves = 12;

// From the main menu on top to it again with the three strokes on the board; RoadError when the
// menu has no board with three tubes or the strokes leave nothing.
void paint_on_board(mini_game_road::Road& road);

} // namespace demo_play

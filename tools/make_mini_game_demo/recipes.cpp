// The table of the mini-games' recipes: each lives in a source file of its own in this folder
// and is named here, one declaration and one row.
#include "make_mini_game_demo/mini_game_demo.h"

namespace mini_game_demo {

// The recipes, one line each.
void write_host_screen_data(MiniGameDemo& demo);
void write_pipe_data(MiniGameDemo& demo);
void write_combination_lock_data(MiniGameDemo& demo);
void write_gears_data(MiniGameDemo& demo);
void write_jigsaw_data(MiniGameDemo& demo);
void write_walk_data(MiniGameDemo& demo);
void write_jumble_data(MiniGameDemo& demo);
void write_carving_data(MiniGameDemo& demo);
void write_restore_places_data(MiniGameDemo& demo);
void write_board_recovery_data(MiniGameDemo& demo);
void write_pipe_move_data(MiniGameDemo& demo);
void write_pick_lock_data(MiniGameDemo& demo);
void write_radio_data(MiniGameDemo& demo);
void write_associations_data(MiniGameDemo& demo);
void write_tiles_data(MiniGameDemo& demo);

const std::vector<MiniGameRecipe>& mini_game_recipes() {
    static const std::vector<MiniGameRecipe> recipes = {
        // One row each: {"<mini-game>", write_<mini-game>_data},
        // clang-format off
        {"host_screen", write_host_screen_data},
        {"pipe", write_pipe_data},
        {"combination_lock", write_combination_lock_data},
        {"gears", write_gears_data},
        {"jigsaw", write_jigsaw_data},
        {"walk", write_walk_data},
        {"jumble", write_jumble_data},
        {"carving", write_carving_data},
        {"restore_places", write_restore_places_data},
        {"board_recovery", write_board_recovery_data},
        {"pipe_move", write_pipe_move_data},
        {"pick_lock", write_pick_lock_data},
        {"radio", write_radio_data},
        {"associations", write_associations_data},
        {"tiles", write_tiles_data},
        // clang-format on
    };
    return recipes;
}

} // namespace mini_game_demo

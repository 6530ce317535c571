// The table of the scripted players: each lives in a source file of its own in this folder and
// is named here, one declaration and one row.
#include "mini_game_players/mini_game_player.h"

namespace mini_game_players {

// The players, one line each.
extern const MiniGamePlayer k_test_game_player;
extern const MiniGamePlayer k_pipe_player;
extern const MiniGamePlayer k_combination_lock_player;

const std::vector<MiniGamePlayer>& players() {
    static const std::vector<MiniGamePlayer> table = {
        // One row each: k_<player>_player,
        k_test_game_player,
        k_pipe_player,
        k_combination_lock_player,
    };
    return table;
}

const MiniGamePlayer* find_player(const std::string& name) {
    for (const MiniGamePlayer& player : players())
        if (name == player.name)
            return &player;
    return nullptr;
}

} // namespace mini_game_players

#include "mini_game_players/jumble.h"

#include "gui/app/GameApp.h"
#include "gui/dialogs/JumbleNeedShuffleScreen.h"
#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "minigames/jumble/Jumble.h"
#include "minigames/jumble/JumbleSettings.h"
#include "platform/testing/ScriptedInput.h"
#include "record_mini_game/mini_game_road.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace mini_game_players {

// Apart from the other players' names, which share the folder's unity batch.
namespace jumble_player {
namespace {

namespace gui = zorva::game::gui;
using zorva::jumble::Jumble;

constexpr int k_steps_per_cell = 4;
// The game follows the mouse at its updates' pace: held a little at the end, it has seen the
// aligned place before the release.
constexpr double k_hold_seconds = 0.15;
constexpr double k_settle_seconds = 10.0;

bool settled_(const Jumble& game) {
    return game.lines().empty() && !game.is_disappearing() && !game.is_dragging();
}

// The way along a line of that many cells from one index to another, the shorter way round.
int shortest_(int from, int to, int cells) {
    int d = to - from;
    if (d > cells / 2)
        d -= cells;
    else if (d < -cells / 2)
        d += cells;
    return d;
}

void play_(mini_game_road::Road& road) {
    road.wait_for_top<gui::MiniGameScreen>();
    road.note_frame();
    win_jumble(road);
    gui::MiniGameCompleteScreen& dialog = road.wait_for_top<gui::MiniGameCompleteScreen>();
    // The last frame noted: the recorder's end picture shows the full strip.
    road.note_frame();
    road.click_on(dialog.continue_button());
    road.wait_for_map_again();
}

} // namespace
} // namespace jumble_player

void drag_jumble_move(mini_game_road::Road& road, const zorva::jumble::Jumble& game,
                      const zorva::jumble::JumbleMove& move, bool note_middle) {
    using namespace jumble_player;
    const zorva::math::Point2<int>& size = game.cell_size();
    const zorva::math::Point2<int> corner = game.cell_to_pos(move.from);
    const int x = corner.x + size.x / 2, y = corner.y + size.y / 2;
    const zorva::math::Point2<int>& rows_cols = game.settings()->rows_cols;
    const int dx = shortest_(move.from.x, move.to.x, rows_cols.y) * size.x;
    const int dy = shortest_(move.from.y, move.to.y, rows_cols.x) * size.y;
    const int steps = k_steps_per_cell * std::max(std::abs(dx / size.x), std::abs(dy / size.y));
    road.press(x, y);
    for (int step = 1; step <= steps; ++step) {
        win::testing::ScriptedInput(road.app().m_hwnd)
            .move(x + dx * step / steps, y + dy * step / steps);
        road.wait(0.01);
        if (note_middle && step == steps / 2)
            road.note_frame();
    }
    road.wait(k_hold_seconds);
    road.release(x + dx, y + dy);
}

int win_jumble(mini_game_road::Road& road) {
    using namespace jumble_player;
    auto* game = road.mini_game<zorva::jumble::Jumble>();
    if (!game || !game->has_board())
        throw mini_game_road::RoadError("the level's mini-game is not a match-three board");
    int moves = 0;
    while (!game->complete()) {
        // In steps of a second: a slow machine draws the frames of a long wait for longer
        // than the road waits for one of its turns.
        const auto ready = [&] {
            return settled_(*game) || game->complete() ||
                   road.top_screen_is<gui::JumbleNeedShuffleScreen>();
        };
        bool settled = false;
        for (double waited = 0; !settled && waited < k_settle_seconds; waited += 1.0)
            settled = road.wait_until(ready, 1.0);
        if (!settled)
            throw mini_game_road::RoadError(
                "the match-three board did not settle: " + std::to_string(game->lines().size()) +
                " lines off it" + (game->is_disappearing() ? ", elements disappearing" : "") +
                (game->is_dragging() ? ", a drag held" : "") +
                (game->is_locked() ? ", the game locked" : ""));
        if (game->complete())
            break;
        if (auto* dialog = road.top_screen<gui::JumbleNeedShuffleScreen>()) {
            road.click_on(dialog->ok_button());
            road.wait(0.1);
            continue;
        }
        if (moves == k_jumble_moves_limit)
            throw mini_game_road::RoadError("the match-three was not won within its moves");
        const auto move = game->find_move();
        if (!move)
            throw mini_game_road::RoadError("the hint search found no move on a settled board");
        // The recorder's middle picture: the first line on its way.
        drag_jumble_move(road, *game, *move, moves == 0);
        ++moves;
        road.wait(0.1); // the release reaches the game at the next tick
    }
    return moves;
}

const MiniGamePlayer k_jumble_player = {"jumble", nullptr, nullptr, jumble_player::play_};

} // namespace mini_game_players

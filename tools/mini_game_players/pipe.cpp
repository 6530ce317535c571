/*
 * Plays the pipe level from its screen back to the campaign map, with join_pipe turning the middle
 * pipe in between until the game reports itself complete. A RoadError from any step is not caught
 * here and ends the play.
 */
#include "mini_game_players/pipe.h"

#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "minigames/pipe/game.h"
#include "record_mini_game/mini_game_road.h"

namespace mini_game_players {

namespace {

namespace gui = zorva::game::gui;
using zorva::pipe::PipeConnection;
using zorva::pipe::PipeElement;

// A quarter turn without a raise is the strip's 0.3 s; a raise and a lowering add 0.3 s.
constexpr double k_pipe_turn_limit = 3.0;

void play_pipe_(mini_game_road::Road& road) {
    road.wait_for_top<gui::MiniGameScreen>();
    road.note_frame();
    join_pipe(road);
    gui::MiniGameCompleteScreen& dialog = road.wait_for_top<gui::MiniGameCompleteScreen>();
    // The water reaches the middle pipe an update after it came to rest.
    road.wait(0.1);
    road.note_frame();
    road.click_on(dialog.continue_button());
    road.wait_for_map_again();
}

} // namespace

int join_pipe(mini_game_road::Road& road) {
    PipeConnection* game = road.mini_game<PipeConnection>();
    if (!game || !game->settings())
        throw mini_game_road::RoadError("the level's mini-game is not a pipe board");
    // Index 1 of the single row: the cell between the tap at 0 and the sink at 2.
    const PipeElement* middle = game->element_at({1, 0});
    if (!middle || !middle->rotatable())
        throw mini_game_road::RoadError("the pipe board has no turnable middle pipe");
    const zorva::math::Point2<float> at = middle->center();
    int clicks = 0;
    // A board already complete gets no click and returns 0.
    while (!game->complete()) {
        // Tested before the click, so a fourth click may still win; the throw comes when a fifth
        // would be needed.
        if (clicks == k_pipe_clicks_limit)
            throw mini_game_road::RoadError("a full turn of the middle pipe did not join the pair");
        road.click(static_cast<int>(at.x), static_cast<int>(at.y));
        ++clicks;
        // The next look at complete() waits until the pipe is seen at rest.
        if (!road.wait_until([middle] { return !middle->is_moving(); }, k_pipe_turn_limit))
            throw mini_game_road::RoadError("the middle pipe did not come to rest");
    }
    return clicks;
}

// The nulls are prepare and finish.
const MiniGamePlayer k_pipe_player = {"pipe", nullptr, nullptr, play_pipe_};

} // namespace mini_game_players

#include "mini_game_players/tiles.h"

#include "gui/app/GameApp.h"
#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "minigames/puzzle_rotation/PuzzleRotation.h"
#include "minigames/puzzle_rotation/PuzzleRotationElement.h"
#include "platform/testing/ScriptedInput.h"
#include "record_mini_game/mini_game_road.h"

#include <cmath>

namespace mini_game_players {

// Apart from the other players' names, which share the folder's unity batch.
namespace tiles_player {
namespace {

namespace gui = zorva::game::gui;
using zorva::puzzle_rotation::PuzzleRotation;
using zorva::puzzle_rotation::PuzzleRotationElement;

// The game sees the pointer's new place a few ticks late.
constexpr double k_move_wait = 0.05;
// More than a double click's time, before a second click on the same tile.
constexpr double k_click_gap = 0.6;
// A turn takes well under a second; far more than that.
constexpr double k_turn_limit = 3.0;
constexpr double k_win_limit = 5.0;
constexpr int k_left = 0, k_right = 1;

// One click on the tile's middle, then its turn to the end.
void click_tile_(mini_game_road::Road& road, const PuzzleRotationElement& tile, int button) {
    const int x = static_cast<int>(std::lround(tile.centre().x));
    const int y = static_cast<int>(std::lround(tile.centre().y));
    win::testing::ScriptedInput input(road.app().m_hwnd);
    input.move(x, y);
    road.wait(k_move_wait);
    const int before = tile.quarter_turns();
    input.click(button, x, y);
    if (!road.wait_until(
            [&] {
                return tile.turn_state() != PuzzleRotationElement::turn_idle ||
                       tile.quarter_turns() != before;
            },
            1.0))
        throw mini_game_road::RoadError("a click on a tile did not turn it");
    if (!road.wait_until([&] { return tile.turn_state() == PuzzleRotationElement::turn_idle; },
                         k_turn_limit))
        throw mini_game_road::RoadError("a turning tile never settled");
}

void play_(mini_game_road::Road& road) {
    road.wait_for_top<gui::MiniGameScreen>();
    road.note_frame();
    PuzzleRotation& game = hosted_tiles(road);
    for (const auto& tile : game.tiles()) {
        // Home by the shorter way: three quarters at most.
        for (int clicks = 0; tile->quarter_turns() != 0; ++clicks) {
            if (clicks == 3)
                throw mini_game_road::RoadError("three clicks did not bring a tile home");
            if (clicks > 0)
                road.wait(k_click_gap);
            click_tile_(road, *tile, tile->quarter_turns() == 1 ? k_right : k_left);
        }
    }
    if (!road.wait_until([&game] { return game.complete(); }, k_win_limit))
        throw mini_game_road::RoadError("the board with every tile home was never won");
    // The last frame noted: the recorder's end picture shows the solved board.
    road.note_frame();
    gui::MiniGameCompleteScreen& dialog = road.wait_for_top<gui::MiniGameCompleteScreen>();
    road.click_on(dialog.continue_button());
    road.wait_for_map_again();
}

} // namespace
} // namespace tiles_player

zorva::puzzle_rotation::PuzzleRotation& hosted_tiles(mini_game_road::Road& road) {
    auto* game = road.mini_game<zorva::puzzle_rotation::PuzzleRotation>();
    if (!game || game->tiles().empty())
        throw mini_game_road::RoadError("the level's mini-game is not a board of rotating tiles");
    return *game;
}

const MiniGamePlayer k_tiles_player = {"tiles", nullptr, nullptr, tiles_player::play_};

} // namespace mini_game_players

/*
 * Carves the demo plank by mouse and leaves through the completion dialog. play_ takes the two
 * instruments in turn; carve_original_marks selects one and hands its points to carve_at, which
 * clicks and watches the game's list of user marks grow. No test button is pressed: after the last
 * mark the completion screen is expected by itself. A selection or mark that does not appear
 * throws a RoadError.
 */
#include "mini_game_players/carving.h"

#include "gui/app/GameApp.h"
#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "minigames/carving/Carving.h"
#include "minigames/carving/CarvingSettings.h"
#include "platform/testing/ScriptedInput.h"
#include "record_demo_play/demo_play.h"
#include "record_mini_game/mini_game_road.h"

#include <string>

namespace mini_game_players {

// Apart from the other players' names, which share the folder's unity batch.
namespace carving_player {
namespace {

namespace gui = zorva::game::gui;
using zorva::carving::Carving;

// A click reaches the game with the next ticks.
constexpr double k_click_wait = 1.0;
// Below the pictures, where the mouse rests for the last look.
constexpr int k_aside_x = 512, k_aside_y = 600;

bool prepare_(const std::filesystem::path& data_copy, std::string& errors) {
    return demo_play::set_acceleration_3d(data_copy, true, errors);
}

// Both instruments' notches; the frame after the last shows the plank carved.
void play_(mini_game_road::Road& road) {
    road.wait_for_top<gui::MiniGameScreen>();
    Carving* game = road.mini_game<Carving>();
    // The loop below runs over instruments 0 and 1, so the game must have exactly two buttons.
    if (!game || !game->settings() || game->buttons().size() != 2)
        throw mini_game_road::RoadError("the level's mini-game is not the demo carving");
    road.note_frame();
    for (int instrument = 0; instrument < 2; ++instrument)
        carve_original_marks(road, *game, instrument);
    gui::MiniGameCompleteScreen& dialog = road.wait_for_top<gui::MiniGameCompleteScreen>();
    // The last carving click was on the layers; the pointer moves off them, and the short wait
    // gives the game time to follow, before the closing frame.
    win::testing::ScriptedInput(road.app().m_hwnd).move(k_aside_x, k_aside_y);
    road.wait(0.3);
    road.note_frame();
    road.click_on(dialog.continue_button());
    road.wait_for_map_again();
}

} // namespace
} // namespace carving_player

void carve_at(mini_game_road::Road& road, zorva::carving::Carving& game, int x, int y) {
    // A negative instrument becomes a huge value in this cast, so the one comparison below rejects
    // it too.
    const std::size_t instrument = static_cast<std::size_t>(game.instrument());
    if (instrument >= game.user_marks().size())
        throw mini_game_road::RoadError("no instrument is selected");
    // Counted before the click, since the wait below looks for exactly one more: 1 mark before, 2
    // after.
    const std::size_t before = game.user_marks()[instrument].size();
    // Points count from layers_pos: with the layers at 100;50, point 30;40 is clicked at 130;90.
    const zorva::math::Point2<int> at = game.settings()->layers_pos;
    road.click(at.x + x, at.y + y);
    if (!road.wait_until([&] { return game.user_marks()[instrument].size() == before + 1; },
                         carving_player::k_click_wait))
        throw mini_game_road::RoadError("the click at " + std::to_string(x) + ", " +
                                        std::to_string(y) + " made no mark");
}

void carve_original_marks(mini_game_road::Road& road, zorva::carving::Carving& game,
                          int instrument) {
    road.click_on(*game.buttons().at(static_cast<std::size_t>(instrument)));
    // carve_at counts marks under the instrument selected at that moment, so the selection must
    // have taken effect before the first mark is clicked.
    if (!road.wait_until([&] { return game.instrument() == instrument; },
                         carving_player::k_click_wait))
        throw mini_game_road::RoadError("the button of instrument " + std::to_string(instrument) +
                                        " does not select it");
    const std::size_t marks = game.original_marks().at(static_cast<std::size_t>(instrument)).size();
    for (std::size_t k = 0; k < marks; ++k) {
        const zorva::math::Point2<int> p = game.original_mark_on_layer(instrument, k);
        carve_at(road, game, p.x, p.y);
    }
}

const MiniGamePlayer k_carving_player = {"carving", carving_player::prepare_, nullptr,
                                         carving_player::play_};

} // namespace mini_game_players

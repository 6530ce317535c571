#include "mini_game_players/gears.h"

#include "gui/app/GameApp.h"
#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "minigames/Gears/Gear.h"
#include "minigames/Gears/Gears.h"
#include "platform/testing/ScriptedInput.h"
#include "record_mini_game/mini_game_road.h"

namespace mini_game_players {

// Apart from the other players' names, which share the folder's unity batch.
namespace gears_player {
namespace {

namespace gui = zorva::game::gui;
using zorva::gears::Gear;
using zorva::gears::Gears;

constexpr int k_middle_point = 1;
constexpr int k_drag_steps = 20;
// The game's updates come at their own pace: a gear lags the mouse by a few ticks' moves.
constexpr double k_hold_seconds = 0.3;

bool prepare_(const std::filesystem::path& data_copy, std::string& errors) {
    return add_campaign_level(data_copy, k_gears_level_name, "gears", k_gears_description, errors);
}

// The free gear from its column onto the middle axis; once the start's turning has reached the
// finish through it, the completion dialog's continue and the campaign map again.
void play_(mini_game_road::Road& road) {
    road.wait_for_top<gui::MiniGameScreen>();
    Gears* game = road.mini_game<Gears>();
    if (!game || game->gears().size() != 3)
        throw mini_game_road::RoadError("the level's mini-game is not the demo gear chain");
    road.note_frame();
    Gear& start = *game->gears()[0];
    Gear& free_gear = *game->gears()[2];
    const zorva::math::Point2<float> from = free_gear.position();
    const zorva::math::Point2<float> to = game->point_position(k_middle_point);
    carry(road, static_cast<int>(from.x), static_cast<int>(from.y), static_cast<int>(to.x),
          static_cast<int>(to.y));
    if (!road.wait_until([&] { return free_gear.connections().is_connected(start); }, 10.0))
        throw mini_game_road::RoadError("the start gear never caught the middle gear's teeth");
    // The last frame noted: the recorder's end picture shows the meshed chain.
    road.note_frame();
    gui::MiniGameCompleteScreen& dialog = road.wait_for_top<gui::MiniGameCompleteScreen>();
    road.click_on(dialog.continue_button());
    road.wait_for_map_again();
}

} // namespace
} // namespace gears_player

void carry(mini_game_road::Road& road, int from_x, int from_y, int to_x, int to_y) {
    using namespace gears_player;
    road.press(from_x, from_y);
    for (int step = 1; step <= k_drag_steps; ++step) {
        win::testing::ScriptedInput(road.app().m_hwnd)
            .move(from_x + (to_x - from_x) * step / k_drag_steps,
                  from_y + (to_y - from_y) * step / k_drag_steps);
        road.wait(0.01);
    }
    road.wait(k_hold_seconds);
    road.release(to_x, to_y);
    road.wait(0.1); // the release reaches the game at the next tick
}

const MiniGamePlayer k_gears_player = {"gears", gears_player::prepare_, nullptr,
                                       gears_player::play_};

} // namespace mini_game_players

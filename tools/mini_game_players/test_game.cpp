/*
 * Stages a tiny target game on a campaign level and plays it through to the map again. Preparation
 * adds the level and registers makers that put the game in another type's slot; both must be done
 * before the level starts, and finishing clears the makers. The player's clicks reach the game as
 * select presses, which it counts as hits or misses, and enough hits make it complete.
 */
#include "mini_game_players/test_game.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "gui/minigame/mini_game_factories.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "minigames/base/MiniGameSettingsBase.h"
#include "record_mini_game/mini_game_road.h"

namespace mini_game_players {

namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
namespace lib = zorva::game::lib;

// The type the test game stands in for.
constexpr int k_type_pipe = 3;
constexpr double k_press_interval = 0.3;

// The campaign's chapter gains the level, whose one action is the mini-game.
bool prepare_(const fs::path& data_copy, std::string& errors) {
    // Goes first so that a failure returns before any maker is registered.
    if (!add_campaign_level(data_copy, k_test_level_name, "pipe", k_test_level_name, errors))
        return false;
    gui::testing::set_mini_game_makers(
        k_type_pipe, [] { return std::make_shared<lib::MiniGameSettingsBase>(); }, {},
        [] { return std::unique_ptr<lib::MiniGameBase>(std::make_unique<TargetGame>()); });
    return true;
}

void finish_() {
    gui::testing::clear_mini_game_makers();
}

// Three presses on the target, the completion dialog's continue, and the campaign map again.
void play_(mini_game_road::Road& road) {
    road.wait_for_top<gui::MiniGameScreen>();
    // Without this check the clicks below would go to whatever game the level hosts.
    if (!road.mini_game<TargetGame>())
        throw mini_game_road::RoadError("the level's mini-game is not the test game");
    road.note_frame();
    // Each click lands on the target's middle, 432 + 80 = 512 across and 284 + 80 = 364 down, so
    // every press counts as a hit.
    for (int press = 0; press < TargetGame::k_hits_to_win; ++press) {
        road.click(k_target_x, k_target_y);
        road.wait(k_press_interval);
    }
    gui::MiniGameCompleteScreen& dialog = road.wait_for_top<gui::MiniGameCompleteScreen>();
    road.note_frame();
    road.click_on(dialog.continue_button());
    road.wait_for_map_again();
    road.note_frame();
}

} // namespace

void TargetGame::create(const std::shared_ptr<lib::MiniGameSettingsBase>& settings,
                        const std::shared_ptr<lib::MiniGamePrecomputeDataBase>& precompute) {
    merge_precompute_cache(settings, precompute);
    // Kept because each press reads the mouse position from the settings.
    m_settings = settings;
}

void TargetGame::draw(Lumo::Graphics& g) {
    g.set_color(Lumo::Color(k_area));
    g.fill_rect(0, 0, 1024, 768);
    // Each hit shrinks the target; a won game shows it whole and green.
    const int inset = complete() ? 0 : m_hits * 16;
    g.set_color(Lumo::Color(complete() ? k_won : k_target));
    // The inset comes off both sides: after two hits it is 32, leaving a 96 pixel square at (464,
    // 316).
    g.fill_rect(k_left + inset, k_top + inset, k_size - 2 * inset, k_size - 2 * inset);
}

void TargetGame::on_select_press() {
    const zorva::math::Point2<int> at =
        m_settings ? m_settings->mouse_position() : zorva::math::Point2<int>();
    // Tests the full square however far the drawn one has shrunk. The far edges are excluded: x
    // from 432 to 591 hits, 592 misses.
    const bool on_target =
        at.x >= k_left && at.x < k_left + k_size && at.y >= k_top && at.y < k_top + k_size;
    ++(on_target ? m_hits : m_misses);
}

const MiniGamePlayer k_test_game_player = {"test_game", prepare_, finish_, play_};

} // namespace mini_game_players

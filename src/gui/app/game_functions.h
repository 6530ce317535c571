// The game-wide accessors that reach the application's singletons through the one GameApp, and
// the switches every level screen reads from the common skin.
#pragma once

#include "zorva/math/Point2.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Lumo {
class Graphics;
}

namespace zorva::game {

class GameApp;

namespace core {
class CampaignBase;
class CampaignPlayer;
class ObjsDataReader;
class Session;
} // namespace core

namespace gui {
class ScreenDataLoader;
class ScreenDataRequests;
class ScreenSystem;
class SessionControllerBase;
} // namespace gui

// Each answers null (or empty, or nothing) while what it reaches does not exist: before the
// application, before its screen system, without a current player.
GameApp* app();
gui::ScreenSystem* screen_system();
gui::SessionControllerBase* session_controller();
// The session of the current session controller.
core::Session* current_session();
core::CampaignBase* current_campaign();
core::ObjsDataReader* objs_data_reader();
// The campaign part of the session's current player.
std::shared_ptr<core::CampaignPlayer> current_campaign_player();
// The application's background preparation of screen data and its requests; null until the
// application has them.
gui::ScreenDataLoader* screen_data_loader();
gui::ScreenDataRequests* screen_data_requests();
// The screen-data loader's debug overlay.
void draw_screen_data_debug(Lumo::Graphics& g);

// The application's demo_in_step and demo_time_ms: whether a demo is being recorded or played,
// and then the time of the updates run so far, which the game's clocks read instead of the
// machine's, so that a replay sees the recording's times (0 without a demo).
bool demo_in_step();
std::uint64_t demo_update_ms();

// Whether the display renders with 3-D acceleration.
bool is_3d_accelerated();
// The common skin's "show_best_results_screen" at "menu/game/campaign_complete"; true when
// absent.
bool show_best_results_screen();
// The common skin's "tip_if_click_on_task_element" at "menu/game"; false when absent.
bool tip_if_click_on_task_element();

namespace gui {
// Whether the language skin has "position" at the path.
bool skin_has_position(const std::string& path);
// The mouse position of the application's screen system; (0, 0) without one.
math::Point2<int> mouse_position();
} // namespace gui

} // namespace zorva::game

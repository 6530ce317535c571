/*
 * Reaches the game's long-lived objects by a chain of lookups that starts at the one application
 * object: app, then screen system, session controller, session, and from the session its campaign,
 * data reader and player. Each link tests the one before it, so a gap anywhere comes out as null,
 * false or zero at the end. Nothing is cached here, so each call walks the chain again and sees
 * the current objects. The skin switches stand apart from the chain and need no application.
 */
#include "gui/app/game_functions.h"

#include "gui/app/GameApp.h"
#include "gui/screen_data/ScreenDataLoader.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/SessionControllerBase.h"

#include "Core/profiles/CampaignPlayer.h"
#include "Core/profiles/Profile.h"
#include "Core/session/Session.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

namespace zorva::game {

GameApp* app() {
    // The cast gives null both when there is no application and when the running one is of another
    // type, so the accessors below need only one test.
    return dynamic_cast<GameApp*>(lumo::app());
}

gui::ScreenSystem* screen_system() {
    GameApp* game = app();
    return game ? game->game_screen_system() : nullptr;
}

gui::SessionControllerBase* session_controller() {
    gui::ScreenSystem* system = screen_system();
    // A plain pointer is handed out, which does not keep the controller alive; ask again rather
    // than store it.
    return system ? system->session_controller().get() : nullptr;
}

core::Session* current_session() {
    gui::SessionControllerBase* controller = session_controller();
    return controller ? controller->session() : nullptr;
}

core::CampaignBase* current_campaign() {
    core::Session* session = current_session();
    return session ? session->campaign() : nullptr;
}

core::ObjsDataReader* objs_data_reader() {
    core::Session* session = current_session();
    return session ? &session->objs_data_reader() : nullptr;
}

std::shared_ptr<core::CampaignPlayer> current_campaign_player() {
    core::Session* session = current_session();
    // The local shared pointer holds the profile while its campaign part is looked up.
    const std::shared_ptr<core::Profile> player = session ? session->player() : nullptr;
    return player ? campaign_player_of(*player) : nullptr;
}

gui::ScreenDataLoader* screen_data_loader() {
    GameApp* game = app();
    return game ? game->screen_data_loader() : nullptr;
}

gui::ScreenDataRequests* screen_data_requests() {
    GameApp* game = app();
    return game ? game->screen_data_requests() : nullptr;
}

void draw_screen_data_debug(Lumo::Graphics& g) {
    if (gui::ScreenDataLoader* loader = screen_data_loader())
        loader->draw_debug(g);
}

bool demo_in_step() {
    const GameApp* game = app();
    return game && game->demo_in_step();
}

std::uint64_t demo_update_ms() {
    const GameApp* game = app();
    // Zero can also be a demo's own time before any update has run, so demo_in_step is what tells
    // the two cases apart.
    return game && game->demo_in_step() ? game->demo_time_ms() : 0;
}

bool is_3d_accelerated() {
    GameApp* game = app();
    return game && game->is_3d_accelerated();
}

bool show_best_results_screen() {
    lumo::Skin& common = lumo::skin_common();
    const char* const path = "menu/game/campaign_complete";
    // An absent attribute answers true through the first operand, and bool_value is asked only
    // when there is something to read.
    return !common.attribute_exist(path, "show_best_results_screen") ||
           common.bool_value(path, "show_best_results_screen", true);
}

bool tip_if_click_on_task_element() {
    lumo::Skin& common = lumo::skin_common();
    // The opposite default to the switch above: an absent attribute ends the test at false.
    return common.attribute_exist("menu/game", "tip_if_click_on_task_element") &&
           common.bool_value("menu/game", "tip_if_click_on_task_element", false);
}

bool gui::skin_has_position(const std::string& path) {
    return lumo::skin().attribute_exist(path, "position");
}

math::Point2<int> gui::mouse_position() {
    const gui::ScreenSystem* system = screen_system();
    return system ? system->mouse_position() : math::Point2<int>();
}

} // namespace zorva::game

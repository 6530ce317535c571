/*
 * Visits the trophy room from the main menu and comes back, checking on the way that it opened for
 * viewing and has something on the shelf.
 */
#include "record_demo_play/trophy_room_steps.h"

#include "gui/menus/MainMenuScreen.h"
#include "gui/menus/TrophyScreen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "record_mini_game/mini_game_road.h"

namespace demo_play {

namespace {

namespace gui = zorva::game::gui;
// As long as a player looks at the shelf before going back.
constexpr double k_trophy_room_look = 1.0;

} // namespace

void visit_trophy_room(mini_game_road::Road& road) {
    road.click_on(road.wait_for_top<gui::MainMenuScreen>().trophy_room_button());
    gui::TrophyScreen& room = road.wait_for_top<gui::TrophyScreen>();
    // The campaign opens this same screen class in play mode, so the type alone does not prove the
    // right room.
    if (room.mode() != gui::TrophyScreen::k_view_mode || room.renderers().empty())
        throw mini_game_road::RoadError("the trophy room did not open in view mode with a trophy");
    road.wait(k_trophy_room_look);
    road.click_on(room.back_button());
    // Returning only with the menu on top lets the next steps start from it.
    road.wait_for_top<gui::MainMenuScreen>();
}

} // namespace demo_play

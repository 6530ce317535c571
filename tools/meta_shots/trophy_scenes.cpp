// The trophy room's scenes: the room in view mode opened by the main menu's button, with the free
// cup and two bought trophies on their shelf under the view mode's sign, and the room in play
// mode with its shop shown and the mouse resting on the shop's globe (once its lesson is closed),
// whose preview stands at its place in the room, between the slot's scroll buttons. The points
// are checked against the colours the demo's trophy pictures are drawn with.
#include "meta_shots/meta_shots.h"

#include "common/pixel_distance.h"
#include "make_demo_pictures/trophy_pictures.h"

#include "Core/profiles/CampaignPlayer.h"
#include "Core/profiles/ProfilesList.h"
#include "Core/session/Session.h"
#include "gui/app/game_functions.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/menus/TrophyScreen.h"
#include "gui/screens/SessionControllerBase.h"
#include "gui/tutor/EmptyScreen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "platform/testing/ScriptedInput.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace meta_shots {

namespace {

namespace gui = zorva::game::gui;
using demo_play::Step;
using lumo_tools::channel_distance;
using zorva::game::GameApp;

// Where the common skin puts the demo's trophies and the shop's first slot.
constexpr int k_cup_x = 420, k_globe_x = 540, k_vase_x = 820, k_shelf_top = 456;
constexpr int k_slot0_centre_x = 130, k_slot0_centre_y = 185;
// The first slot's scroll buttons' faces, above their arrows, and the view-mode sign's middle.
constexpr int k_slot0_left_face_x = 40, k_slot0_right_face_x = 220, k_slot0_scroll_face_y = 170;
constexpr int k_view_sign_x = 512, k_view_sign_y = 52;

std::uint32_t face_of(const char* fname) {
    for (const demo_pictures::DemoTrophy& trophy : demo_pictures::k_demo_trophies)
        if (std::string(trophy.fname) == fname)
            return tool_plates::argb(trophy.face);
    return 0;
}

// The middle of the trophy's picture standing on the shelf at x.
std::string check_trophy(const win::PresentedFrame& frame, int x, const char* fname) {
    const int half = demo_pictures::k_trophy_size / 2;
    return check_point(frame, x + half, k_shelf_top + half, face_of(fname),
                       std::string("the ") + fname);
}

// The sandbox's player made current on a new campaign, as the main menu's play makes it.
zorva::game::core::CampaignPlayer* fresh_player(GameApp& app) {
    zorva::game::core::Session& session =
        *app.game_screen_system()->session_controller()->session();
    if (!session.player() && session.profiles().count() > 0)
        session.set_player(session.profiles().profile(0));
    if (!session.player())
        return nullptr;
    const auto player = zorva::game::campaign_player_of(*session.player());
    if (!player)
        return nullptr;
    player->new_campaign(session.campaign());
    return player.get();
}

gui::TrophyScreen* room_at_rest(GameApp& app) {
    auto* room = top_is<gui::TrophyScreen>(app);
    return room && room->buy_interface().state() != gui::TrophyScreen::BuyInterface::k_appearing &&
                   room->buy_interface().state() != gui::TrophyScreen::BuyInterface::k_disappearing
               ? room
               : nullptr;
}

Scene trophy_room_scene() {
    return {"trophy-room",
            {{"the main menu",
              [](GameApp& app) { return top_is<gui::MainMenuScreen>(app) != nullptr; },
              5,
              "",
              [](GameApp& app, win::testing::ScriptedInput& input) {
                  // The globe and the vase bought before.
                  if (zorva::game::core::CampaignPlayer* player = fresh_player(app)) {
                      player->add_trophy({0, 0, 1});
                      player->add_trophy({0, 1, 0});
                  }
                  click_middle(top_is<gui::MainMenuScreen>(app)->trophy_room_button(), input);
              },
              {}},
             {"the trophy room in view mode with the free cup and the two bought trophies",
              [](GameApp& app) {
                  const gui::TrophyScreen* room = room_at_rest(app);
                  return room && room->renderers().size() == 3;
              },
              5, "trophy-room.png", end_game,
              [](GameApp& app, const win::PresentedFrame& frame, const demo_play::Frames&) {
                  if (top_is<gui::TrophyScreen>(app)->mode() != gui::TrophyScreen::k_view_mode)
                      return std::string("the room is not in view mode");
                  std::string wrong = check_trophy(frame, k_globe_x, "globe");
                  if (wrong.empty())
                      wrong = check_trophy(frame, k_vase_x, "vase");
                  if (wrong.empty())
                      wrong = check_trophy(frame, k_cup_x, "cup");
                  // No shop in view mode: the room's wall where the panel would stand.
                  if (wrong.empty())
                      wrong = check_point(frame, k_slot0_centre_x, k_slot0_centre_y,
                                          tool_plates::argb(demo_pictures::k_room_wall),
                                          "the wall where the shop would stand");
                  if (wrong.empty())
                      wrong = check_point(frame, k_view_sign_x, k_view_sign_y,
                                          tool_plates::argb(demo_pictures::k_view_sign_face),
                                          "the view mode's sign");
                  return wrong;
              }}}};
}

Scene trophy_shop_scene() {
    return {"trophy-shop",
            {{"the main menu",
              [](GameApp& app) { return top_is<gui::MainMenuScreen>(app) != nullptr; },
              5,
              "",
              [](GameApp& app, win::testing::ScriptedInput&) {
                  if (!fresh_player(app))
                      return;
                  gui::ScreenSystem& screens = *app.game_screen_system();
                  screens.session_controller()->push_screen(
                      gui::TrophyScreen::create_play(screens, false));
              },
              {}},
             {"the room's lesson over it, up for more than two seconds",
              [](GameApp& app) { return top_is<gui::EmptyScreen>(app) != nullptr; },
              300,
              "",
              [](GameApp&, win::testing::ScriptedInput& input) {
                  // Closed as a player closes it: a click beside its tooltips.
                  input.move(1010, 10);
                  input.click(0, 1010, 10);
              },
              {}},
             {"the trophy room in play mode with its shop shown",
              [](GameApp& app) {
                  const gui::TrophyScreen* room = room_at_rest(app);
                  return room &&
                         room->buy_interface().state() == gui::TrophyScreen::BuyInterface::k_shown;
              },
              2,
              "",
              [](GameApp&, win::testing::ScriptedInput& input) {
                  input.move(k_slot0_centre_x, k_slot0_centre_y);
              },
              {}},
             {"the shop's globe under the mouse, previewed in the room",
              [](GameApp& app) {
                  const gui::TrophyScreen* room = room_at_rest(app);
                  return room && room->hover_point() ==
                                     zorva::math::Point2<int>(k_slot0_centre_x, k_slot0_centre_y);
              },
              3, "trophy-shop.png", end_game,
              [](GameApp&, const win::PresentedFrame& frame, const demo_play::Frames&) {
                  // The preview at the globe's place, the free cup beside it, the globe's icon in
                  // the slot, and the panel inside the screen below the slots.
                  std::string wrong = check_trophy(frame, k_globe_x, "globe");
                  if (wrong.empty())
                      wrong = check_trophy(frame, k_cup_x, "cup");
                  if (wrong.empty())
                      wrong = check_point(frame, k_slot0_centre_x, k_slot0_centre_y,
                                          face_of("globe"), "the globe's icon in the shop");
                  if (wrong.empty())
                      wrong = check_point(frame, k_slot0_centre_x, 600,
                                          tool_plates::argb(demo_pictures::k_shop_panel_face),
                                          "the shop's panel");
                  // Left of the globe lies only the bought cup; right, the lamp to buy.
                  if (wrong.empty())
                      wrong = check_point(frame, k_slot0_left_face_x, k_slot0_scroll_face_y,
                                          tool_plates::argb(demo_pictures::k_scroll_disabled_face),
                                          "the first slot's disabled left button");
                  if (wrong.empty())
                      wrong = check_point(frame, k_slot0_right_face_x, k_slot0_scroll_face_y,
                                          tool_plates::argb(demo_pictures::k_trophy_gold),
                                          "the first slot's right button");
                  return wrong;
              }}}};
}

} // namespace

std::vector<Scene> trophy_scenes() {
    return {trophy_room_scene(), trophy_shop_scene()};
}

} // namespace meta_shots

// The campaign's scenes: the map with the mouse resting on the demo01 button and its tooltip
// shown, the map after the demo01 level was completed, and the best results' default table. Each
// is opened over the main menu through the session controller (the map with the sandbox's player
// made current); everything after comes through input. The points are checked against the data's
// own pictures.
#include "meta_shots/meta_shots.h"

#include "common/pixel_distance.h"

#include "Core/profiles/CampaignPlayer.h"
#include "Core/profiles/ProfilesList.h"
#include "Core/progress/CampaignProgressBase.h"
#include "Core/session/Session.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "gui/app/game_functions.h"
#include "gui/menus/BestResultsScreen.h"
#include "gui/menus/CampaignScreen.h"
#include "gui/menus/LevelButton.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/screens/SessionControllerBase.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/spots/StringSpot.h"
#include "make_demo_level/demo_level.h"
#include "platform/testing/ScriptedInput.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace meta_shots {

namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
using demo_play::Step;
using lumo_tools::channel_distance;
using zorva::game::GameApp;

// The demo01 button's place on the map (data/properties_en.xml).
constexpr int k_demo01_button_x = 250, k_demo01_button_y = 380;
// The most a drawn point may differ from its picture's colour in any channel.
constexpr int k_map_tolerance = 16;

std::uint32_t picture_at(const ImageLib::Image& image, int x, int y) {
    return image.m_bits[static_cast<std::size_t>(y * image.m_width + x)];
}

gui::LevelButton* level_button(GameApp& app, const std::string& name) {
    auto* map = top_is<gui::CampaignScreen>(app);
    if (!map)
        return nullptr;
    for (const auto& button : map->level_buttons())
        if (button->name() == name)
            return button.get();
    return nullptr;
}

gui::LevelButton* demo01_button(GameApp& app) {
    return level_button(app, "demo01");
}

// The sandbox's player made current, as the main menu's play makes it, and the map pushed.
void open_map(GameApp& app, bool demo01_completed) {
    gui::ScreenSystem& screens = *app.game_screen_system();
    zorva::game::core::Session& session = *screens.session_controller()->session();
    if (!session.player() && session.profiles().count() > 0)
        session.set_player(session.profiles().profile(0));
    if (!session.player())
        return;
    if (demo01_completed)
        if (const auto campaign = zorva::game::campaign_player_of(*session.player()))
            campaign->progress()->level_action_done(
                zorva::BasicStrDup(demo_level::k_demo01_level_id), 0);
    screens.session_controller()->push_screen(gui::CampaignScreen::create(screens, false));
}

Scene map_scene(const fs::path& data) {
    return {
        "map",
        {{"the main menu",
          [](GameApp& app) { return top_is<gui::MainMenuScreen>(app) != nullptr; },
          5,
          "",
          [](GameApp& app, win::testing::ScriptedInput&) { open_map(app, false); },
          {}},
         {"the map's demo01 button, faded in (the sandbox's player made current)",
          [](GameApp& app) {
              const gui::LevelButton* button = demo01_button(app);
              return button && button->alpha() == 255;
          },
          2,
          "",
          [](GameApp& app, win::testing::ScriptedInput& input) {
              const gui::LevelButton& button = *demo01_button(app);
              input.move(button.screen_position().x + button.dimensions().width / 2,
                         button.screen_position().y + button.dimensions().height / 2);
          },
          {}},
         {"the demo01 button's tooltip",
          [](GameApp& app) { return demo01_button(app) && app.game_screen_system()->tooltip(); }, 5,
          "map.png", end_game,
          [data](GameApp& app, const win::PresentedFrame& frame, const demo_play::Frames&) {
              const auto map = ImageLib::read_png((data / "Gui/backgrounds/map0.png").string());
              const auto active = ImageLib::read_png(
                  (data / "Gui/Buttons/Levels/demo01-normal-active.png").string());
              const auto face =
                  ImageLib::read_png((data / "Gui/tooltips/tooltip_with_pointer.png").string());
              if (!map || !active || !face)
                  return "cannot read the map's pictures in " + data.string();
              // Below the middle of the hovered picture: the tooltip stands above the cursor.
              const auto at = demo01_button(app)->screen_position();
              const int bx = active->m_width / 2, by = active->m_height * 5 / 6;
              std::string wrong = check_point(frame, at.x + bx, at.y + by,
                                              picture_at(*active, bx, by), "the demo01 button");
              // The tooltip's face between its left border and its text.
              const auto tooltip = app.game_screen_system()->tooltip();
              const auto tip_at = tooltip->screen_position();
              if (wrong.empty())
                  wrong =
                      check_point(frame, tip_at.x + 9, tip_at.y + tooltip->dimensions().height / 2,
                                  picture_at(*face, face->m_width / 2, face->m_height / 2),
                                  "the tooltip's face");
              // The open sea in the corner.
              if (wrong.empty())
                  wrong =
                      check_point(frame, 40, 40, picture_at(*map, 40, 40), "the map's background");
              return wrong;
          }}}};
}

// The level's one action done: the map shows the jigsaw's button faded in and the bare map
// where the demo01 button stood.
Scene map_after_level_scene(const fs::path& data) {
    return {
        "road-map-after-level",
        {{"the main menu",
          [](GameApp& app) { return top_is<gui::MainMenuScreen>(app) != nullptr; },
          5,
          "",
          [](GameApp& app, win::testing::ScriptedInput&) { open_map(app, true); },
          {}},
         {"the map's demo_jigsaw button, faded in, after the demo01 level",
          [](GameApp& app) {
              const gui::LevelButton* button = level_button(app, "demo_jigsaw");
              return button && button->alpha() == 255;
          },
          2, "road-map-after-level.png", end_game,
          [data](GameApp& app, const win::PresentedFrame& frame, const demo_play::Frames&) {
              const auto map = ImageLib::read_png((data / "Gui/backgrounds/map0.png").string());
              const auto marker =
                  ImageLib::read_png((data / "Gui/Buttons/Levels/demo01-normal.png").string());
              if (!map || !marker)
                  return "cannot read the map's pictures in " + data.string();
              if (const gui::LevelButton* demo01 = demo01_button(app); demo01 && demo01->shown())
                  return std::string("the demo01 button is still shown");
              // Where the demo01 button stood: the map alone.
              const zorva::math::Point2<int> at(k_demo01_button_x, k_demo01_button_y);
              const int mx = marker->m_width / 2, my = marker->m_height / 2;
              std::string wrong =
                  check_point(frame, at.x + mx, at.y + my, picture_at(*map, at.x + mx, at.y + my),
                              "the map where the demo01 button stood");
              // The jigsaw's button in its own picture.
              const gui::LevelButton& jigsaw = *level_button(app, "demo_jigsaw");
              const auto face =
                  ImageLib::read_png((data / "Gui/Buttons/Levels/demo_jigsaw-normal.png").string());
              if (wrong.empty() && face)
                  wrong = check_point(frame, jigsaw.screen_position().x + face->m_width / 2,
                                      jigsaw.screen_position().y + face->m_height * 5 / 6,
                                      picture_at(*face, face->m_width / 2, face->m_height * 5 / 6),
                                      "the demo_jigsaw button");
              return wrong;
          }}}};
}

Scene results_scene() {
    return {"results",
            {menu_then([](gui::ScreenSystem& screens) {
                 return std::make_shared<gui::BestResultsScreen>(screens);
             }),
             {"the best results",
              [](GameApp& app) { return top_is<gui::BestResultsScreen>(app) != nullptr; }, 5,
              "results.png", end_game,
              [](GameApp& app, const win::PresentedFrame& frame, const demo_play::Frames&) {
                  const auto& cells = top_is<gui::BestResultsScreen>(app)->cells();
                  if (cells.empty())
                      return std::string("the best results show no row");
                  // The first row's name: some of its glyphs' pixels in the column's colour.
                  const std::uint32_t colour =
                      zorva::lumo::skin().color("menu/best-results/name").to_argb();
                  const auto at = cells[0]->position();
                  const auto size = cells[0]->dimensions();
                  int inked = 0;
                  for (int y = at.y; y < at.y + size.height; ++y)
                      for (int x = at.x; x < at.x + size.width; ++x)
                          inked +=
                              channel_distance(pixel_at(frame, x, y), colour) <= k_map_tolerance;
                  return inked >= 10
                             ? std::string()
                             : std::string("the first row's name is not drawn in its colour");
              }}}};
}

} // namespace

std::vector<Scene> map_scenes(const fs::path& data) {
    return {map_scene(data), map_after_level_scene(data), results_scene()};
}

} // namespace meta_shots

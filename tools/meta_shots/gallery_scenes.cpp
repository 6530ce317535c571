// The galleries' scenes: the player has completed the study; the main menu's gallery button
// opens the chapters' choice and chapter 0's gallery, whose picture lies in its box over the
// chapter's background ("gallery"), then a click on the box zooms it to the full screen
// ("gallery-full"). The points are checked against the background's and the study's pictures.
#include "meta_shots/meta_shots.h"

#include "make_demo_pictures/gallery_pictures.h"

#include "Core/campaign/CampaignBase.h"
#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "Core/session/Session.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "gui/app/game_functions.h"
#include "gui/menus/BestResultsScreen.h"
#include "gui/menus/GalleriesManagerScreen.h"
#include "gui/menus/GalleryScreen.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/screens/SessionControllerBase.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "platform/testing/ScriptedInput.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace meta_shots {

namespace {

namespace gui = zorva::game::gui;
using demo_play::Step;
using zorva::game::GameApp;
using namespace demo_pictures;

// Points of the study's picture: the night sky of the window's right pane and the wall left of
// the window.
struct StudyPoint {
    // Pixel coordinates from the top left of the study's picture, not of the frame; each scene
    // maps them to the frame in its own way.
    int x, y;
};
// Both points must lie inside the study's picture, because study_at reads without a range check.
constexpr StudyPoint k_study_points[] = {{250, 100}, {30, 300}};

// The study's pixel at the point of its picture.
std::uint32_t study_at(const ImageLib::Image& study, int x, int y) {
    // Rows lie one after another, so in a picture 1024 pixels wide the point (250, 100) is element
    // 100 * 1024 + 250 = 102650.
    return study.m_bits[static_cast<std::size_t>(y * study.m_width + x)];
}

// The player's first completion is the study; the best results' dialog opened and closed, so
// that the menu asks its gallery button again.
std::vector<Step> to_gallery_steps() {
    // The order matters: each step's action brings up the screen that the next step's condition
    // looks for. An empty picture name and an empty check mark steps that only lead the way.
    return {{"the main menu",
             [](GameApp& app) { return top_is<gui::MainMenuScreen>(app) != nullptr; },
             5,
             "",
             [](GameApp& app, win::testing::ScriptedInput& input) {
                 zorva::game::core::Session& session =
                     *app.game_screen_system()->session_controller()->session();
                 // Without a player, or without a campaign player behind it, no progress is
                 // written, yet the click below still happens.
                 if (session.player())
                     if (const auto player = zorva::game::campaign_player_of(*session.player())) {
                         // The campaign is started before its progress is asked for, so the
                         // completion goes into the progress the player holds after the start.
                         player->new_campaign(session.campaign());
                         player->progress()->set_completed_levels_actions(
                             {{zorva::game::core::make_level_id2(0, 0), 0}});
                     }
                 click_middle(top_is<gui::MainMenuScreen>(app)->results_button(), input);
             },
             {}},
            {"the best results",
             [](GameApp& app) { return top_is<gui::BestResultsScreen>(app) != nullptr; },
             2,
             "",
             [](GameApp& app, win::testing::ScriptedInput& input) {
                 click_middle(top_is<gui::BestResultsScreen>(app)->cancel_button(), input);
             },
             {}},
            {"the main menu with its gallery button enabled",
             [](GameApp& app) {
                 // The pointer is null while any other screen is on top, so it is tested before
                 // the button is asked; until the dialog has gone the condition is simply false.
                 const auto* menu = top_is<gui::MainMenuScreen>(app);
                 return menu && menu->gallery_button().enabled();
             },
             5,
             "",
             [](GameApp& app, win::testing::ScriptedInput& input) {
                 click_middle(top_is<gui::MainMenuScreen>(app)->gallery_button(), input);
             },
             {}},
            {"the chapters' choice with chapter 0 open",
             [](GameApp& app) {
                 const auto* manager = top_is<gui::GalleriesManagerScreen>(app);
                 // The list must be known not to be empty before front() is called on it.
                 return manager && !manager->chapter_buttons().empty() &&
                        manager->chapter_buttons().front()->enabled();
             },
             5,
             "",
             [](GameApp& app, win::testing::ScriptedInput& input) {
                 // Relies on this step's condition having held: the manager is on top and has at
                 // least one button.
                 click_middle(*top_is<gui::GalleriesManagerScreen>(app)->chapter_buttons().front(),
                              input);
             },
             {}}};
}

// Gives the gallery only when it is the top screen, has its picture, has stopped sliding and is in
// the asked state; otherwise null. Leaving out the sliding keeps a frame caught in mid-move from
// being compared with the final places.
gui::GalleryScreen* gallery_in_state(GameApp& app, int state) {
    auto* gallery = top_is<gui::GalleryScreen>(app);
    return gallery && gallery->picture() && !gallery->sliding() && gallery->picture_state() == state
               ? gallery
               : nullptr;
}

Scene gallery_scene(const std::filesystem::path& data) {
    std::vector<Step> steps = to_gallery_steps();
    // The path is captured by copy, since the check runs after this function has returned.
    steps.push_back(
        {"chapter 0's gallery with the study in its box",
         [](GameApp& app) {
             return gallery_in_state(app, gui::GalleryScreen::k_in_box) != nullptr;
         },
         5, "gallery.png", end_game,
         [data](GameApp&, const win::PresentedFrame& frame, const demo_play::Frames&) {
             // The picture supplies both the expected colours and the size for scaling. Each point
             // is multiplied by the box's size before the division: with a 1024-wide picture and a
             // 512-wide box, x = 250 lands 250 * 512 / 1024 = 125 pixels into the box, whereas
             // dividing first would give 0 in whole numbers.
             const auto study =
                 ImageLib::read_png((data / "Gui/Objects/demo01_background.png").string());
             // The lambda's return type is deduced, so the literal is wrapped to match the
             // std::string returned at the end.
             if (!study)
                 return std::string("the study's picture cannot be read");
             // An empty text means no fault so far; each later check runs only while it is empty,
             // so the first fault is the one reported.
             std::string wrong =
                 check_point(frame, 2, 300, tool_plates::argb(k_gallery_chapter_left),
                             "chapter 0's background");
             // Half the frame's thickness left of the box falls in the middle of the frame's left
             // side.
             if (wrong.empty())
                 wrong = check_point(frame, k_gallery_box_x - k_gallery_frame / 2,
                                     k_gallery_box_y + 100,
                                     tool_plates::argb(k_gallery_frame_colour), "the box's frame");
             // The study shrunk into the box.
             for (const StudyPoint& p : k_study_points)
                 if (wrong.empty())
                     wrong = check_point(
                         frame, k_gallery_box_x + p.x * k_gallery_box_width / study->m_width,
                         k_gallery_box_y + p.y * k_gallery_box_height / study->m_height,
                         study_at(*study, p.x, p.y), "the study in the box");
             return wrong;
         }});
    // The name must match the last step's picture without ".png", because main prints the path it
    // builds from the scene's name.
    return {"gallery", steps};
}

Scene gallery_full_scene(const std::filesystem::path& data) {
    std::vector<Step> steps = to_gallery_steps();
    steps.push_back({"chapter 0's gallery with the study in its box",
                     [](GameApp& app) {
                         return gallery_in_state(app, gui::GalleryScreen::k_in_box) != nullptr;
                     },
                     2,
                     "",
                     [](GameApp&, win::testing::ScriptedInput& input) {
                         // The box is aimed at through the drawing constants, with the same move
                         // and click as click_middle makes for a control.
                         const int x = k_gallery_box_x + k_gallery_box_width / 2;
                         const int y = k_gallery_box_y + k_gallery_box_height / 2;
                         input.move(x, y);
                         input.click(0, x, y);
                     },
                     {}});
    steps.push_back(
        {"the study on the full screen",
         [](GameApp& app) {
             // Holds only once the zoom has come to rest.
             return gallery_in_state(app, gui::GalleryScreen::k_full_screen) != nullptr;
         },
         5, "gallery-full.png", end_game,
         [data](GameApp& app, const win::PresentedFrame& frame, const demo_play::Frames&) {
             const auto study =
                 ImageLib::read_png((data / "Gui/Objects/demo01_background.png").string());
             if (!study)
                 return std::string("the study's picture cannot be read");
             // Here the points serve as frame coordinates unscaled, so the study must be drawn at
             // its own size from the frame's top left corner; check_point allows a channel
             // distance of up to 16.
             std::string wrong;
             for (const StudyPoint& p : k_study_points)
                 if (wrong.empty())
                     wrong = check_point(frame, p.x, p.y, study_at(*study, p.x, p.y),
                                         "the study on the full screen");
             const auto* gallery = top_is<gui::GalleryScreen>(app);
             // The button's top must be at or below the box's lower edge: for a box from y = 100
             // with height 400, 499 fails and 500 passes.
             if (wrong.empty() &&
                 gallery->next_button().position().y < k_gallery_box_y + k_gallery_box_height)
                 wrong = "\"/next\" did not glide to its full-screen place";
             return wrong;
         }});
    return {"gallery-full", steps};
}

} // namespace

// Only one scene is played per run, so each carries the whole way from the main menu.
std::vector<Scene> gallery_scenes(const std::filesystem::path& data) {
    return {gallery_scene(data), gallery_full_scene(data)};
}

} // namespace meta_shots

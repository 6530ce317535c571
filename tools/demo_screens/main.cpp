// Writes the demo's screens as a player meets them, one PNG each, for a person to look at:
//     demo_screens <data folder> <output folder>
// The game runs in-process on the headless backend (the DirectDraw path), in a fresh sandbox
// holding a copy of the data: the main menu, the level's start dialog (skipped), the level's
// scene, the hint after a click on Tip, the Map button's tooltip under the resting mouse, the
// in-game menu after Escape, the six objects taken, the level-complete screen, then back at the
// main menu Escape ends the game.
// Each picture is checked for the point it shows (the objects drawn, the hint's stars, the
// tooltip's face, the menu's buttons, the panel). A screen that never comes, a picture that does
// not show its point or cannot be written, or a game that does not end well fails the run,
// naming what went wrong.
#include "record_demo_play/demo_play.h"
#include "record_demo_play/screen_steps.h"

#include "common/pixel_distance.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/dialogs/LevelCompleteScreen.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/interface/Interface.h"
#include "gui/level/screen/GameScreen.h"
#include "gui/menus/CampaignScreen.h"
#include "gui/menus/GameBreakScreen.h"
#include "gui/menus/LevelButton.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/story/DialogScreen.h"
#include "lumo/controls/Control.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "make_demo_level/marking_places.h"
#include "platform/ddraw/desktop.h"
#include "platform/testing/Sandbox.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/input/key_layout.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using lumo_tools::channel_distance;

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
using zorva::game::GameApp;

// Between two takes, as a player clicks.
constexpr int k_take_interval = 40;

// Null while the game has no screen system.
zorva::screens::Screen* top_of(GameApp& app) {
    gui::ScreenSystem* screens = app.game_screen_system();
    return screens ? screens->top_screen() : nullptr;
}

// The top screen as ScreenType, or null if it is of another type or screen commands are still
// waiting. Counting a pending change as not yet arrived keeps a step from acting on a screen about
// to be replaced.
template <class ScreenType>
ScreenType* top_is(GameApp& app) {
    gui::ScreenSystem* screens = app.game_screen_system();
    return screens && screens->commands_empty() ? dynamic_cast<ScreenType*>(top_of(app)) : nullptr;
}

// Null unless the level itself is on top, so a dialog or menu over the level also counts as no
// HUD.
gui::Interface* hud_of(GameApp& app) {
    auto* level = top_is<gui::GameScreen>(app);
    return level ? level->desktop().interface() : nullptr;
}

// Moves the mouse to the control's centre before clicking there, so the pointer and the click
// agree. The pointer stays there afterwards.
void click_middle(const zorva::lumo::Control& control, win::testing::ScriptedInput& input) {
    const int x = control.screen_position().x + control.dimensions().width / 2;
    const int y = control.screen_position().y + control.dimensions().height / 2;
    input.move(x, y);
    input.click(0, x, y);
}

using demo_play::Frames;
using demo_play::Step;

// Rows are stored top to bottom without gaps. There is no bounds check: x and y must lie inside
// the frame.
std::uint32_t pixel_at(const win::PresentedFrame& frame, int x, int y) {
    return frame.pixels[static_cast<std::size_t>(y * frame.width + x)];
}

// Weighted brightness from 0 to 255, as the weights add up to 100; pure green gives 255 * 59 / 100
// = 150. The top byte is ignored.
int luminance(std::uint32_t pixel) {
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return (r * 30 + g * 59 + b * 11) / 100;
}

// The pictures of the data the checks compare with.
struct DataPictures {
    std::unique_ptr<ImageLib::Image> background; // the level's, without its objects
    std::unique_ptr<ImageLib::Image> plate;      // a button's normal plate
};

// The counterpart of pixel_at for a loaded picture, with the same demand that x and y lie inside
// it.
std::uint32_t picture_at(const ImageLib::Image& image, int x, int y) {
    return image.m_bits[static_cast<std::size_t>(y * image.m_width + x)];
}

// The map's demo01 button once it has faded in; null before.
const zorva::lumo::Control* demo01_button(GameApp& app) {
    gui::CampaignScreen* map = top_is<gui::CampaignScreen>(app);
    if (!map || !app.game_screen_system()->commands_empty())
        return nullptr;
    // The map owns the button, so the pointer holds only as long as the map does. The steps
    // therefore look it up afresh each time instead of keeping it.
    for (const auto& button : map->level_buttons())
        if (button->name() == "demo01" && button->alpha() >= 1.0f)
            return button.get();
    return nullptr;
}

// Builds the playthrough in order, each step's action bringing up the screen the next one waits
// for. A step holds its name for messages, the test that its screen has come, a wait, the
// picture's name (empty for none), the action, and a check that returns an empty string when the
// picture is good. The checks hold their own copy of points and share data, so the steps may
// outlive this call's arguments.
std::vector<Step> demo_steps(const demo_level::PlacePoints& points,
                             std::shared_ptr<const DataPictures> data) {
    // Over the scene, away from the HUD's band and the clock.
    constexpr int k_scene_right = 880, k_scene_bottom = 690;
    // On a button's plate, away from its caption.
    constexpr int k_plate_x = 8;
    std::vector<Step> steps = {
        {"the main menu",
         [](GameApp& app) { return top_is<gui::MainMenuScreen>(app) != nullptr; },
         5,
         "main_menu.png",
         [](GameApp& app, win::testing::ScriptedInput& input) {
             // Dereferenced without a test, here and in the actions below: an action may run only
             // while its step's arrival test still holds.
             click_middle(top_is<gui::MainMenuScreen>(app)->play_button(), input);
         },
         {}},
        {"the map's demo01 button, faded in",
         [](GameApp& app) { return demo01_button(app) != nullptr; },
         1,
         "",
         [](GameApp& app, win::testing::ScriptedInput& input) {
             click_middle(*demo01_button(app), input);
         },
         {}},
        {"demo01's start dialog, faded in",
         [](GameApp& app) { return top_is<gui::DialogScreen>(app) != nullptr; },
         60,
         "start_dialog.png",
         [](GameApp& app, win::testing::ScriptedInput& input) {
             click_middle(top_is<gui::DialogScreen>(app)->page().skip_button(), input);
         },
         {}},
        {"the level's scene", [](GameApp& app) { return hud_of(app) != nullptr; }, 20, "scene.png",
         [](GameApp& app, win::testing::ScriptedInput& input) {
             // Opens the hint that the next step photographs. That step's arrival test is the same
             // as this one's and cannot tell whether the hint is up; its picture check does that.
             click_middle(*hud_of(app)->tip_button(), input);
         },
         [points, data](GameApp&, const win::PresentedFrame& frame, const Frames&) {
             // An object counts as drawn when the frame at its point differs from the bare
             // background by at least 24. The background's own entry is skipped, since it would
             // always match itself. Place coordinates index the frame and the background picture
             // alike, so the scene must be drawn unscaled from the top left corner. The first
             // object missing is the one reported.
             for (const demo_level::PlacePoint& place : points.places)
                 if (place.obj != "demo01_background" &&
                     channel_distance(pixel_at(frame, place.x, place.y),
                                      picture_at(*data->background, place.x, place.y)) < 24)
                     return "the " + place.obj + " is not drawn at its place";
             return std::string();
         }},
        {"the hint", [](GameApp& app) { return hud_of(app) != nullptr; }, 10, "hint.png",
         [](GameApp& app, win::testing::ScriptedInput& input) {
             // Resting on Map, whose tooltip comes after the hover's wait.
             const zorva::lumo::Control& map = *hud_of(app)->campaign_button();
             input.move(map.screen_position().x + map.dimensions().width / 2,
                        map.screen_position().y + map.dimensions().height / 2);
         },
         [](GameApp&, const win::PresentedFrame& frame, const Frames& frames) {
             // Compares with the picture an earlier step took, found by its file name. Renaming
             // scene.png in that step without changing it here would make at() throw.
             const win::PresentedFrame& scene = frames.at("scene.png");
             // Counts the pixels that moved by more than 24, each comparison adding 0 or 1. At
             // least 40 are wanted, so a few stray pixels do not pass for a hint.
             int changed = 0;
             for (int y = 0; y < k_scene_bottom; ++y)
                 for (int x = 0; x < k_scene_right; ++x)
                     changed += channel_distance(pixel_at(frame, x, y), pixel_at(scene, x, y)) > 24;
             return changed >= 40 ? std::string() : "no hint shows over the scene";
         }},
        {"the Map button's tooltip",
         [](GameApp& app) { return hud_of(app) && app.game_screen_system()->tooltip(); }, 5,
         "map_tooltip.png",
         [](GameApp&, win::testing::ScriptedInput& input) { input.key(win::input::key::escape); },
         [](GameApp& app, const win::PresentedFrame& frame, const Frames&) {
             // The frame's pale face inside its borders.
             const auto tip = app.game_screen_system()->tooltip();
             const auto at = tip->screen_position();
             const auto size = tip->dimensions();
             // Counts bright pixels eight in from every edge, which leaves the borders out.
             int pale = 0;
             for (int y = at.y + 8; y < at.y + size.height - 8; ++y)
                 for (int x = at.x + 8; x < at.x + size.width - 8; ++x)
                     pale += luminance(pixel_at(frame, x, y)) > 200;
             // More than half the inner face must be pale, which leaves room for the dark text. A
             // tooltip of 116 by 36 has an inner face of 100 by 20, so it needs over 1000 pale
             // pixels.
             return pale > (size.width - 16) * (size.height - 16) / 2
                        ? std::string()
                        : "the tooltip is drawn without its frame";
         }},
        {"the in-game menu",
         [](GameApp& app) { return top_is<gui::GameBreakScreen>(app) != nullptr; }, 10,
         "in_game_menu.png",
         [](GameApp& app, win::testing::ScriptedInput& input) {
             // Closes the menu, so that the object steps below find the level on top again.
             click_middle(top_is<gui::GameBreakScreen>(app)->continue_button(), input);
         },
         [data](GameApp& app, const win::PresentedFrame& frame, const Frames&) {
             const zorva::lumo::Control& button =
                 top_is<gui::GameBreakScreen>(app)->continue_button();
             // Samples the plate halfway down near its left edge, at the same offset in the frame
             // and in the plate's picture. For a button at (400, 300) that is 40 high, frame pixel
             // (408, 320) is held against plate pixel (8, 20). This works only while the plate is
             // drawn at its own size there.
             const int half = button.dimensions().height / 2;
             const std::uint32_t shown = pixel_at(frame, button.screen_position().x + k_plate_x,
                                                  button.screen_position().y + half);
             return channel_distance(shown, picture_at(*data->plate, k_plate_x, half)) <= 12
                        ? std::string()
                        : "the menu's Continue button is not drawn on its plate";
         }},
    };
    // One step for each object, in the order of the places file. They come after the menu step
    // because taking the objects leads on to the level-complete screen.
    for (const demo_level::PlacePoint& place : points.places) {
        if (place.obj == "demo01_background")
            continue;
        // The arrival test already holds between two takes, so it is the interval that spaces the
        // clicks. The place is captured by value, which keeps the step independent of the list it
        // came from.
        steps.push_back({"the level, to take the " + place.obj,
                         [](GameApp& app) { return hud_of(app) != nullptr; },
                         k_take_interval,
                         "",
                         [place](GameApp&, win::testing::ScriptedInput& input) {
                             input.move(place.x, place.y);
                             input.click(0, place.x, place.y);
                         },
                         {}});
    }
    // The check reads a single fixed point of the frame, (500, 560), and allows a distance of 24
    // from the panel's colour. If the panel moves, changes colour or gets text at that point, the
    // point or the colour must change too.
    steps.push_back({"the level-complete screen",
                     [](GameApp& app) { return top_is<gui::LevelCompleteScreen>(app) != nullptr; },
                     20, "complete.png",
                     [](GameApp& app, win::testing::ScriptedInput& input) {
                         click_middle(top_is<gui::LevelCompleteScreen>(app)->continue_button(),
                                      input);
                     },
                     [](GameApp&, const win::PresentedFrame& frame, const Frames&) {
                         // The panel's own face below its texts.
                         return channel_distance(pixel_at(frame, 500, 560), 0xE8DABAu) <= 24
                                    ? std::string()
                                    : "the level-complete screen is drawn without its panel";
                     }});
    // The last action ends the game from the map by calling do_exit directly, not through scripted
    // input. No picture is taken here.
    steps.push_back({"the map after the level",
                     [](GameApp& app) { return top_is<gui::CampaignScreen>(app) != nullptr; },
                     5,
                     "",
                     [](GameApp& app, win::testing::ScriptedInput&) { app.do_exit(false); },
                     {}});
    return steps;
}

} // namespace

// Exits with 2 for wrong arguments, 1 for any failure and 0 once every step has passed.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: demo_screens <data folder> <output folder>\n";
        return 2;
    }
    ::setenv("LUMO_PLATFORM", "headless", 1);
    // Both folders are made absolute before the sandbox exists, so a later change of working
    // folder cannot redirect them.
    const fs::path data = fs::absolute(argv[1]);
    const fs::path out = fs::absolute(argv[2]);
    std::error_code error;
    // The error_code form reports failure without throwing; a folder that is already there is no
    // error.
    fs::create_directories(out, error);
    if (error) {
        std::cerr << "demo_screens: cannot make " << out.string() << ": " << error.message()
                  << "\n";
        return 1;
    }
    std::ostringstream read_errors;
    const std::optional<demo_level::PlacePoints> points =
        demo_level::read_place_points((data / "logic/levels/demo01.places").string(), read_errors);
    if (!points) {
        std::cerr << "demo_screens: " << read_errors.str();
        return 1;
    }
    // Shared with the checks inside the steps, which read these pictures while the game plays.
    // Both are read from the given data folder, before the game starts.
    auto pictures = std::make_shared<DataPictures>();
    pictures->background =
        ImageLib::read_png((data / "Gui/Objects/demo01_background.png").string());
    pictures->plate = ImageLib::read_png((data / "buttons/default/normal.png").string());
    if (!pictures->background || !pictures->plate) {
        std::cerr << "demo_screens: cannot read the level's background or the button plate in "
                  << data.string() << "\n";
        return 1;
    }
    // Kept outside the block below because the list of pictures is printed from it at the end.
    const std::vector<Step> steps = demo_steps(*points, pictures);
    std::string errors;
    {
        // The block ends the sandbox's life before any result is reported.
        win::testing::Sandbox sandbox;
        // The data must be in the sandbox before the game starts. When preparing fails nothing is
        // played, and the reason has to be in errors, because an empty string counts as success
        // below.
        if (demo_play::prepare_sandbox(sandbox, data, errors)) {
            demo_play::start_as_new_process();
            errors = demo_play::play_steps(steps, out);
        }
    }
    if (!errors.empty()) {
        // back() needs a non-empty string, which the test above ensures. The newline is added only
        // when the message does not already end in one.
        std::cerr << "demo_screens: " << errors << (errors.back() == '\n' ? "" : "\n");
        return 1;
    }
    // Lists the pictures only after a good run; steps without a picture are passed over.
    for (const Step& step : steps)
        if (!step.picture.empty())
            std::cout << (out / step.picture).string() << "\n";
    return 0;
}

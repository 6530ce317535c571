// Writes the demo's screens as a player meets them, one PNG each, for a person to look at:
//     demo_screens <data folder> <output folder>
// The game runs in-process on the headless backend (the DirectDraw path), in a fresh sandbox
// holding a copy of the data: the main menu, the level's scene, the hint after a click on Tip,
// the Map button's tooltip under the resting mouse, the in-game menu after Escape, the six
// objects taken, the level-complete screen, then back at the main menu Escape ends the game.
// A screen that never comes, a picture that cannot be written or a game that does not end
// well fails the run, naming what went wrong.
#include "record_demo_play/demo_play.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/services/archive/PakInterface.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/dialogs/LevelCompleteScreen.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/interface/Interface.h"
#include "gui/level/screen/GameScreen.h"
#include "gui/menus/GameBreakScreen.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "lumo/controls/Control.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "make_demo_level/marking_places.h"
#include "platform/core/process.h"
#include "platform/ddraw/desktop.h"
#include "platform/testing/Sandbox.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/input/key_layout.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
using zorva::game::GameApp;

// Far beyond what any step takes, in updates of 10 ms.
constexpr int k_step_limit = 1000;
// Between two takes, as a player clicks.
constexpr int k_take_interval = 40;

zorva::screens::Screen* top_of(GameApp& app) {
    gui::ScreenSystem* screens = app.game_screen_system();
    return screens ? screens->top_screen() : nullptr;
}

template <class ScreenType>
ScreenType* top_is(GameApp& app) {
    gui::ScreenSystem* screens = app.game_screen_system();
    return screens && screens->commands_empty() ? dynamic_cast<ScreenType*>(top_of(app)) : nullptr;
}

gui::Interface* hud_of(GameApp& app) {
    auto* level = top_is<gui::GameScreen>(app);
    return level ? level->desktop().interface() : nullptr;
}

void click_middle(const zorva::lumo::Control& control, win::testing::ScriptedInput& input) {
    const int x = control.screen_position().x + control.dimensions().width / 2;
    const int y = control.screen_position().y + control.dimensions().height / 2;
    input.move(x, y);
    input.click(0, x, y);
}

// One step of the play: what it waits for, the updates it then lets pass, the picture it writes
// (none when empty) and the input that leads on.
struct Step {
    std::string waiting_for;
    std::function<bool(GameApp&)> ready;
    int settle = 0;
    std::string picture;
    std::function<void(GameApp&, win::testing::ScriptedInput&)> then;
};

std::vector<Step> play_steps(const demo_level::PlacePoints& points) {
    std::vector<Step> steps = {
        {"the main menu", [](GameApp& app) { return top_is<gui::MainMenuScreen>(app) != nullptr; },
         5, "main_menu.png",
         [](GameApp& app, win::testing::ScriptedInput& input) {
             click_middle(top_is<gui::MainMenuScreen>(app)->start_button(), input);
         }},
        {"the level's scene", [](GameApp& app) { return hud_of(app) != nullptr; }, 20, "scene.png",
         [](GameApp& app, win::testing::ScriptedInput& input) {
             click_middle(*hud_of(app)->tip_button(), input);
         }},
        {"the hint", [](GameApp& app) { return hud_of(app) != nullptr; }, 10, "hint.png",
         [](GameApp& app, win::testing::ScriptedInput& input) {
             // Resting on Map, whose tooltip comes after the hover's wait.
             const zorva::lumo::Control& map = *hud_of(app)->campaign_button();
             input.move(map.screen_position().x + map.dimensions().width / 2,
                        map.screen_position().y + map.dimensions().height / 2);
         }},
        {"the Map button's tooltip",
         [](GameApp& app) { return hud_of(app) && app.game_screen_system()->tooltip(); }, 5,
         "map_tooltip.png",
         [](GameApp&, win::testing::ScriptedInput& input) { input.key(win::input::key::escape); }},
        {"the in-game menu",
         [](GameApp& app) { return top_is<gui::GameBreakScreen>(app) != nullptr; }, 10,
         "in_game_menu.png",
         [](GameApp& app, win::testing::ScriptedInput& input) {
             click_middle(top_is<gui::GameBreakScreen>(app)->continue_button(), input);
         }},
    };
    for (const demo_level::PlacePoint& place : points.places) {
        if (place.obj == "demo01_background")
            continue;
        steps.push_back({"the level, to take the " + place.obj,
                         [](GameApp& app) { return hud_of(app) != nullptr; }, k_take_interval, "",
                         [place](GameApp&, win::testing::ScriptedInput& input) {
                             input.move(place.x, place.y);
                             input.click(0, place.x, place.y);
                         }});
    }
    steps.push_back({"the level-complete screen",
                     [](GameApp& app) { return top_is<gui::LevelCompleteScreen>(app) != nullptr; },
                     20, "complete.png",
                     [](GameApp& app, win::testing::ScriptedInput& input) {
                         click_middle(top_is<gui::LevelCompleteScreen>(app)->continue_button(),
                                      input);
                     }});
    steps.push_back(
        {"the main menu after the level",
         [](GameApp& app) { return top_is<gui::MainMenuScreen>(app) != nullptr; }, 5, "",
         [](GameApp&, win::testing::ScriptedInput& input) { input.key(win::input::key::escape); }});
    return steps;
}

bool write_frame(const fs::path& path) {
    const win::PresentedFrame frame = win::presented_frame();
    if (frame.width <= 0 || frame.height <= 0)
        return false;
    auto image = ImageLib::Image::create(frame.width, frame.height);
    if (!image)
        return false;
    for (std::size_t i = 0; i < frame.pixels.size(); ++i)
        image->m_bits[i] = frame.pixels[i] | 0xFF000000u;
    return ImageLib::write_png(path.string(), *image);
}

// Plays the steps through the game; the first failure, or empty.
std::string play(const std::vector<Step>& steps, const fs::path& out) {
    demo_play::LoadingWait loading;
    std::size_t at = 0;
    int waited = 0;
    int ready_for = -1; // updates since the step's screen came; -1 before
    std::string failure;
    zorva::game::testing::set_tick_observer([&](GameApp& app) {
        loading.on_tick(app);
        if (at >= steps.size() || !failure.empty())
            return;
        const Step& step = steps[at];
        if (ready_for < 0 && step.ready(app))
            ready_for = 0;
        if (ready_for >= 0 && ready_for++ == step.settle) {
            if (!step.picture.empty() && !write_frame(out / step.picture))
                failure = "cannot write " + (out / step.picture).string();
            win::testing::ScriptedInput input(app.m_hwnd);
            step.then(app, input);
            ++at;
            waited = 0;
            ready_for = -1;
        } else if (++waited > k_step_limit) {
            failure = step.waiting_for + " never came";
        }
        if (!failure.empty())
            app.do_exit(false);
    });
    int result = 1;
    {
        PakInterface archive; // the process's archive interface, as the game makes it
        result = WinMain(win::GetModuleHandleA(nullptr), nullptr, nullptr, win::SW_SHOWNORMAL);
    }
    zorva::game::testing::set_tick_observer({});
    if (failure.empty() && at < steps.size())
        failure = "the game ended while waiting for " + steps[at].waiting_for;
    if (failure.empty() && result != 0)
        failure = "the game ended with status " + std::to_string(result);
    return failure;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: demo_screens <data folder> <output folder>\n";
        return 2;
    }
    ::setenv("LUMO_PLATFORM", "headless", 1);
    const fs::path data = fs::absolute(argv[1]);
    const fs::path out = fs::absolute(argv[2]);
    std::error_code error;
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
    const std::vector<Step> steps = play_steps(*points);
    std::string errors;
    {
        win::testing::Sandbox sandbox;
        if (demo_play::prepare_sandbox(sandbox, data, errors)) {
            demo_play::start_as_new_process();
            errors = play(steps, out);
        }
    }
    if (!errors.empty()) {
        std::cerr << "demo_screens: " << errors << (errors.back() == '\n' ? "" : "\n");
        return 1;
    }
    for (const Step& step : steps)
        if (!step.picture.empty())
            std::cout << (out / step.picture).string() << "\n";
    return 0;
}

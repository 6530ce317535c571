// Writes a picture of one of the meta screens, for a person to look at, and checks it:
//     meta_shots <data folder> <output folder> <scene>
// The game runs in-process on the headless backend (the DirectDraw path), in a fresh sandbox
// holding a copy of the data, on the virtual clock, driven through the platform's scripted
// input; until the main menu leads to them, the scene opens its screen over the main menu
// through the session controller (the map with the sandbox's player made current), the one step
// not made by input. The frame presented then is written as "<scene>.png" and checked at points
// the scene names against the colours the demo's pictures and skin are drawn with. The scenes:
// - map: the campaign map, its buttons faded in, the mouse resting on the demo01 button and its
//   tooltip shown: a point of the button's picture (the hovered one), of the tooltip's face and
//   of the map's background;
// - results: the best results with the default table: the first row's name in its colour.
// A scene that never comes, a point that does not show its colour, or a game that does not end
// well fails the run, naming what went wrong.
#include "record_demo_play/demo_play.h"

#include "common/memory_image_png.h"
#include "common/pixel_distance.h"

#include "Core/profiles/ProfilesList.h"
#include "Core/session/Session.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/services/archive/PakInterface.h"
#include "gui/app/GameApp.h"
#include "gui/menus/BestResultsScreen.h"
#include "gui/menus/CampaignScreen.h"
#include "gui/menus/LevelButton.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/SessionControllerBase.h"
#include "lumo/controls/Control.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/spots/StringSpot.h"
#include "platform/core/process.h"
#include "platform/ddraw/desktop.h"
#include "platform/testing/Sandbox.h"
#include "platform/testing/ScriptedInput.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using lumo_tools::channel_distance;

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
using zorva::game::GameApp;

// Far beyond what any stage takes, in updates of 10 ms.
constexpr int k_stage_limit = 1000;
// The most a drawn point may differ from its picture's colour in any channel.
constexpr int k_tolerance = 16;

template <class ScreenType>
ScreenType* top_is(GameApp& app) {
    gui::ScreenSystem* screens = app.game_screen_system();
    return screens && screens->commands_empty() ? dynamic_cast<ScreenType*>(screens->top_screen())
                                                : nullptr;
}

std::uint32_t frame_at(const win::PresentedFrame& frame, int x, int y) {
    return frame.pixels[static_cast<std::size_t>(y * frame.width + x)];
}

std::uint32_t picture_at(const ImageLib::Image& image, int x, int y) {
    return image.m_bits[static_cast<std::size_t>(y * image.m_width + x)];
}

// The data's pictures the checks compare with.
struct Pictures {
    std::unique_ptr<ImageLib::Image> map;           // the chapter's background
    std::unique_ptr<ImageLib::Image> button_active; // demo01's hovered picture
    std::unique_ptr<ImageLib::Image> tooltip_frame; // the tooltips' nine pieces
};

// Why the point does not show the colour; empty when it does.
std::string check_point(const win::PresentedFrame& frame, int x, int y, std::uint32_t colour,
                        const std::string& what) {
    if (x < 0 || y < 0 || x >= frame.width || y >= frame.height)
        return what + " lies outside the frame";
    const std::uint32_t shown = frame_at(frame, x, y);
    if (channel_distance(shown, colour) <= k_tolerance)
        return {};
    char text[96];
    std::snprintf(text, sizeof text, " at (%d, %d) is %06X, not %06X", x, y, shown & 0xFFFFFFu,
                  colour & 0xFFFFFFu);
    return what + text;
}

// One stage of a scene: what it waits for, the updates it then lets pass, and what it does
// then (an input, the scene's screen opened, the picture written and checked).
struct Stage {
    std::string waiting_for;
    std::function<bool(GameApp&)> ready;
    int settle = 0;
    // The stage's work; a failure's text, or empty.
    std::function<std::string(GameApp&, win::testing::ScriptedInput&)> then;
};

gui::LevelButton* demo01_button(GameApp& app) {
    auto* map = top_is<gui::CampaignScreen>(app);
    if (!map)
        return nullptr;
    for (const auto& button : map->level_buttons())
        if (button->name() == "demo01")
            return button.get();
    return nullptr;
}

// Writes the frame presented now as the scene's picture, then checks it.
std::string shot(GameApp& app, const fs::path& out,
                 const std::function<std::string(GameApp&, const win::PresentedFrame&)>& check) {
    const win::PresentedFrame frame = win::presented_frame();
    if (frame.width <= 0 || !lumo_tools::write_frame_png(out.string(), frame))
        return "cannot write " + out.string();
    return check(app, frame);
}

std::vector<Stage> map_scene(const fs::path& out, std::shared_ptr<const Pictures> pictures) {
    return {
        {"the main menu", [](GameApp& app) { return top_is<gui::MainMenuScreen>(app) != nullptr; },
         5,
         [](GameApp& app, win::testing::ScriptedInput&) {
             // The player and the map, as the main menu's play will choose them.
             gui::ScreenSystem& screens = *app.game_screen_system();
             zorva::game::core::Session& session = *screens.session_controller()->session();
             if (!session.player() && session.profiles().count() > 0)
                 session.set_player(session.profiles().profile(0));
             if (!session.player())
                 return std::string("the sandbox holds no player");
             screens.session_controller()->push_screen(gui::CampaignScreen::create(screens, false));
             return std::string();
         }},
        {"the map's demo01 button, faded in",
         [](GameApp& app) {
             const gui::LevelButton* button = demo01_button(app);
             return button && button->alpha() == 255;
         },
         2,
         [](GameApp& app, win::testing::ScriptedInput& input) {
             const gui::LevelButton& button = *demo01_button(app);
             input.move(button.screen_position().x + button.dimensions().width / 2,
                        button.screen_position().y + button.dimensions().height / 2);
             return std::string();
         }},
        {"the demo01 button's tooltip",
         [](GameApp& app) { return demo01_button(app) && app.game_screen_system()->tooltip(); }, 5,
         [out, pictures](GameApp& app, win::testing::ScriptedInput&) {
             return shot(app, out, [pictures](GameApp& game, const win::PresentedFrame& frame) {
                 // Below the middle of the hovered picture: the tooltip stands above the cursor.
                 const gui::LevelButton& button = *demo01_button(game);
                 const auto at = button.screen_position();
                 const ImageLib::Image& active = *pictures->button_active;
                 const int bx = active.m_width / 2, by = active.m_height * 5 / 6;
                 std::string wrong = check_point(frame, at.x + bx, at.y + by,
                                                 picture_at(active, bx, by), "the demo01 button");
                 // The tooltip's face between its left border and its text.
                 const auto tooltip = game.game_screen_system()->tooltip();
                 const auto tip_at = tooltip->screen_position();
                 const ImageLib::Image& face = *pictures->tooltip_frame;
                 if (wrong.empty())
                     wrong = check_point(frame, tip_at.x + 9,
                                         tip_at.y + tooltip->dimensions().height / 2,
                                         picture_at(face, face.m_width / 2, face.m_height / 2),
                                         "the tooltip's face");
                 // The open sea in the corner.
                 if (wrong.empty())
                     wrong = check_point(frame, 40, 40, picture_at(*pictures->map, 40, 40),
                                         "the map's background");
                 return wrong;
             });
         }},
    };
}

std::vector<Stage> results_scene(const fs::path& out) {
    return {
        {"the main menu", [](GameApp& app) { return top_is<gui::MainMenuScreen>(app) != nullptr; },
         5,
         [](GameApp& app, win::testing::ScriptedInput&) {
             gui::ScreenSystem& screens = *app.game_screen_system();
             screens.session_controller()->push_modal_screen(
                 std::make_shared<gui::BestResultsScreen>(screens));
             return std::string();
         }},
        {"the best results",
         [](GameApp& app) { return top_is<gui::BestResultsScreen>(app) != nullptr; }, 5,
         [out](GameApp& app, win::testing::ScriptedInput&) {
             return shot(app, out, [](GameApp& game, const win::PresentedFrame& frame) {
                 const auto& cells = top_is<gui::BestResultsScreen>(game)->cells();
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
                         inked += channel_distance(frame_at(frame, x, y), colour) <= k_tolerance;
                 return inked >= 10 ? std::string()
                                    : "the first row's name is not drawn in its colour";
             });
         }},
    };
}

// Plays the stages through the game; the first failure, or empty.
std::string play(const std::vector<Stage>& stages) {
    demo_play::LoadingWait loading;
    std::size_t at = 0;
    int waited = 0;
    int ready_for = -1; // updates since the stage's screen came; -1 before
    std::string failure;
    zorva::game::testing::set_tick_observer([&](GameApp& app) {
        loading.on_tick(app);
        if (!failure.empty())
            return;
        if (at >= stages.size()) {
            app.do_exit(false);
            return;
        }
        const Stage& stage = stages[at];
        if (ready_for < 0 && stage.ready(app))
            ready_for = 0;
        if (ready_for >= 0 && ready_for++ == stage.settle) {
            win::testing::ScriptedInput input(app.m_hwnd);
            failure = stage.then(app, input);
            ++at;
            waited = 0;
            ready_for = -1;
        } else if (++waited > k_stage_limit) {

            failure = stage.waiting_for + " never came";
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
    if (failure.empty() && at < stages.size())
        failure = "the game ended while waiting for " + stages[at].waiting_for;
    if (failure.empty() && result != 0)
        failure = "the game ended with status " + std::to_string(result);
    return failure;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: meta_shots <data folder> <output folder> <scene: map | results>\n";
        return 2;
    }
    ::setenv("LUMO_PLATFORM", "headless", 1);
    const fs::path data = fs::absolute(argv[1]);
    const fs::path out = fs::absolute(argv[2]);
    const std::string scene = argv[3];
    std::error_code error;
    fs::create_directories(out, error);
    if (error) {
        std::cerr << "meta_shots: cannot make " << out.string() << ": " << error.message() << "\n";
        return 1;
    }
    const fs::path picture = out / (scene + ".png");
    std::vector<Stage> stages;
    if (scene == "map") {
        auto pictures = std::make_shared<Pictures>();
        pictures->map = ImageLib::read_png((data / "Gui/backgrounds/map0.png").string());
        pictures->button_active =
            ImageLib::read_png((data / "Gui/Buttons/Levels/demo01-normal-active.png").string());
        pictures->tooltip_frame =
            ImageLib::read_png((data / "Gui/tooltips/tooltip_with_pointer.png").string());
        if (!pictures->map || !pictures->button_active || !pictures->tooltip_frame) {
            std::cerr << "meta_shots: cannot read the map's pictures in " << data.string() << "\n";
            return 1;
        }
        stages = map_scene(picture, pictures);
    } else if (scene == "results") {
        stages = results_scene(picture);
    } else {
        std::cerr << "meta_shots: no scene \"" << scene << "\" (map, results)\n";
        return 2;
    }
    std::string errors;
    {
        win::testing::Sandbox sandbox;
        if (demo_play::prepare_sandbox(sandbox, data, errors)) {
            demo_play::start_as_new_process();
            errors = play(stages);
        }
    }
    if (!errors.empty()) {
        std::cerr << "meta_shots: " << scene << ": " << errors
                  << (errors.back() == '\n' ? "" : "\n");
        return 1;
    }
    std::cout << picture.string() << "\n";
    return 0;
}

// Writes one scene of the meta screens as a PNG for a person to look at, and checks it:
//     meta_shots <data folder> <output folder> <scene>
// The game runs in-process on the headless backend (the DirectDraw path), in a fresh sandbox
// holding a copy of the data with the player "Tester". A scene comes through the application's
// real input on the virtual clock; only a screen that no menu opens yet is pushed over the main
// menu through the session controller. Its picture "<scene>.png" is checked at the pixels that show
// its point against the colours the demo's pictures and skin are drawn with. An unknown scene, a
// screen that never comes, a picture that does not show its point or cannot be written fails the
// run, naming what went wrong.
#include "meta_shots/meta_shots.h"

#include "common/pixel_distance.h"
#include "record_demo_play/demo_play.h"

#include "gui/menus/MainMenuScreen.h"
#include "gui/screens/SessionControllerBase.h"
#include "lumo/controls/Control.h"
#include "platform/testing/Sandbox.h"
#include "platform/testing/ScriptedInput.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace meta_shots {

demo_play::Step menu_then(
    std::function<std::shared_ptr<zorva::game::gui::BasicScreen>(zorva::game::gui::ScreenSystem&)>
        make) {
    using zorva::game::GameApp;
    return {"the main menu",
            [](GameApp& app) { return top_is<zorva::game::gui::MainMenuScreen>(app) != nullptr; },
            5,
            "",
            [make](GameApp& app, win::testing::ScriptedInput&) {
                zorva::game::gui::ScreenSystem& screens = *app.game_screen_system();
                screens.session_controller()->push_modal_screen(make(screens));
            },
            {}};
}

void end_game(zorva::game::GameApp& app, win::testing::ScriptedInput&) {
    app.do_exit(false);
}

std::uint32_t pixel_at(const win::PresentedFrame& frame, int x, int y) {
    if (x < 0 || y < 0 || x >= frame.width || y >= frame.height)
        return 0;
    return frame.pixels[static_cast<std::size_t>(y * frame.width + x)];
}

std::string check_point(const win::PresentedFrame& frame, int x, int y, std::uint32_t colour,
                        const std::string& what) {
    if (x < 0 || y < 0 || x >= frame.width || y >= frame.height)
        return what + " lies outside the frame";
    const std::uint32_t shown = pixel_at(frame, x, y);
    if (lumo_tools::channel_distance(shown, colour) <= 16)
        return {};
    char text[96];
    std::snprintf(text, sizeof text, " at (%d, %d) is %06X, not %06X", x, y, shown & 0xFFFFFFu,
                  colour & 0xFFFFFFu);
    return what + text;
}

void click_middle(const zorva::lumo::Control& control, win::testing::ScriptedInput& input) {
    const int x = control.screen_position().x + control.dimensions().width / 2;
    const int y = control.screen_position().y + control.dimensions().height / 2;
    input.move(x, y);
    input.click(0, x, y);
}

} // namespace meta_shots

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const fs::path data = argc > 1 ? fs::absolute(argv[1]) : fs::path();
    // The scene table: the menus' scenes, then the campaign's.
    std::vector<meta_shots::Scene> scenes = meta_shots::menu_scenes();
    for (meta_shots::Scene& scene : meta_shots::map_scenes(data))
        scenes.push_back(std::move(scene));
    for (meta_shots::Scene& scene : meta_shots::trophy_scenes())
        scenes.push_back(std::move(scene));
    for (meta_shots::Scene& scene : meta_shots::gallery_scenes(data))
        scenes.push_back(std::move(scene));
    for (meta_shots::Scene& scene : meta_shots::painter_scenes())
        scenes.push_back(std::move(scene));
    const auto usage = [&] {
        std::cerr << "usage: meta_shots <data folder> <output folder> <scene>\nscenes:";
        for (const meta_shots::Scene& scene : scenes)
            std::cerr << " " << scene.name;
        std::cerr << "\n";
        return 2;
    };
    if (argc != 4)
        return usage();
    const meta_shots::Scene* scene = nullptr;
    for (const meta_shots::Scene& candidate : scenes)
        if (candidate.name == argv[3])
            scene = &candidate;
    if (!scene)
        return usage();
    ::setenv("LUMO_PLATFORM", "headless", 1);
    const fs::path out = fs::absolute(argv[2]);
    std::error_code error;
    fs::create_directories(out, error);
    if (error) {
        std::cerr << "meta_shots: cannot make " << out.string() << ": " << error.message() << "\n";
        return 1;
    }
    std::string errors;
    {
        win::testing::Sandbox sandbox;
        if (demo_play::prepare_sandbox(sandbox, data, errors)) {
            demo_play::start_as_new_process();
            errors = demo_play::play_steps(scene->steps, out);
        }
    }
    if (!errors.empty()) {
        std::cerr << "meta_shots: " << scene->name << ": " << errors
                  << (errors.back() == '\n' ? "" : "\n");
        return 1;
    }
    std::cout << (out / (scene->name + ".png")).string() << "\n";
    return 0;
}

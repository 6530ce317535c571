// The scenes of meta_shots: each a list of steps played through the game on the headless
// backend, ending in the picture "<name>.png" whose check names the pixels that show its point.
// One source per group of screens adds its scenes to the list.
#pragma once

#include "record_demo_play/screen_steps.h"

#include "gui/app/GameApp.h"
#include "gui/screens/BasicScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "lumo/effects/ScreenEffect.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zorva::lumo {
class Control;
}

namespace meta_shots {

struct Scene {
    std::string name;
    std::vector<demo_play::Step> steps;
};

// "main-menu", "new-player", "options" and "credits".
std::vector<Scene> menu_scenes();
// "map", "road-map-after-level" and "results"; their checks read the data folder's pictures.
std::vector<Scene> map_scenes(const std::filesystem::path& data);
// "trophy-room" and "trophy-shop".
std::vector<Scene> trophy_scenes();
// "gallery" and "gallery-full"; their checks read the data folder's pictures.
std::vector<Scene> gallery_scenes(const std::filesystem::path& data);
// "main-menu-painter".
std::vector<Scene> painter_scenes();

// The top screen when it is of the type, no screen command waits and its show effect is over.
template <class ScreenType>
ScreenType* top_is(zorva::game::GameApp& app) {
    zorva::game::gui::ScreenSystem* screens = app.game_screen_system();
    if (!screens || !screens->commands_empty())
        return nullptr;
    auto* top = dynamic_cast<ScreenType*>(screens->top_screen());
    if (!top)
        return nullptr;
    const zorva::lumo::ScreenEffect* effect = top->show_effect();
    return effect && effect->is_running() ? nullptr : top;
}

// The main menu, then the screen made there pushed over it as a dialog through the session
// controller: a screen the menus do not lead to yet.
demo_play::Step menu_then(
    std::function<std::shared_ptr<zorva::game::gui::BasicScreen>(zorva::game::gui::ScreenSystem&)>
        make);
// The last step's input: the game ends.
void end_game(zorva::game::GameApp& app, win::testing::ScriptedInput& input);

std::uint32_t pixel_at(const win::PresentedFrame& frame, int x, int y);
// Why the point does not show the colour, within 16 in every channel; empty when it does.
std::string check_point(const win::PresentedFrame& frame, int x, int y, std::uint32_t colour,
                        const std::string& what);
// The mouse moved to the control's middle, then a click there.
void click_middle(const zorva::lumo::Control& control, win::testing::ScriptedInput& input);

} // namespace meta_shots

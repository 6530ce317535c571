// A demo description's mini-game hosted as the campaign hosts it: its screen data prepared, the
// mini-game screen built from it and pushed modal over the top screen.
#pragma once

#include "gui/minigame/MiniGameScreen.h"
#include "gui/screen_data/MiniGameBasicScreenData.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/SessionControllerBase.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace mini_game_test {

// Raises when no screen is made.
inline std::shared_ptr<zorva::game::gui::MiniGameScreen>
push_mini_game_screen(zorva::game::gui::ScreenSystem& screens, int type, const std::string& name) {
    auto data = zorva::game::gui::MiniGameBasicScreenData::create(&screens, type, name);
    data->prepare();
    std::shared_ptr<zorva::game::gui::MiniGameScreen> screen =
        zorva::game::gui::create_mini_game_screen(*data);
    if (!screen)
        throw std::runtime_error("no screen for " + name);
    screens.session_controller()->push_modal_screen(screen);
    return screen;
}

} // namespace mini_game_test

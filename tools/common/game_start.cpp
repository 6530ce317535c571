#include "common/game_start.h"

#include "gui/app/GameApp.h"
#include "gui/loading/LoadingScreen.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "support/thread_wait.h"

#include <stdexcept>

namespace lumo_tools {

void run_to_main_menu(zorva::game::GameApp& app) {
    namespace gui = zorva::game::gui;
    gui::ScreenSystem& screens = *app.game_screen_system();
    for (int steps = 0; steps < 10; ++steps) {
        if (dynamic_cast<gui::MainMenuScreen*>(screens.top_screen()) && screens.commands_empty())
            return;
        // The worker is waited for, not stepped past: the steps stay the same on every machine.
        if (auto* loading = dynamic_cast<gui::LoadingScreen*>(screens.top_screen()))
            lumo_test::wait_for("the start-up loading's worker",
                                [&] { return !loading->has_worker() || loading->worker_ended(); });
        screens.calculate();
    }
    throw std::runtime_error("the main menu never came on top");
}

} // namespace lumo_tools

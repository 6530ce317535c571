/*
 * Writes the files from which a start of the game learns its player, and steps a started game
 * until its main menu is on top. Seeding saves the profiles list first and then a small XML
 * configuration naming the same player, and it stops at the first file that fails. Stepping
 * touches no files: it looks at the top screen, waits where a loading worker is still busy, and
 * only then calculates the next step.
 */
#include "common/game_start.h"

#include "Core/profiles/Profile.h"
#include "Core/profiles/ProfilesList.h"
#include "gui/app/GameApp.h"
#include "gui/loading/LoadingScreen.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "platform/testing/Sandbox.h"
#include "support/thread_wait.h"

#include <fstream>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace lumo_tools {

bool seed_last_logged_player(const std::filesystem::path& program,
                             const std::filesystem::path& profiles_file, const std::string& name) {
    // Passing an error code keeps create_directories from throwing. Its value is not read, because
    // a missing folder shows up when the file in it is written.
    std::error_code error;
    std::filesystem::create_directories(profiles_file.parent_path(), error);
    zorva::game::core::ProfilesList list;
    list.open(profiles_file.string());
    list.add(std::make_shared<zorva::game::core::Profile>(name));
    if (!list.save())
        return false;
    std::filesystem::create_directories(program / "config", error);
    std::ofstream user(program / "config/config_user.cfg.xml", std::ios::binary | std::ios::trunc);
    user << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n  <profiles last_logged=\"" << name
         << "\"/>\n</root>\n";
    // Closing flushes the buffered text, so a write that fails only at that point still counts in
    // the result.
    user.close();
    return static_cast<bool>(user);
}

std::filesystem::path demo_product_folder(const win::testing::Sandbox& sandbox) {
    return std::filesystem::path(sandbox.app_data_folder()) / "Zorvaline/Zorvaline Demo/Demo";
}

bool seed_returning_player(const win::testing::Sandbox& sandbox, const std::string& name) {
    return seed_last_logged_player(sandbox.program_folder(),
                                   demo_product_folder(sandbox) / "saves/profiles.dat", name);
}

void run_to_main_menu(zorva::game::GameApp& app) {
    namespace gui = zorva::game::gui;
    gui::ScreenSystem& screens = *app.game_screen_system();
    // The look comes before each calculate, so the menu has to be on top after at most nine calls;
    // a tenth is followed by the throw.
    for (int steps = 0; steps < 10; ++steps) {
        // The menu counts only when no screen commands are left waiting, so the caller starts from
        // a settled screen stack.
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

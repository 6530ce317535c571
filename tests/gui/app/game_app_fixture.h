// The game application over a copy of the repository's demo data in the sandbox's program
// folder, made the current folder as the entry point makes it, on the headless backend.
#pragma once

#include "lumo/app/app_fixture.h"

#include "common/game_start.h"
#include "common/sandbox_data.h"
#include "framework/services/files/folders.h"
#include "gui/app/GameApp.h"
#include "gui/app/product_files.h"
#include "gui/loading/LoadingScreen.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/SingleSessionController.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/sound/sound_functions.h"
#include "platform/fs/folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace gui_test {

// Steps the application's screens through the start until the main menu is on top; a start that
// never gets there fails the test.
using lumo_tools::run_to_main_menu;

class GameAppTest : public lumo_test::AppLayerTest {
protected:
    // The demo product's saves below the application data.
    static constexpr const char* k_product_saves = "Zorvaline/Zorvaline Demo/Demo/saves";

    void SetUp() override {
        AppLayerTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path program = m_sandbox->program_folder();
        fs::copy(LUMO_DATA_DIR, program / "data", fs::copy_options::recursive);
        fs::create_directories(program / "config");
        fs::rename(program / "data/config/config.cfg.xml", program / "config/config.cfg.xml");
        // The main menu asks for a player when none is logged: "Tester" is, as a returning
        // player's would be.
        ASSERT_TRUE(lumo_tools::seed_last_logged_player(
            program, fs::path(m_sandbox->app_data_folder()) / k_product_saves / "profiles.dat",
            "Tester"));
        win::SetCurrentDirectoryA(program.string().c_str());
        reset_();
    }
    void TearDown() override {
        m_app.reset();
        reset_();
        AppLayerTest::TearDown();
    }

    std::filesystem::path program() const { return m_sandbox->program_folder(); }
    // Before the start: the display path the seeded configuration names for a first start.
    void seed_display_path(bool acceleration_3d) const {
        ASSERT_TRUE(
            lumo_tools::set_acceleration_3d(program() / "config/config.cfg.xml", acceleration_3d));
    }
    // Made, not started.
    zorva::game::GameApp& made() {
        m_app = std::make_unique<zorva::game::GameApp>();
        return *m_app;
    }
    zorva::game::GameApp& started() {
        made().init();
        return *m_app;
    }

    std::unique_ptr<zorva::game::GameApp> m_app;

private:
    static void reset_() {
        zorva::game::testing::forget_product_files();
        zorva::game::testing::set_tick_observer({});
        zorva::game::gui::testing::set_loading_screen_maker({});
        zorva::game::gui::testing::set_main_menu_maker({});
        zorva::game::gui::testing::set_loading_step_hook({});
        zorva::lumo::testing::reset_skin_settings();
        zorva::lumo::testing::reset_sounds();
        zorva::lumo::testing::reset_paths();
        Lumo::reset_user_data_path();
    }
};

} // namespace gui_test

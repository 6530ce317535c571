// A mini-game of the demo descriptions on its screen, pushed over the demo's main menu, and its
// developer keys through the window's real input.
#pragma once

#include "gui/level/desktop_fixture.h"

#include "gui/minigame/MiniGameScreen.h"
#include "gui/minigame/hosted_mini_game.h"
#include "gui/minigame/mini_game_factories.h"
#include "gui/screen_data/mini_games_xml.h"
#include "platform/testing/ScriptedInput.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace mini_game_test {

class DemoMiniGameScreenTest : public gui_test::LevelScreensTest {
protected:
    void SetUp() override {
        LevelScreensTest::SetUp();
        set_common_skin("");
        // The descriptions are read once per process: this test's copy, not an earlier test's.
        zorva::game::gui::testing::reset_mini_games_xml_values();
    }
    void TearDown() override {
        set_config("debug/@cheating", "false");
        zorva::game::gui::testing::clear_mini_game_makers();
        zorva::game::gui::testing::reset_mini_games_xml_values();
        m_screen_of_game.reset();
        LevelScreensTest::TearDown();
    }

    // The description's screen pushed over the menu, a step run; its game of that class.
    template <class Game>
    Game& pushed(int type, const std::string& name) {
        m_screen_of_game = push_mini_game_screen(screens(), type, name);
        step();
        auto* game = dynamic_cast<Game*>(m_screen_of_game->mini_game());
        if (!game)
            throw std::runtime_error(name + " is not the game asked for");
        return *game;
    }
    void key(int code) const {
        win::testing::ScriptedInput(m_app->m_hwnd).key(code);
        run_one_step();
    }

    std::shared_ptr<zorva::game::gui::MiniGameScreen> m_screen_of_game;
};

} // namespace mini_game_test

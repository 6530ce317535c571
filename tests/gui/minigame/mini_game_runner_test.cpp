// The main menu's runner starting a campaign level whose first action is a mini-game: the
// screen comes up over the menu, and its end, or a screen that cannot be built, goes back to
// the menu.
#include "gui/level/desktop_fixture.h"

#include "Core/campaign/campaign_xml.h"
#include "gui/menus/LevelActionRunner.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "gui/minigame/mini_game_factories.h"
#include "gui/minigame/scripted_mini_game.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "zorva/text/BasicStrDup.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace gui = zorva::game::gui;

class MiniGameRunnerTest : public gui_test::LevelScreensTest {
protected:
    // The campaign is read once per process: each test reads its own.
    void SetUp() override {
        LevelScreensTest::SetUp();
        zorva::game::core::testing::reset_campaign_xml();
    }
    void TearDown() override {
        set_config("debug/@fast_level_loading", "false");
        gui::testing::clear_mini_game_makers();
        zorva::game::core::testing::reset_campaign_xml();
        LevelScreensTest::TearDown();
    }
    // The demo's campaign with a second level whose first action is the mini-game.
    void put_campaign(const std::string& type) const {
        zorva::game::core::testing::reset_campaign_xml();
        m_sandbox->write_file((program() / "data/logic/levels/campaign.xml").string(),
                              R"(<?xml version="1.0" encoding="utf-8"?>
<root>
  <campaign type="graph" num_fouls_for_level="3" score_group_0="10; 30">
    <chapter0 background="">
      <level0 level_button_id="demo01"><action0 type="game" fname="demo01"/></level0>
      <level1 level_button_id="demo_mg_test">
        <action0 type="mini_game" mini_game_type=")" +
                                  type + R"(" id="first"/>
      </level1>
    </chapter0>
  </campaign>
</root>
)");
    }
    // At the main menu with the player "Tester", the loading screen as quick as its data.
    void start_fast() {
        start();
        set_config("debug/@fast_level_loading", "true");
    }
    gui::MainMenuScreen* menu() const {
        return dynamic_cast<gui::MainMenuScreen*>(screens().top_screen());
    }
    // The step that runs the queued push.
    void run_until_loaded() const { run_one_step(); }
    // At the menu, the scripted game's level started from it: its screen on top, else null.
    gui::MiniGameScreen* start_scripted_level() {
        put_campaign("pipe");
        mini_game_test::install_scripted_game(3);
        start_fast();
        m_home = menu();
        if (!m_home || !m_home->runner().start_level(zorva::BasicStrDup("0;1")))
            return nullptr;
        run_until_loaded();
        return dynamic_cast<gui::MiniGameScreen*>(screens().top_screen());
    }

    gui::MainMenuScreen* m_home = nullptr;
};

TEST_F(MiniGameRunnerTest, AMiniGameLevelPlaysFromTheMenuAndBack) {
    gui::MiniGameScreen* screen = start_scripted_level();
    ASSERT_TRUE(screen);
    dynamic_cast<mini_game_test::ScriptedGame*>(screen->mini_game())->m_won = true;
    run_one_step();
    run_one_step();
    auto* dialog = dynamic_cast<gui::MiniGameCompleteScreen*>(screens().top_screen());
    ASSERT_TRUE(dialog);
    click_on(dialog->continue_button());
    run_one_step();
    EXPECT_EQ(screens().top_screen(), m_home);
}

// The close button pops its own screen: the runner's part must not pop one more, the menu.
TEST_F(MiniGameRunnerTest, TheCloseButtonLeavesTheGameForTheMenuWhichStays) {
    gui::MiniGameScreen* screen = start_scripted_level();
    ASSERT_TRUE(screen);
    click_on(screen->close_button());
    run_one_step();
    run_one_step();
    EXPECT_EQ(screens().top_screen(), m_home);
    EXPECT_EQ(screens().screens().size(), 1u);
}

TEST_F(MiniGameRunnerTest, AMiniGameThatCannotBeBuiltReturnsToTheMenu) {
    // The screen's errors themselves are the screen tests'.
    const struct { const char* type; } rows[] = {{"swim"}, {"gears"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        put_campaign(row.type);
        start_fast();
        gui::MainMenuScreen* home = menu();
        ASSERT_TRUE(home);
        ASSERT_TRUE(home->runner().start_level(zorva::BasicStrDup("0;1")));
        run_until_loaded();
        run_one_step();
        EXPECT_EQ(screens().top_screen(), home);
        m_app.reset();
    }
}

} // namespace

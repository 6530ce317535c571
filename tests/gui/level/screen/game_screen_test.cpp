// The level screen over the tests' field level: the in-game menu's answers, each after the menu
// is popped, the pause on a lost focus only with the level on top and the game free, and the
// close question's hold on the level.
#include "gui/level/desktop_fixture.h"

#include "gui/dialogs/GamePauseScreen.h"
#include "gui/dialogs/MissionFailedScreen.h"
#include "gui/level/screen/GameScreen.h"
#include "gui/loading/CommonLoadingScreen.h"
#include "gui/menus/ConfirmCloseGameScreen.h"
#include "gui/menus/GameBreakScreen.h"
#include "gui/menus/OptionsScreen.h"
#include "gui/screen_data/ScreenDataLoader.h"
#include "logic/game/game/Game.h"
#include "platform/win32/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

namespace gui = zorva::game::gui;

class GameScreenTest : public gui_test::DesktopTest {
protected:
    void TearDown() override {
        // The test's share of the screen goes first, so that the level does not outlive what the
        // base fixture takes down. Until then m_level keeps the screen alive, even once the stack
        // has dropped it.
        m_level.reset();
        DesktopTest::TearDown();
    }
    // The level screen over the field, pushed over the main menu and on top.
    gui::GameScreen& pushed_game_screen(const std::string& level_id) {
        // The level screen is built from this data, so it is prepared before the constructor sees
        // it, and the fixture holds on to it.
        m_data = level_data(level_id);
        m_data->prepare();
        m_level = std::make_shared<gui::GameScreen>(*m_data);
        controller().push_screen(m_level);
        step();
        return *m_level;
    }
    zorva::screens::Screen* top() const { return screens().top_screen(); }
    // Null when something other than the break menu came on top, so the callers assert the result
    // before they use it.
    gui::GameBreakScreen* opened_menu() {
        m_level->open_menu();
        step();
        return dynamic_cast<gui::GameBreakScreen*>(top());
    }

    std::shared_ptr<gui::GameScreen> m_level;
};

TEST_F(GameScreenTest, TheMenuIsPoppedBeforeEachAnswerAndOnlyTheLevelGoesOnExit) {
    start();
    gui::GameScreen& level = pushed_game_screen("");
    zorva::game::logic::Game& game = level.desktop().game();

    gui::GameBreakScreen* menu = opened_menu();
    ASSERT_TRUE(menu);
    // Asked again with the menu already up. The top is compared by address, so a second menu of
    // the same type would be noticed.
    level.open_menu();
    step();
    EXPECT_EQ(top(), menu) << "a second menu is not opened";
    ASSERT_TRUE(game.is_locked());
    // The answer goes straight into the menu's callback, with no click. The menu is popped after
    // it, so the pointer is not used again and the next part opens a new one.
    menu->callback()(gui::GameBreakScreen::continue_game);
    step();
    EXPECT_EQ(top(), &level);
    EXPECT_FALSE(game.is_locked());

    menu = opened_menu();
    ASSERT_TRUE(menu);
    menu->callback()(gui::GameBreakScreen::options);
    step();
    auto* options = dynamic_cast<gui::OptionsScreen*>(top());
    ASSERT_TRUE(options);
    const auto stack = screens().screens_snapshot();
    // The snapshot runs from the bottom to the top, so size() - 2 is the screen just under the top
    // one: of three screens, index 1.
    EXPECT_EQ(stack[stack.size() - 2], &level) << "the options lie over the level, not the menu";
    // The menu is gone by now, yet the game must stay locked for as long as the options are open.
    EXPECT_TRUE(game.is_locked());
    options->on_back();
    step();
    EXPECT_EQ(top(), &level);
    EXPECT_FALSE(game.is_locked());

    menu = opened_menu();
    ASSERT_TRUE(menu);
    menu->callback()(gui::GameBreakScreen::exit);
    step();
    EXPECT_TRUE(level.is_popped());
    EXPECT_TRUE(dynamic_cast<gui::MainMenuScreen*>(top())) << "the screen below the level stays";
}

TEST_F(GameScreenTest, ALostFocusPausesOnlyTheFreeLevelOnTop) {
    start();
    gui::GameScreen& level = pushed_game_screen("");
    zorva::game::logic::Game& game = level.desktop().game();
    // Under a modal screen: nothing, though the loss is remembered.
    auto cover = noted("cover");
    controller().push_modal_screen(cover);
    step();
    screens().set_app_inactive();
    step();
    // The level is on top again while the application is still inactive. The loss it missed must
    // not pause it now; only a new one does.
    controller().pop_screen();
    step();
    EXPECT_EQ(top(), &level);
    EXPECT_FALSE(game.is_locked());
    // Back and lost again with the level on top: the pause.
    screens().set_app_active();
    step();
    screens().set_app_inactive();
    step();
    step();
    auto* pause = dynamic_cast<gui::GamePauseScreen*>(top());
    ASSERT_TRUE(pause);
    EXPECT_TRUE(game.is_locked());
    screens().set_app_active();
    step();
    // Key code 32 is the space bar in Win32. It reaches the pause as a window message, the way a
    // player's key would.
    screens().translate(win::WM_KEYDOWN, 32, 0);
    step();
    step();
    EXPECT_EQ(top(), &level);
    EXPECT_FALSE(game.is_locked()) << "the pause's close unlocks";
    // Locked by another owner: nothing.
    game.lock();
    // Two steps follow, as many as were given to the real pause above, so one that came late would
    // be seen on top. The lock is the test's own, so is_locked() would prove nothing here.
    screens().set_app_inactive();
    step();
    step();
    EXPECT_EQ(top(), &level);
    game.unlock();
}

TEST_F(GameScreenTest, TheCloseQuestionHoldsTheLevelUntilItIsCancelled) {
    start();
    gui::GameScreen& level = pushed_game_screen("");
    zorva::game::logic::Game& game = level.desktop().game();
    // The one call both refuses the close and brings up the question, which stands on top after
    // the next step.
    EXPECT_FALSE(m_app->may_close());
    step();
    auto* question = dynamic_cast<gui::ConfirmCloseGameScreen*>(top());
    ASSERT_TRUE(question);
    EXPECT_TRUE(game.is_locked());
    question->on_back();
    step();
    EXPECT_EQ(top(), &level);
    EXPECT_FALSE(game.is_locked());
}

TEST_F(GameScreenTest, TheRestartAnswerBringsTheLevelBackWithAFreshGame) {
    start();
    // With this switch the loading screen closes without waiting for its drawer's minimum time, so
    // the restart need not wait out the clock.
    set_config("debug/@fast_level_loading", "true");
    gui::GameScreen& level = pushed_game_screen("");
    // Some time has to pass in the first game, or the later comparison with the fresh one could
    // not hold.
    for (int i = 0; i < 5; ++i)
        step();
    // This test asks the desktop for its game each time and keeps no reference, because the
    // restart puts another game in its place.
    const float played = level.desktop().game().game_time();
    EXPECT_GT(played, 0.0f);
    level.on_mission_failed();
    step();
    auto* failed = dynamic_cast<gui::MissionFailedScreen*>(top());
    ASSERT_TRUE(failed);
    EXPECT_TRUE(level.desktop().game().is_locked());
    failed->callback()(gui::MissionFailedScreen::restart);
    step();
    EXPECT_FALSE(level.is_popped()) << "the level comes again on its own screen";
    EXPECT_TRUE(dynamic_cast<gui::CommonLoadingScreen*>(top())) << "the level loading screen";
    // The level's data waits until a loader is started by hand; without this call the steps below
    // would go on in front of the loading screen.
    zorva::game::screen_data_loader()->start_next();
    ASSERT_TRUE(step_until([&] { return top() == &level; })) << "the restarted level's loading";
    ASSERT_EQ(top(), &level);
    EXPECT_TRUE(level.desktop().level_started());
    // Less than before rather than exactly 0, as the new game may already have run for a step or
    // so.
    EXPECT_LT(level.desktop().game().game_time(), played) << "a fresh game, from 0";
    const auto stack = screens().screens_snapshot();
    // The size is unsigned, so for a stack of one screen size() - 2 would wrap round to a huge
    // index.
    ASSERT_GE(stack.size(), 2u);
    EXPECT_TRUE(dynamic_cast<gui::MainMenuScreen*>(stack[stack.size() - 2]))
        << "the level lies where it lay";
    set_config("debug/@fast_level_loading", "false");
}

} // namespace

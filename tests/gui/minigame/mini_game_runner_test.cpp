// The main menu's runner starting a campaign level whose first action is a mini-game: its data
// is prepared on the loader's thread behind the loading screen, the screen comes up over the
// menu, and its end, or a screen that cannot be built, goes back to the menu.
#include "gui/level/desktop_fixture.h"

#include "Core/campaign/campaign_xml.h"
#include "gui/loading/CommonLoadingScreen.h"
#include "gui/menus/CampaignManager.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "gui/minigame/mini_game_factories.h"
#include "gui/minigame/scripted_mini_game.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "minigames/base/MiniGamePrecomputeDataBase.h"
#include "minigames/base/MiniGameSettingsBase.h"
#include "support/thread_wait.h"
#include "zorva/text/BasicStrDup.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace {

namespace gui = zorva::game::gui;

// Precompute data that notes the thread it is computed on and waits there until the test lets
// it go.
class GatedPrecompute : public zorva::game::lib::MiniGamePrecomputeDataBase {
public:
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        std::optional<std::thread::id> thread; // set once the computation has begun
        bool open = false;

        void let_go() {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
            changed.notify_all();
        }
        std::optional<std::thread::id> arrived() {
            std::lock_guard<std::mutex> lock(mutex);
            return thread;
        }
    };

    explicit GatedPrecompute(Gate& gate) : m_gate(gate) {}

private:
    void on_precompute() override {
        std::unique_lock<std::mutex> lock(m_gate.mutex);
        m_gate.thread = std::this_thread::get_id();
        m_gate.changed.wait_for(lock, lumo_test::k_thread_wait_limit,
                                [this] { return m_gate.open; });
    }

    Gate& m_gate;
};

class MiniGameRunnerTest : public gui_test::LevelScreensTest {
protected:
    // The campaign is read once per process: each test reads its own.
    void SetUp() override {
        LevelScreensTest::SetUp();
        zorva::game::core::testing::reset_campaign_xml();
    }
    void TearDown() override {
        m_gate.let_go();
        m_runner.reset();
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
    // Steps until the level loading screen has come and gone, its data prepared by the
    // loader's thread.
    void run_until_loaded() const {
        bool seen = false;
        const auto loaded = [&] {
            const bool loading =
                dynamic_cast<gui::CommonLoadingScreen*>(screens().top_screen()) != nullptr;
            seen = seen || loading;
            return seen && !loading;
        };
        ASSERT_TRUE(lumo_test::wait_until(loaded, [this] { run_one_step(); }))
            << "the loading screen";
    }

    // The hosted game on top is won, and the completion dialog's continue leads back to the
    // home screen: the screen came with the runner's callbacks.
    void win_and_go_on(gui::MainMenuScreen* home) const {
        auto* screen = dynamic_cast<gui::MiniGameScreen*>(screens().top_screen());
        ASSERT_TRUE(screen);
        dynamic_cast<mini_game_test::ScriptedGame*>(screen->mini_game())->m_won = true;
        run_one_step();
        run_one_step();
        auto* dialog = dynamic_cast<gui::MiniGameCompleteScreen*>(screens().top_screen());
        ASSERT_TRUE(dialog);
        click_on(dialog->continue_button());
        run_one_step();
        EXPECT_EQ(screens().top_screen(), home);
    }

    // A level-action runner whose home is the screen.
    zorva::game::CampaignManager& runner_of(gui::MainMenuScreen* home) {
        if (!m_runner)
            m_runner = std::make_unique<zorva::game::CampaignManager>(*home);
        return *m_runner;
    }

    GatedPrecompute::Gate m_gate;
    std::unique_ptr<zorva::game::CampaignManager> m_runner;
};

TEST_F(MiniGameRunnerTest, AMiniGameLevelPlaysFromTheMenuAndBack) {
    put_campaign("pipe");
    mini_game_test::install_scripted_game(3);
    start_fast();
    gui::MainMenuScreen* home = menu();
    ASSERT_TRUE(home);
    ASSERT_TRUE(runner_of(home).start_level(zorva::BasicStrDup("0;1")));
    run_until_loaded();
    win_and_go_on(home);
}

TEST_F(MiniGameRunnerTest, TheDataIsPreparedOnTheLoadersThreadBehindTheLoadingScreen) {
    put_campaign("pipe");
    mini_game_test::install_scripted_game(3);
    gui::testing::set_mini_game_makers(
        3, [] { return std::make_shared<zorva::game::lib::MiniGameSettingsBase>(); },
        [this] { return std::make_shared<GatedPrecompute>(m_gate); },
        [] { return std::make_unique<mini_game_test::ScriptedGame>(); });
    start_fast();
    gui::MainMenuScreen* home = menu();
    ASSERT_TRUE(home);
    ASSERT_TRUE(runner_of(home).start_level(zorva::BasicStrDup("0;1")));
    ASSERT_TRUE(lumo_test::wait_until([this] { return m_gate.arrived().has_value(); },
                                      [this] { run_one_step(); }))
        << "the precompute step";
    EXPECT_NE(*m_gate.arrived(), std::this_thread::get_id());
    run_one_step();
    run_one_step();
    EXPECT_TRUE(dynamic_cast<gui::CommonLoadingScreen*>(screens().top_screen()))
        << "the menu's steps go on behind the loading screen while the data is prepared";

    m_gate.let_go();
    run_until_loaded();
    win_and_go_on(home);
}

// The close button pops its own screen: the runner's part must not pop one more, the menu.
TEST_F(MiniGameRunnerTest, TheCloseButtonLeavesTheGameForTheMenuWhichStays) {
    put_campaign("pipe");
    mini_game_test::install_scripted_game(3);
    start_fast();
    gui::MainMenuScreen* home = menu();
    ASSERT_TRUE(home);
    ASSERT_TRUE(runner_of(home).start_level(zorva::BasicStrDup("0;1")));
    run_until_loaded();
    auto* screen = dynamic_cast<gui::MiniGameScreen*>(screens().top_screen());
    ASSERT_TRUE(screen);
    click_on(screen->close_button());
    run_one_step();
    run_one_step();
    EXPECT_EQ(screens().top_screen(), home);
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
        ASSERT_TRUE(runner_of(home).start_level(zorva::BasicStrDup("0;1")));
        run_until_loaded();
        run_one_step();
        EXPECT_EQ(screens().top_screen(), home);
        m_runner.reset(); // made over this application's menu
        m_app.reset();
    }
}

} // namespace

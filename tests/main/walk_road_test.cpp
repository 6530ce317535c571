// The stealth walk on the real road: the campaign level "demo_walk" starts the demo description,
// whose hero the player steers with the select button held along waypoints timed against the
// looping guard; the hero reaches the flag unseen, pulses there, and the completion dialog's
// continue leads to the menu. A second route walks into the guard's view: the loss effect runs
// and the walk's loss notifier hears of it once.
#include "main/mini_game_road.h"

#include "Core/session/Session.h"
#include "framework/services/archive/PakInterface.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketSender.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "mini_game_players/walk.h"
#include "minigames/walk/game.h"
#include "minigames/walk/persons.h"
#include "minigames/walk/settings.h"
#include "platform/core/process.h"
#include "record_demo_play/demo_play.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace walk_road {

namespace gui = zorva::game::gui;
using zorva::walk::Walk;

constexpr int k_walk_complete_action = 18;
const std::string k_walk_fixture = std::string(LUMO_FIXTURES_DIR) + "/main/walk_play.dmo";
const char k_walk_stale[] =
    "The recording no longer replays the walk's play: the game behaves otherwise now. Remake it "
    "with \"record_mini_game data '0;3' walk tests/fixtures/main/walk_play.dmo\" and commit it.";
// Far more than the play takes.
constexpr int k_walk_replay_ticks = 6000;

class WalkRoad : public main_test::MiniGameRoadTest {
protected:
    void SetUp() override {
        MiniGameRoadTest::SetUp();
        prepare(mini_game_players::k_walk_level_id);
        std::string errors;
        ASSERT_TRUE(mini_game_players::k_walk_player.prepare(data_copy(), errors)) << errors;
    }
    void count_actions(int kind) {
        zorva::game::current_session()->packet_sender().connect(
            kind, [this](zorva::game::logic::GameAction&) { ++m_actions; });
    }

    int m_actions = 0;
};

TEST_F(WalkRoad, TheHeroSteeredPastTheGuardsReachesTheFlagAndWins) {
    run([this] {
        wait_for_top<gui::MiniGameScreen>();
        Walk* game = mini_game<Walk>();
        ASSERT_TRUE(game) << "the level's game is not the walk";
        ASSERT_EQ(game->persons().size(), 3u) << "the hero and two guards";
        count_actions(k_walk_complete_action);
        save_frame_png("walk_road_start.png");
        mini_game_players::walk_along(m_road, mini_game_players::walk_route_to_finish());
        EXPECT_EQ(game->state(), Walk::win_effect);
        EXPECT_FALSE(Walk::was_seen());
        wait(0.15);
        EXPECT_NE(game->hero()->scale(), 1.0f) << "pulsing on the flag";
        gui::MiniGameCompleteScreen& dialog = wait_for_top<gui::MiniGameCompleteScreen>();
        EXPECT_EQ(m_actions, 1);
        click_on(dialog.continue_button());
        wait_for_top<gui::MainMenuScreen>();
        EXPECT_EQ(mini_game<Walk>(), nullptr);
        EXPECT_EQ(m_actions, 1);
    });
}

TEST_F(WalkRoad, WalkingIntoTheGuardsViewPlaysTheLossAndNotifiesOnce) {
    run([this] {
        wait_for_top<gui::MiniGameScreen>();
        Walk* game = mini_game<Walk>();
        ASSERT_TRUE(game);
        int notified = 0;
        // The host's dialog is not there yet: a notifier of the test's restarts the walk.
        const_cast<zorva::walk::WalkSettings&>(game->settings()).set_loss_notify([&] {
            ++notified;
            game->restart();
        });
        mini_game_players::walk_along(m_road, mini_game_players::walk_route_into_view());
        EXPECT_EQ(game->state(), Walk::loss_effect);
        EXPECT_EQ(notified, 0) << "not before the effect has played";
        EXPECT_TRUE(m_road.wait_until([&] { return notified > 0; }, 5.0));
        wait(0.5);
        EXPECT_EQ(notified, 1);
        EXPECT_EQ(game->state(), Walk::playing);
        EXPECT_EQ(game->hero()->position(), game->settings().hero_start_position());
        click_on(wait_for_top<gui::MiniGameScreen>().close_button());
        wait_for_top<gui::MainMenuScreen>();
    });
}

TEST_F(WalkRoad, TheRecordedPlayReplaysToTheSameEnd) {
    namespace fs = std::filesystem;
    const fs::path demo = fs::path(m_sandbox->temp_folder()) / "walk_play.dmo";
    fs::copy_file(k_walk_fixture, demo);
    demo_play::set_demo_arguments(false, demo.string());
    demo_play::start_as_new_process();
    PakInterface archive;
    int ticks = 0;
    bool won = false, menu_after = false;
    zorva::game::core::Session* listened = nullptr;
    zorva::game::testing::set_tick_observer([&](zorva::game::GameApp& app) {
        ++ticks;
        if (zorva::game::core::Session* session = zorva::game::current_session();
            session && session != listened) {
            listened = session;
            count_actions(k_walk_complete_action);
        }
        gui::ScreenSystem* screens = app.game_screen_system();
        zorva::screens::Screen* top = screens ? screens->top_screen() : nullptr;
        won = won || dynamic_cast<gui::MiniGameCompleteScreen*>(top);
        if (won && dynamic_cast<gui::MainMenuScreen*>(top) && !menu_after) {
            menu_after = true;
            app.do_exit(false);
        }
        if (ticks == k_walk_replay_ticks)
            app.do_exit(false);
    });
    const int result =
        WinMain(win::GetModuleHandleA(nullptr), nullptr, nullptr, win::SW_SHOWNORMAL);
    zorva::game::testing::set_tick_observer({});
    demo_play::clear_demo_arguments();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(won) << k_walk_stale;
    EXPECT_TRUE(menu_after) << k_walk_stale;
    EXPECT_EQ(m_actions, 1) << k_walk_stale;
}

} // namespace walk_road

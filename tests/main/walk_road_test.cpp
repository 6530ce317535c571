// The stealth walk on the real road: the campaign level "demo_walk" starts the demo description,
// whose hero the player steers with the select button held along waypoints timed against the
// looping guard. A first route walks into the guard's view: the loss effect runs, then the
// walk's loss dialog comes, whose "ok" starts the walk again; then the hero reaches the flag
// unseen, pulses there, and the completion dialog's continue leads to the menu. The recorded
// play replays to the same end.
#include "main/mini_game_road.h"

#include "Core/session/Session.h"
#include "gui/app/game_functions.h"
#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "gui/minigame/WalkLossScreen.h"
#include "gui/screens/ScreenWithTextAndButtons.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketSender.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "mini_game_players/walk.h"
#include "minigames/walk/enemy_paths.h"
#include "minigames/walk/game.h"
#include "minigames/walk/persons.h"
#include "minigames/walk/settings.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace walk_road {

namespace gui = zorva::game::gui;
using zorva::walk::Walk;

const std::string k_walk_fixture = std::string(LUMO_FIXTURES_DIR) + "/main/walk_play.dmo";
const char k_walk_stale[] =
    "The recording no longer replays the walk's play: the game behaves otherwise now. Remake it "
    "with \"record_mini_game data '0;14' walk tests/fixtures/main/walk_play.dmo\" and commit it.";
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
    int m_actions = 0;
};

// One run of the program for both ends, the loss first: a start of the program is most of
// what a road test costs.
TEST_F(WalkRoad, ASightingEndsInTheLossAndARestartThenTheHeroReachesTheFlagUnseenAndWins) {
    run([this] {
        wait_for_top<gui::MiniGameScreen>();
        Walk* game = mini_game<Walk>();
        ASSERT_TRUE(game) << "the level's game is not the walk";
        ASSERT_EQ(game->persons().size(), 3u) << "the hero and two guards";
        count_actions(k_action_mini_game_complete, m_actions);
        save_frame_png("walk_road_start.png");
        mini_game_players::walk_along(m_road, mini_game_players::walk_route_into_view());
        EXPECT_EQ(game->state(), Walk::loss_effect);
        EXPECT_TRUE(top_screen_is<gui::MiniGameScreen>()) << "no dialog before the effect";
        auto& loss = wait_for_top<gui::ScreenWithTextAndButtons>(5.0);
        EXPECT_EQ(loss.given_skin_path(), gui::k_walk_loss_screen_path);
        ASSERT_EQ(loss.button_count(), 1u);
        save_frame_png("walk_road_loss.png");
        EXPECT_EQ(game->state(), Walk::loss_effect) << "until the dialog's ok";
        click_on(loss.button(0));
        wait_for_top<gui::MiniGameScreen>();
        EXPECT_EQ(game->state(), Walk::playing);
        ASSERT_EQ(game->persons().size(), 3u);
        EXPECT_EQ(game->hero()->position(), game->settings().hero_start_position());
        for (std::size_t n = 1; n < 3; ++n) {
            const auto& guard = dynamic_cast<const zorva::walk::WalkEnemy&>(*game->persons()[n]);
            EXPECT_EQ(guard.position(), guard.path().points.front().pos) << "guard " << n;
        }

        mini_game_players::walk_along(m_road, mini_game_players::walk_route_to_finish());
        EXPECT_EQ(game->state(), Walk::win_effect);
        wait(0.15);
        EXPECT_NE(game->hero()->scale(), 1.0f) << "pulsing on the flag";
        gui::MiniGameCompleteScreen& dialog = wait_for_top<gui::MiniGameCompleteScreen>();
        EXPECT_EQ(m_actions, 1);
        click_on(dialog.continue_button());
        wait_for_map_again();
        EXPECT_EQ(mini_game<Walk>(), nullptr);
        EXPECT_EQ(m_actions, 1);
    });
}

TEST_F(WalkRoad, TheRecordedPlayReplaysToTheSameEnd) {
    expect_replay_wins<Walk>(k_walk_fixture, k_walk_replay_ticks, k_walk_stale);
}

} // namespace walk_road

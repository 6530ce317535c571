// The gear chain on the real road: the campaign level "demo_gears" starts the demo description,
// whose free gear the player drags with the mouse onto the middle axis; the start's turning
// reaches the finish through it, the game is won and its dialog's continue leads to the menu.
#include "main/mini_game_road.h"

#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "mini_game_players/gears.h"
#include "minigames/Gears/Gear.h"
#include "minigames/Gears/Gears.h"

#include <gtest/gtest.h>

#include <string>

namespace gears_road {

namespace gui = zorva::game::gui;
using zorva::gears::Gear;
using zorva::gears::Gears;

constexpr int k_gears_complete_action = 18;
const std::string k_gears_fixture = std::string(LUMO_FIXTURES_DIR) + "/main/gears_play.dmo";
const char k_gears_stale[] =
    "The recording no longer replays the gear chain's play: the game behaves otherwise now. "
    "Remake it with \"record_mini_game data '0;14' gears tests/fixtures/main/gears_play.dmo\" "
    "and commit it.";
// Far more than the play takes.
constexpr int k_gears_replay_ticks = 8000;

class GearsRoad : public main_test::MiniGameRoadTest {
protected:
    void SetUp() override {
        MiniGameRoadTest::SetUp();
        prepare(mini_game_players::k_gears_level_id);
        std::string errors;
        ASSERT_TRUE(mini_game_players::k_gears_player.prepare(data_copy(), errors)) << errors;
    }

    int m_actions = 0;
};

TEST_F(GearsRoad, TheFreeGearDraggedOntoTheMiddleAxisTurnsTheChainAndWins) {
    run([this] {
        wait_for_top<gui::MiniGameScreen>();
        Gears* game = mini_game<Gears>();
        ASSERT_TRUE(game) << "the level's game is not the gear chain";
        ASSERT_EQ(game->gears().size(), 3u);
        count_actions(k_gears_complete_action, m_actions);
        Gear& start = *game->gears()[0];
        Gear& finish = *game->gears()[1];
        Gear& free_gear = *game->gears()[2];
        EXPECT_TRUE(free_gear.is_free());
        EXPECT_FALSE(game->complete());
        save_frame_png("gears_road_start.png");

        const zorva::math::Point2<float> from = free_gear.position();
        const zorva::math::Point2<float> to = game->point_position(1);
        mini_game_players::carry(m_road, static_cast<int>(from.x), static_cast<int>(from.y),
                                 static_cast<int>(to.x), static_cast<int>(to.y));
        EXPECT_FALSE(free_gear.is_caught());
        EXPECT_TRUE(game->complete()) << "at once on the release";
        EXPECT_TRUE(free_gear.is_on_point());
        EXPECT_EQ(game->point_of(free_gear), 1);
        wait(3.0);
        // The start drives the middle gear, which drives the finish.
        EXPECT_TRUE(free_gear.connections().is_connected(start));
        EXPECT_TRUE(finish.connections().is_connected(free_gear));
        gui::MiniGameCompleteScreen& dialog = wait_for_top<gui::MiniGameCompleteScreen>();
        EXPECT_EQ(m_actions, 1);
        click_on(dialog.continue_button());
        wait_for_map_again();
        EXPECT_EQ(mini_game<Gears>(), nullptr);
        EXPECT_EQ(m_actions, 1);
    });
}

TEST_F(GearsRoad, TheRecordedPlayReplaysToTheSameEnd) {
    expect_replay_wins<Gears>(k_gears_fixture, k_gears_replay_ticks, k_gears_stale);
}

} // namespace gears_road

// The match-three lines on the real road: the demo campaign's level "demo_jumble" starts
// "jumble_1", a full six by six board without a run under an empty progress strip. Its player
// asks the game's hint search for a move and drags it with the mouse, waiting for the board to
// settle each time; after nine consumed elements the strip fills to exactly 1, and only then the
// completion dialog comes, whose continue leads to the menu, game action 18 told once. The
// committed recording of that play replays to the same end.
#include "main/mini_game_road.h"

#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "mini_game_players/jumble.h"
#include "minigames/jumble/Jumble.h"
#include "minigames/jumble/JumbleElement.h"
#include "minigames/jumble/JumbleSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace jumble_road {
namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
using zorva::jumble::Jumble;

constexpr int k_action_mini_game_complete = 18;
const std::string k_recording = std::string(LUMO_FIXTURES_DIR) + "/main/jumble_play.dmo";
const char k_stale[] =
    "The recording no longer replays the match-three's play: the game behaves otherwise now. "
    "Remake it with \"record_mini_game data '0;4' jumble tests/fixtures/main/jumble_play.dmo\" "
    "and commit it.";
constexpr int k_replay_tick_limit = 12000;
// The host's progress track (tools/make_mini_game_demo): 400 × 20 from (312, 24).
constexpr int k_track_left = 312, k_track_top = 24, k_track_width = 400;

// Green the strip's, whatever the veil over it.
bool strip_green(std::uint32_t pixel) {
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return g > 60 && g > r + 40 && g > b + 40;
}

class JumbleRoad : public main_test::MiniGameRoadTest {
protected:
    void SetUp() override {
        MiniGameRoadTest::SetUp();
        prepare(mini_game_players::k_jumble_level_id);
    }
    // The strip's pixels along the middle of its track.
    int green_in_track() const {
        int count = 0;
        for (int x = k_track_left; x < k_track_left + k_track_width; x += 4)
            count += strip_green(pixel(x, k_track_top + 10));
        return count;
    }

    int m_completions = 0;
};

TEST_F(JumbleRoad, MovesFromTheHintSearchConsumeNineElementsAndTheFullStripEndsTheGame) {
    run([this] {
        gui::MiniGameScreen& screen = wait_for_top<gui::MiniGameScreen>();
        Jumble* game = mini_game<Jumble>();
        ASSERT_TRUE(game) << "the level's game is not the match-three";
        ASSERT_TRUE(game->has_board());
        EXPECT_EQ(game->settings()->name, "jumble_1");
        count_actions(k_action_mini_game_complete, m_completions);
        const zorva::math::Box2<int> board = game->board_box();
        EXPECT_EQ(board, zorva::math::Box2<int>(368, 212, 656, 500));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                ASSERT_NE(game->element_static({x, y}), nullptr);
        EXPECT_FALSE(game->is_stuck());
        save_frame_png("jumble_road_start.png");
        EXPECT_EQ(green_in_track(), 0) << "nothing consumed yet";
        // Every cell shows its piece: opaque colour in the middle of each, off the ground.
        int pieces = 0;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                const std::uint32_t p = pixel(board.left + 48 * x + 24, board.top + 48 * y + 24);
                const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                pieces += r + g + b > 3 * 90;
            }
        EXPECT_EQ(pieces, 36);

        const int moves = mini_game_players::win_jumble(m_road);
        EXPECT_GE(moves, 1);
        EXPECT_TRUE(game->complete());
        EXPECT_GE(game->consumed_count(), 9u);
        EXPECT_FALSE(top_screen_is<gui::MiniGameCompleteScreen>()) << "the strip fills first";
        EXPECT_LT(gui::testing::shown_progress(screen), 1.0f);
        // In steps of a second, as the player waits.
        bool full = false;
        for (int second = 0; !full && second < 10; ++second)
            full = m_road.wait_until([&] { return gui::testing::shown_progress(screen) == 1.0f; },
                                     1.0);
        ASSERT_TRUE(full);
        EXPECT_EQ(m_completions, 0) << "the completion waits for the full strip";
        gui::MiniGameCompleteScreen& dialog = wait_for_top<gui::MiniGameCompleteScreen>();
        EXPECT_EQ(gui::testing::shown_progress(screen), 1.0f);
        EXPECT_EQ(m_completions, 1);
        save_frame_png("jumble_road_end.png");
        EXPECT_EQ(green_in_track(), k_track_width / 4) << "the whole track filled";
        click_on(dialog.continue_button());
        wait_for_map_again();
        EXPECT_EQ(mini_game<Jumble>(), nullptr);
        EXPECT_EQ(m_completions, 1);
    });
}

using JumbleReplay = JumbleRoad;

TEST_F(JumbleReplay, TheCommittedRecordingWinsTheBoardAndComesBackToTheMenu) {
    expect_replay_wins<Jumble>(k_recording, k_replay_tick_limit, k_stale);
    EXPECT_LT(fs::file_size(k_recording), 16u * 1024u);
}

} // namespace
} // namespace jumble_road

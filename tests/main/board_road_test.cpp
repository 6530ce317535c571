// The board recovery on the real road: the demo campaign's level "demo_board" starts "board_demo"
// in the host screen. Scripted drags along the lines' drawn courses (the scripted player's,
// tools/mini_game_players/board.h): a release before the other end and a drag that strays both
// reset the line, which starts again from either end; traced end to end, each line completes
// with one action 21 and its lamp lit, a press on a completed line does nothing, and the board is
// won a step after a second of every line complete. The committed recording of the player's play
// replays to the same end.
#include "main/mini_game_road.h"

#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "mini_game_players/board.h"
#include "minigames/board_recovery/BoardRecovery.h"
#include "minigames/board_recovery/BoardRecoveryLine.h"
#include "platform/testing/ScriptedInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace board_road {
namespace {

namespace gui = zorva::game::gui;
using mini_game_players::k_board_lamp_points;
using mini_game_players::k_board_line_points;
using zorva::board_recovery::BoardRecovery;
using zorva::board_recovery::BoardRecoveryLine;

const std::string k_recording = std::string(LUMO_FIXTURES_DIR) + "/main/board_play.dmo";
const char k_stale[] =
    "The recording no longer replays the board recovery's play: the game behaves otherwise now. "
    "Remake it with \"record_mini_game data '0;8' board tests/fixtures/main/board_play.dmo\" and "
    "commit it.";
// Far more than the play takes.
constexpr int k_replay_ticks = 6000;
constexpr int k_action_line_complete = 21;
// The win comes once every line has been complete for more than this.
constexpr float k_complete_delay = 1.0f;

int red(std::uint32_t pixel) {
    return static_cast<int>(pixel >> 16 & 0xFF);
}
int green(std::uint32_t pixel) {
    return static_cast<int>(pixel >> 8 & 0xFF);
}
int blue(std::uint32_t pixel) {
    return static_cast<int>(pixel & 0xFF);
}
// The demo's gold line (250, 200, 70), its lamps dark red off (110, 20, 20) and green on
// (60, 240, 80), its board dark green.
bool gold(std::uint32_t p) {
    return red(p) > 200 && green(p) > 150 && blue(p) < 130;
}
bool lamp_off(std::uint32_t p) {
    return red(p) > 80 && green(p) < 60;
}
bool lamp_on(std::uint32_t p) {
    return green(p) > 180 && red(p) < 120;
}

class BoardRoad : public main_test::MiniGameRoadTest {
protected:
    void SetUp() override {
        MiniGameRoadTest::SetUp();
        prepare(mini_game_players::k_board_level_id);
    }
    void move(int x, int y) { win::testing::ScriptedInput(m_road.app().m_hwnd).move(x, y); }
    // The last point of the line's course from that end, where a full trace lets go.
    static mini_game_players::BoardPoint course_end(const BoardRecoveryLine& line, int from_end) {
        return mini_game_players::board_line_course(line, from_end).back();
    }

    int m_completions = 0;
};

TEST_F(BoardRoad, TracesResetWhenTheyStrayOrLetGoAndBothLinesCompleteTheBoard) {
    run([this] {
        wait_for_top<gui::MiniGameScreen>();
        BoardRecovery& game = mini_game_players::hosted_board(m_road);
        count_actions(k_action_line_complete, m_completions);
        const std::vector<std::shared_ptr<BoardRecoveryLine>> lines = game.lines();
        ASSERT_EQ(lines.size(), 2u);
        save_frame_png("board_road_start.png");
        const std::uint32_t board = pixel(mini_game_players::k_board_background_point.x,
                                          mini_game_players::k_board_background_point.y);
        for (int n = 0; n < 2; ++n) {
            EXPECT_FALSE(gold(pixel(k_board_line_points[n].x, k_board_line_points[n].y))) << n;
            EXPECT_TRUE(lamp_off(pixel(k_board_lamp_points[n].x, k_board_lamp_points[n].y))) << n;
        }

        // Let go halfway: the line is idle again, its picture hidden.
        mini_game_players::trace_board_line(m_road, *lines[0], 0, 0.5);
        EXPECT_EQ(lines[0]->state(), BoardRecoveryLine::state_tracing);
        release(k_board_line_points[0].x, k_board_line_points[0].y);
        wait(0.05);
        EXPECT_EQ(lines[0]->state(), BoardRecoveryLine::state_idle);
        // Stray off the line onto the bare board while the button is held.
        mini_game_players::trace_board_line(m_road, *lines[1], 1, 0.3);
        EXPECT_EQ(lines[1]->state(), BoardRecoveryLine::state_tracing);
        move(512, 400);
        wait(0.05);
        EXPECT_EQ(lines[1]->state(), BoardRecoveryLine::state_idle);
        release(512, 400);
        EXPECT_EQ(m_completions, 0);

        // From the other end this time, then the second line from its first.
        mini_game_players::trace_board_line(m_road, *lines[0], 1);
        EXPECT_EQ(lines[0]->active_end(), 1);
        const mini_game_players::BoardPoint last0 = course_end(*lines[0], 1);
        release(last0.x, last0.y);
        ASSERT_TRUE(m_road.wait_until(
            [&] { return lines[0]->state() == BoardRecoveryLine::state_complete; }, 1.0));
        EXPECT_EQ(m_completions, 1);
        // A press on the complete line's end starts nothing.
        press(last0.x, last0.y);
        wait(0.05);
        release(last0.x, last0.y);
        EXPECT_EQ(lines[0]->state(), BoardRecoveryLine::state_complete);
        EXPECT_FALSE(game.complete()) << "the second line is still to be traced";

        mini_game_players::trace_board_line(m_road, *lines[1], 0);
        const mini_game_players::BoardPoint last1 = course_end(*lines[1], 0);
        release(last1.x, last1.y);
        ASSERT_TRUE(m_road.wait_until(
            [&] { return lines[1]->state() == BoardRecoveryLine::state_complete; }, 1.0));
        save_frame_png("board_road_lines_complete.png");
        for (int n = 0; n < 2; ++n) {
            const std::uint32_t line = pixel(k_board_line_points[n].x, k_board_line_points[n].y);
            EXPECT_TRUE(gold(line)) << n << ": " << std::hex << line;
            EXPECT_TRUE(lamp_on(pixel(k_board_lamp_points[n].x, k_board_lamp_points[n].y))) << n;
        }
        EXPECT_EQ(pixel(mini_game_players::k_board_background_point.x,
                        mini_game_players::k_board_background_point.y),
                  board);
        // The road's seconds are the screens' steps; the game's own clock runs slower.
        ASSERT_TRUE(m_road.wait_until([&] { return game.complete(); }, 5.0))
            << "complete for " << game.time_complete() << " s";
        EXPECT_EQ(m_completions, 2) << "one per line";
        // Strictly more than the delay, and no more than a step more.
        EXPECT_GT(game.time_complete(), k_complete_delay);
        EXPECT_LT(game.time_complete(), k_complete_delay + 0.05f);

        gui::MiniGameCompleteScreen& dialog = wait_for_top<gui::MiniGameCompleteScreen>();
        click_on(dialog.continue_button());
        wait_for_map_again();
        EXPECT_EQ(mini_game<BoardRecovery>(), nullptr);
    });
}

TEST_F(BoardRoad, TheRecordedPlayTracesBothLinesAndWins) {
    expect_replay_wins<BoardRecovery>(
        k_recording, k_replay_ticks, k_stale, [](BoardRecovery& game) {
            const auto& lines = game.lines();
            return lines.size() == 2 &&
                   std::all_of(lines.begin(), lines.end(), [](const auto& line) {
                       return line->state() == BoardRecoveryLine::state_complete;
                   });
        });
}

} // namespace
} // namespace board_road

// The board recovery on the real road: the committed recording of the scripted player's play
// (the demo campaign's level "demo_board": both lines traced from end to end) replays to the win,
// both lines complete, and the completion dialog's continue leads to the menu.
#include "main/mini_game_road.h"

#include "mini_game_players/board.h"
#include "minigames/board_recovery/BoardRecovery.h"
#include "minigames/board_recovery/BoardRecoveryLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace board_road {
namespace {

using zorva::board_recovery::BoardRecovery;
using zorva::board_recovery::BoardRecoveryLine;

const std::string k_recording = std::string(LUMO_FIXTURES_DIR) + "/main/board_play.dmo";
const char k_stale[] =
    "The recording no longer replays the board recovery's play: the game behaves otherwise now. "
    "Remake it with \"record_mini_game data '0;8' board tests/fixtures/main/board_play.dmo\" and "
    "commit it.";
// Far more than the play takes.
constexpr int k_replay_ticks = 6000;

class BoardRoad : public main_test::MiniGameRoadTest {
protected:
    void SetUp() override {
        MiniGameRoadTest::SetUp();
        prepare(mini_game_players::k_board_level_id);
    }
};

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

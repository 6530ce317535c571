// The rotating tiles on the real road: the campaign's level "demo_tiles" started at once shows the
// shuffled board; the scripted player turns each tile home by the shorter way, every started turn
// telling its move twice (game action 20), and the board is won once every tile rests at 0. A
// click on a turning tile leaves it alone but still tells the move once, and a left click undone
// by a right one leaves the tile as it lay. The player's frames show the arrows where the recipe
// drew them. The committed recording of that play replays to the same end.
#include "main/mini_game_road.h"

#include "common/memory_image_png.h"
#include "gui/minigame/MiniGameScreen.h"
#include "mini_game_players/tiles.h"
#include "minigames/puzzle_rotation/PuzzleRotation.h"
#include "minigames/puzzle_rotation/PuzzleRotationElement.h"
#include "platform/testing/ScriptedInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Named: the folder's tests share one unit.
namespace tiles_road {
namespace {

namespace gui = zorva::game::gui;
using mini_game_players::TilesPoint;
using zorva::puzzle_rotation::PuzzleRotation;
using zorva::puzzle_rotation::PuzzleRotationElement;

const std::string k_recording = std::string(LUMO_FIXTURES_DIR) + "/main/tiles_play.dmo";
const char k_stale[] =
    "The recording no longer replays the rotating tiles' play: the game behaves otherwise now. "
    "Remake it with \"tools/record_mini_game data 0;13 tiles "
    "tests/fixtures/main/tiles_play.dmo\" "
    "(the record_mini_game program of the build) and commit it.";
constexpr int k_replay_tick_limit = 6000;
constexpr int k_action_move = 20;

std::uint32_t at(const win::PresentedFrame& frame, TilesPoint p) {
    return frame.pixels[static_cast<std::size_t>(p.y * frame.width + p.x)] & 0xFFFFFFu;
}
// Each channel within the tolerance of the colour.
bool near(std::uint32_t pixel, const int (&colour)[3], int tolerance) {
    for (int n = 0; n < 3; ++n)
        if (std::abs(static_cast<int>((pixel >> (16 - 8 * n)) & 0xFFu) - colour[n]) > tolerance)
            return false;
    return true;
}
// The player's clicks for a tile lying that way: home by the shorter way.
int clicks_home(int quarter_turns) {
    return quarter_turns == 2 ? 2 : quarter_turns == 0 ? 0 : 1;
}

class TilesRoad : public main_test::MiniGameRoadTest {
protected:
    void SetUp() override {
        MiniGameRoadTest::SetUp();
        prepare(mini_game_players::k_tiles_level_id);
    }
    // The pointer on the tile's middle, seen by the game, then the button's click.
    void click_tile(const PuzzleRotationElement& tile, int button) {
        const int x = static_cast<int>(std::lround(tile.centre().x));
        const int y = static_cast<int>(std::lround(tile.centre().y));
        win::testing::ScriptedInput input(m_road.app().m_hwnd);
        input.move(x, y);
        wait(0.05);
        input.click(button, x, y);
    }
    bool wait_until_idle(const PuzzleRotationElement& tile) {
        return m_road.wait_until(
            [&tile] { return tile.turn_state() == PuzzleRotationElement::turn_idle; }, 3.0);
    }
};

TEST_F(TilesRoad, ThePlayerTurnsEveryTileHomeAndTheBoardIsWon) {
    int moves = 0, completions = 0, clicks = 0;
    std::vector<int> start_turns;
    run([&] {
        wait_for_top<gui::MiniGameScreen>();
        PuzzleRotation& game = mini_game_players::hosted_tiles(m_road);
        ASSERT_EQ(game.tiles().size(), 9u);
        for (const auto& tile : game.tiles()) {
            start_turns.push_back(tile->quarter_turns());
            clicks += clicks_home(tile->quarter_turns());
        }
        EXPECT_FALSE(game.complete()) << "the board never starts solved";
        count_actions(k_action_move, moves);
        count_actions(k_action_mini_game_complete, completions);
        mini_game_players::k_tiles_player.play(m_road);
        EXPECT_EQ(mini_game<PuzzleRotation>(), nullptr);
    });
    EXPECT_EQ(moves, 2 * clicks) << "each started turn tells the move twice";
    EXPECT_EQ(completions, 1);

    const std::vector<win::PresentedFrame>& noted = m_road.noted_frames();
    ASSERT_GE(noted.size(), 2u);
    ASSERT_EQ(start_turns.size(), 9u);
    const win::PresentedFrame& start = noted.front();
    const win::PresentedFrame& end = noted.back();
    ASSERT_EQ(end.width, 1024);
    using namespace mini_game_players;
    int turned_away = 0;
    for (int row = 0; row < k_tiles_cells; ++row)
        for (int column = 0; column < k_tiles_cells; ++column) {
            SCOPED_TRACE(testing::Message() << "tile " << column << ", " << row);
            const TilesPoint middle = tiles_point(column, row, k_tiles_middle_point);
            const TilesPoint head = tiles_point(column, row, k_tiles_arrow_point);
            EXPECT_TRUE(near(at(start, middle), k_tiles_arrow_colour, 8))
                << std::hex << at(start, middle);
            if (start_turns[static_cast<std::size_t>(column + row * k_tiles_cells)] != 0) {
                ++turned_away;
                EXPECT_FALSE(near(at(start, head), k_tiles_arrow_colour, 40))
                    << std::hex << at(start, head);
            }
            EXPECT_TRUE(near(at(end, middle), k_tiles_arrow_colour, 8))
                << std::hex << at(end, middle);
            EXPECT_TRUE(near(at(end, head), k_tiles_arrow_colour, 8)) << std::hex << at(end, head);
        }
    EXPECT_GT(turned_away, 0);
    EXPECT_TRUE(near(at(end, k_tiles_sun_point), k_tiles_sun_colour, 12))
        << std::hex << at(end, k_tiles_sun_point);
    for (const win::PresentedFrame* frame : {&start, &end})
        EXPECT_TRUE(near(at(*frame, k_tiles_baize_point), k_tiles_baize_colour, 6))
            << std::hex << at(*frame, k_tiles_baize_point);
    std::filesystem::create_directories(LUMO_PICTURES_DIR);
    EXPECT_TRUE(lumo_tools::write_frame_png(LUMO_PICTURES_DIR "/tiles_road_start.png", start));
    EXPECT_TRUE(lumo_tools::write_frame_png(LUMO_PICTURES_DIR "/tiles_road_end.png", end));
}

TEST_F(TilesRoad, AClickOnATurningTileOnlyTellsTheMoveAndARightClickUndoesALeftOne) {
    run([&] {
        wait_for_top<gui::MiniGameScreen>();
        PuzzleRotation& game = mini_game_players::hosted_tiles(m_road);
        const PuzzleRotationElement& tile = *game.tiles().front();
        const int lying = tile.quarter_turns();
        int moves = 0;
        count_actions(k_action_move, moves);
        wait(0.5); // the screen settled, as the player's first frame waits for it

        click_tile(tile, 0);
        ASSERT_TRUE(m_road.wait_until(
            [&] { return tile.turn_state() != PuzzleRotationElement::turn_idle; }, 1.0));
        EXPECT_EQ(moves, 2);
        click_tile(tile, 1);
        ASSERT_TRUE(wait_until_idle(tile));
        EXPECT_EQ(moves, 3) << "the click on the turning tile tells the move once";
        EXPECT_EQ(tile.quarter_turns(), (lying + 1) % 4) << "and leaves the turn alone";

        wait(0.6); // no double click
        click_tile(tile, 1);
        ASSERT_TRUE(m_road.wait_until(
            [&] { return tile.turn_state() != PuzzleRotationElement::turn_idle; }, 1.0));
        ASSERT_TRUE(wait_until_idle(tile));
        EXPECT_EQ(tile.quarter_turns(), lying);
        EXPECT_EQ(moves, 5);
        mini_game_players::k_tiles_player.play(m_road);
    });
}

using TilesReplay = TilesRoad;

TEST_F(TilesReplay, TheCommittedRecordingSolvesTheBoardAndComesBackToTheMenu) {
    EXPECT_LT(std::filesystem::file_size(k_recording), 32u * 1024u);
    expect_replay_wins<PuzzleRotation>(k_recording, k_replay_tick_limit, k_stale,
                                       [](PuzzleRotation& game) { return game.complete(); });
}

} // namespace
} // namespace tiles_road

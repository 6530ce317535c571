// The pipe assembly on the real road: the campaign's level "demo_pipe_move" started at once shows
// the begin and end pieces in place and three loose pieces in the creation zones; the scripted
// player welds the first two, turns the test on with the bend still missing (a leak at the one
// open joint, game action 57 sent, presses ignored), off again (no leak left), welds the bend and
// turns the test on, which completes the game and brings the completion dialog, whose continue
// leads back to the map. The player's frames (the recorder's start.png and end.png) show the pipe
// open and closed at the points its header names. The committed recording of that play replays
// to the same end.
#include "main/mini_game_road.h"

#include "common/memory_image_png.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "mini_game_players/pipe_move.h"
#include "minigames/pipe_move/PipeLeak.h"
#include "minigames/pipe_move/PipeMove.h"
#include "minigames/pipe_move/PipeMoveElement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Named: the folder's tests share one unit.
namespace pipe_move_road_test {
namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
using mini_game_players::PipePoint;
using zorva::pipe_move::PipeMove;

constexpr int k_pipe_test_action = 57;
const std::string k_fixture = std::string(LUMO_FIXTURES_DIR) + "/main/pipe_move_play.dmo";
const char k_stale[] =
    "The recording no longer replays the pipe assembly's play: the game behaves otherwise now. "
    "Remake it with \"tools/record_mini_game data 0;9 pipe_move "
    "tests/fixtures/main/pipe_move_play.dmo\" (the record_mini_game program of the build) and "
    "commit it.";
constexpr int k_replay_ticks = 8000;

std::uint32_t at(const win::PresentedFrame& frame, const PipePoint& p) {
    return frame.pixels[static_cast<std::size_t>(p.y * frame.width + p.x)] & 0xFFFFFFu;
}

class PipeMoveRoad : public main_test::MiniGameRoadTest {
protected:
    void SetUp() override {
        MiniGameRoadTest::SetUp();
        prepare(mini_game_players::k_pipe_move_level_id);
    }
};

TEST_F(PipeMoveRoad, ThePlayerAssemblesThePipeTestsItOpenAndClosedAndTheDialogLeadsToTheMenu) {
    int tests_told = 0, completions = 0;
    std::size_t leaks_seen = 0;
    bool pressed_while_testing = false;
    run([&] {
        wait_for_top<gui::MiniGameScreen>();
        PipeMove* game = mini_game<PipeMove>();
        ASSERT_TRUE(game) << "the level's game is not the pipe assembly";
        ASSERT_EQ(game->elements().size(), 5u);
        count_actions(k_pipe_test_action, tests_told);
        count_actions(k_action_mini_game_complete, completions);
        std::vector<zorva::pipe_move::PipeMoveElement*> loose;
        for (const auto& piece : game->elements())
            if (!piece->is_fixed())
                loose.push_back(piece.get());
        ASSERT_EQ(loose.size(), 3u);
        m_road.note_frame();
        mini_game_players::weld_pipe_piece(m_road, *loose[0]);
        mini_game_players::weld_pipe_piece(m_road, *loose[1]);
        mini_game_players::toggle_pipe_test(m_road);
        leaks_seen = game->leaks().size();
        EXPECT_EQ(tests_told, 1);
        // A press on the open pipe's loose bend does nothing while the water runs.
        const auto bend = loose[2]->rounded_position();
        press(bend.x + 40, bend.y + 60);
        wait(0.1);
        pressed_while_testing = loose[2]->is_catched();
        release(bend.x + 40, bend.y + 60);
        EXPECT_FALSE(game->leaks().empty() || game->leaks()[0]->spots().entries().empty())
            << "water runs";
        mini_game_players::toggle_pipe_test(m_road);
        EXPECT_TRUE(game->leaks().empty());
        EXPECT_EQ(tests_told, 2) << "also when turned off";
        mini_game_players::weld_pipe_piece(m_road, *loose[2]);
        mini_game_players::toggle_pipe_test(m_road);
        EXPECT_TRUE(game->complete());
        m_road.note_frame();
        gui::MiniGameCompleteScreen& dialog = wait_for_top<gui::MiniGameCompleteScreen>();
        click_on(dialog.continue_button());
        wait_for_map_again();
        EXPECT_EQ(mini_game<PipeMove>(), nullptr);
    });
    EXPECT_EQ(leaks_seen, 1u) << "the second piece's open joint";
    EXPECT_FALSE(pressed_while_testing);
    EXPECT_EQ(tests_told, 2) << "not sent by the test that completes";
    EXPECT_EQ(completions, 1);

    const std::vector<win::PresentedFrame>& noted = m_road.noted_frames();
    ASSERT_GE(noted.size(), 2u);
    const win::PresentedFrame& start = noted.front();
    const win::PresentedFrame& end = noted.back();
    ASSERT_EQ(end.width, 1024);
    const auto background = ImageLib::read_png(std::string(LUMO_DATA_DIR) +
                                               "/Gui/MiniGames/PipeMove/demo/background.png");
    ASSERT_TRUE(background);
    const auto wall = [&](const PipePoint& p) {
        return background->m_bits[static_cast<std::size_t>(p.y * background->m_width + p.x)] &
               0xFFFFFFu;
    };
    // Copper, under whatever tint, stays warm: red well above blue, green between; the wall and
    // its course are greys.
    const auto copper = [](std::uint32_t pixel) {
        const int r = static_cast<int>(pixel >> 16 & 0xFF), g = static_cast<int>(pixel >> 8 & 0xFF),
                  b = static_cast<int>(pixel & 0xFF);
        return r > b + 60 && g > b;
    };
    for (const PipePoint& p : mini_game_players::k_pipe_fixed_points) {
        EXPECT_TRUE(copper(at(start, p))) << std::hex << at(start, p);
        EXPECT_TRUE(copper(at(end, p))) << std::hex << at(end, p);
    }
    for (const PipePoint& p : mini_game_players::k_pipe_loose_points) {
        EXPECT_EQ(at(start, p), wall(p)) << std::hex << at(start, p);
        EXPECT_TRUE(copper(at(end, p))) << std::hex << at(end, p);
    }
    const PipePoint& off = mini_game_players::k_pipe_background_point;
    EXPECT_EQ(at(start, off), wall(off));
    EXPECT_EQ(at(end, off), wall(off));
    fs::create_directories(LUMO_PICTURES_DIR);
    EXPECT_TRUE(lumo_tools::write_frame_png(LUMO_PICTURES_DIR "/pipe_move_road_start.png", start));
    EXPECT_TRUE(lumo_tools::write_frame_png(LUMO_PICTURES_DIR "/pipe_move_road_end.png", end));
}

TEST_F(PipeMoveRoad, TheRecordedPlayReplaysToTheSameEnd) {
    ASSERT_TRUE(fs::exists(k_fixture)) << k_stale;
    EXPECT_LT(fs::file_size(k_fixture), 32u * 1024u);
    const fs::path demo = fs::path(m_sandbox->temp_folder()) / "pipe_move_play.dmo";
    fs::copy_file(k_fixture, demo);
    expect_replay_wins<PipeMove>(demo.string(), k_replay_ticks, k_stale);
}

} // namespace
} // namespace pipe_move_road_test

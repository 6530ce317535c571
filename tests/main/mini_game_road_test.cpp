// The road to a mini-game: a campaign level whose one action is a mini-game, started at once by
// the configuration, shows the host screen with its frame and buttons over the test game; the
// game is won by presses on its target, the completion dialog's continue leads back to the main
// menu; the close button leaves an unwon game for the menu. The recorder plays the test game's
// player the same way on every run.
#include "main/mini_game_road.h"

#include "gui/menus/SelectPlayerScreen.h"
#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "mini_game_players/test_game.h"
#include "platform/win32/input/key_layout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
using mini_game_players::k_target_x;
using mini_game_players::k_target_y;
using mini_game_players::TargetGame;

constexpr int k_action_mini_game_complete = 18;
// The demo frame's wood and the plates of the close, help and test faces (make_mini_game_demo).
constexpr std::uint32_t k_wood = 0x5C3C20u;
constexpr std::uint32_t k_close_plate = 0xAA3C32u, k_help_plate = 0x3C5AA0u,
                        k_test_plate = 0x3C783Cu;

class MiniGameRoad : public main_test::MiniGameRoadTest {
protected:
    void SetUp() override {
        MiniGameRoadTest::SetUp();
        prepare(mini_game_players::k_test_level_id);
        std::string errors;
        ASSERT_TRUE(mini_game_players::k_test_game_player.prepare(data_copy(), errors)) << errors;
    }
    // Within a step of each channel: the display's blending may round a channel down.
    static bool near(std::uint32_t shown, std::uint32_t colour) {
        for (int shift = 0; shift < 24; shift += 8) {
            const int a = static_cast<int>((shown >> shift) & 0xFFu);
            const int b = static_cast<int>((colour >> shift) & 0xFFu);
            if (a - b > 2 || b - a > 2)
                return false;
        }
        return true;
    }
    bool shows(int x, int y, std::uint32_t colour) const { return near(pixel(x, y), colour); }
    // Pixels of that colour along the panel's middle row.
    int on_panel(std::uint32_t colour) const {
        int count = 0;
        for (int x = 0; x < frame().width; ++x)
            count += near(pixel(x, 732), colour);
        return count;
    }

    int m_actions = 0;
};

TEST_F(MiniGameRoad, TheHostScreenShowsItsFrameAndButtonsAndTheWonGameLeadsToTheMenu) {
    run([this] {
        gui::MiniGameScreen& screen = wait_for_top<gui::MiniGameScreen>();
        TargetGame* game = mini_game<TargetGame>();
        ASSERT_TRUE(game) << "the level's game is not the test game";
        count_actions(k_action_mini_game_complete, m_actions);
        save_frame_png("mini_game_road.png");
        // The frame's bands and panel, the game through its middle, the buttons on the panel.
        const struct {
            int x, y;
            std::uint32_t colour;
        } points[] = {
            {4, 384, k_wood},
            {1019, 384, k_wood},
            {512, 4, k_wood},
            {512, 760, k_wood},
            {100, 100, TargetGame::k_area & 0xFFFFFFu},
            {k_target_x, k_target_y, TargetGame::k_target & 0xFFFFFFu},
        };
        for (const auto& point : points)
            EXPECT_TRUE(shows(point.x, point.y, point.colour))
                << point.x << ", " << point.y << ": " << std::hex << pixel(point.x, point.y);
        const zorva::lumo::Control& close = screen.close_button();
        EXPECT_TRUE(
            shows(close.screen_position().x + 4, close.screen_position().y + 4, k_close_plate));
        EXPECT_GT(close.screen_position().y, 696) << "on the panel";
        // The help and test faces stand there too; the skip button waits for its time.
        EXPECT_GT(on_panel(k_help_plate), 60);
        EXPECT_GT(on_panel(k_test_plate), 60);
        EXPECT_FALSE(screen.skip_button().visible());

        click(200, 200); // beside the target
        for (int press = 0; press < TargetGame::k_hits_to_win; ++press) {
            EXPECT_FALSE(top_screen_is<gui::MiniGameCompleteScreen>());
            click(k_target_x, k_target_y);
            wait(0.3);
        }
        EXPECT_EQ(game->misses(), 1);
        EXPECT_EQ(game->hits(), TargetGame::k_hits_to_win);
        gui::MiniGameCompleteScreen& dialog = wait_for_top<gui::MiniGameCompleteScreen>();
        EXPECT_EQ(m_actions, 1);
        click_on(dialog.continue_button());
        wait_for_map_again();
        EXPECT_EQ(mini_game<TargetGame>(), nullptr);
        EXPECT_EQ(m_actions, 1);
    });
}

TEST_F(MiniGameRoad, TheCloseButtonLeavesTheUnwonGameForTheMenu) {
    run([this] {
        gui::MiniGameScreen& screen = wait_for_top<gui::MiniGameScreen>();
        count_actions(k_action_mini_game_complete, m_actions);
        click(k_target_x, k_target_y);
        click_on(screen.close_button());
        wait_for_map_again();
        EXPECT_EQ(m_actions, 0);
    });
}

// The first run answered the menu's question for a player; a second run from the saves it
// wrote asks nothing: the last logged player is "Tester", and the level comes at once.
TEST_F(MiniGameRoad, ASecondRunFromTheWrittenSavesAsksForNoPlayer) {
    run([this] {
        click_on(wait_for_top<gui::MiniGameScreen>().close_button());
        wait_for_map_again();
    });
    bool asked = false;
    std::string last_logged;
    run([&] {
        asked = !m_road.wait_until(
            [this] {
                return top_screen_is<gui::MiniGameScreen>() ||
                       top_screen_is<gui::NewPlayerScreen>();
            },
            10.0);
        asked |= top_screen_is<gui::NewPlayerScreen>();
        last_logged = zorva::game::current_session()->last_logged_player_name();
        click_on(wait_for_top<gui::MiniGameScreen>().close_button());
        wait_for_map_again();
    });
    EXPECT_FALSE(asked) << "the new-player dialog showed again";
    EXPECT_EQ(last_logged, "Tester");
}

std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using MiniGameRecorder = main_test::ProgramTest;

TEST_F(MiniGameRecorder, RecordsTheTestGamesPlayTheSameWayEveryTimeWithItsFrames) {
    const fs::path folder = m_sandbox->temp_folder();
    std::string first;
    for (const char* run : {"first", "second"}) {
        SCOPED_TRACE(run);
        const fs::path out = folder / (std::string(run) + ".dmo");
        const fs::path frames = folder / (std::string(run) + "_frames");
        const std::string command = std::string("\"") + LUMO_RECORD_MINI_GAME + "\" \"" +
                                    LUMO_DATA_DIR + "\" \"" + mini_game_players::k_test_level_id +
                                    "\" test_game \"" + out.string() + "\" --frames \"" +
                                    frames.string() + "\" > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::string bytes = bytes_of(out);
        ASSERT_FALSE(bytes.empty());
        if (first.empty())
            first = bytes;
        else
            EXPECT_EQ(bytes, first) << "the two runs differ";
        for (const char* picture : {"start.png", "end.png", "sheet.png"})
            EXPECT_TRUE(fs::exists(frames / picture)) << picture;
    }
}

TEST_F(MiniGameRecorder, AnUnknownPlayerIsRefusedWithTheListOfPlayers) {
    const std::string command = std::string("\"") + LUMO_RECORD_MINI_GAME + "\" \"" +
                                LUMO_DATA_DIR + "\" \"0;1\" nobody out.dmo 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string said;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        said += buffer;
    const int status = ::pclose(pipe);
    EXPECT_NE(status, 0);
    EXPECT_NE(said.find("no player \"nobody\""), std::string::npos) << said;
    EXPECT_NE(said.find("test_game"), std::string::npos) << said;
}

} // namespace

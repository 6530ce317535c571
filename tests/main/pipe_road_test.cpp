// The pipe connection on the road: the campaign's level "demo_pipe" started at once shows the
// one-row board over its ground; its player turns the middle pipe until the water runs from the
// tap into the sink, the completion dialog's continue leads back to the menu, and game action
// 18 is sent once. The committed recording of that play replays to the same end.
#include "main/mini_game_road.h"

#include "Core/session/Session.h"
#include "framework/services/archive/PakInterface.h"
#include "framework/services/files/folders.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/app/product_files.h"
#include "gui/menus/CampaignScreen.h"
#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketSender.h"
#include "lumo/app/app_paths.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/sound/sound_functions.h"
#include "make_demo_level/demo_level.h"
#include "mini_game_players/pipe.h"
#include "minigames/pipe/game.h"
#include "platform/core/process.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

// Named: the folder's tests share one unit.
namespace pipe_road_test {
namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
using zorva::pipe::Cell;
using zorva::pipe::PipeConnection;

constexpr int k_action_mini_game_complete = 18;
const std::string k_fixture = std::string(LUMO_FIXTURES_DIR) + "/main/pipe_play.dmo";
const char k_stale[] =
    "The recording no longer replays the pipe's play: the game behaves otherwise now. Remake it "
    "with \"tools/record_mini_game data 0;1 pipe tests/fixtures/main/pipe_play.dmo\" (the "
    "record_mini_game program of the build) and commit it.";
constexpr int k_replay_tick_limit = 6000;

// The demo's pictures: the board's ground, the water, the tap's wheel.
constexpr std::uint32_t k_ground = 0x344A3Cu, k_water = 0x286EE6u, k_brass = 0xC89632u;

bool near(std::uint32_t shown, std::uint32_t colour) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((shown >> shift) & 0xFFu);
        const int b = static_cast<int>((colour >> shift) & 0xFFu);
        if (a - b > 4 || b - a > 4)
            return false;
    }
    return true;
}

class PipeRoad : public main_test::MiniGameRoadTest {
protected:
    void SetUp() override {
        MiniGameRoadTest::SetUp();
        prepare(demo_level::k_pipe_level_id);
    }
    void count_actions(int kind) {
        zorva::game::current_session()->packet_sender().connect(
            kind, [this](zorva::game::logic::GameAction&) { ++m_actions; });
    }
    // The pixel off a cell's middle by the offset.
    std::uint32_t at(const PipeConnection& game, const Cell& cell, int dx, int dy) const {
        const zorva::math::Point2<float> middle = game.element_at(cell)->center();
        return pixel(static_cast<int>(middle.x) + dx, static_cast<int>(middle.y) + dy);
    }
    void expect_shows(const PipeConnection& game, const Cell& cell, int dx, int dy,
                      std::uint32_t colour) const {
        EXPECT_TRUE(near(at(game, cell, dx, dy), colour))
            << "cell " << cell.x << " off " << dx << ", " << dy << ": " << std::hex
            << at(game, cell, dx, dy) << " for " << colour;
    }
    // Under the dialog's veil the colours are darker: water is what is mostly blue.
    void expect_water(const PipeConnection& game, const Cell& cell, int dx, int dy) const {
        const std::uint32_t shown = at(game, cell, dx, dy);
        EXPECT_TRUE((shown & 0xFFu) > 150 && (shown & 0xFFu) > 2 * (shown >> 16 & 0xFFu))
            << "cell " << cell.x << " off " << dx << ", " << dy << ": " << std::hex << shown;
    }

    int m_actions = 0;
};

TEST_F(PipeRoad, TheMiddlePipeTurnedAcrossJoinsTapAndSinkAndTheDialogLeadsToTheMenu) {
    run([this] {
        wait_for_top<gui::MiniGameScreen>();
        PipeConnection* game = mini_game<PipeConnection>();
        ASSERT_TRUE(game) << "the level's game is not the pipe connection";
        ASSERT_TRUE(game->settings());
        EXPECT_EQ(game->settings()->m_name, "valve_1");
        EXPECT_FALSE(game->complete()) << "a solved start is reshuffled";
        count_actions(k_action_mini_game_complete);
        save_frame_png("pipe_road_start.png");
        // The ground around the board, the tap's wheel and its water; the sink still dry.
        expect_shows(*game, {0, 0}, -20, -40, k_ground);
        expect_shows(*game, {0, 0}, 10, 0, k_brass);
        expect_shows(*game, {0, 0}, 0, 0, k_water);
        EXPECT_FALSE(near(at(*game, {2, 0}, 0, 0), k_water));

        const int clicks = mini_game_players::join_pipe(m_road);
        EXPECT_GE(clicks, 1);
        EXPECT_LE(clicks, mini_game_players::k_pipe_clicks_limit);
        gui::MiniGameCompleteScreen& dialog = wait_for_top<gui::MiniGameCompleteScreen>();
        wait(0.1);
        save_frame_png("pipe_road_end.png");
        // The water through all three: the tap, the straight across, the sink; the ground
        // beside the straight as elsewhere.
        expect_water(*game, {0, 0}, 0, 0);
        expect_water(*game, {1, 0}, 0, 0);
        expect_water(*game, {1, 0}, 24, 0);
        expect_water(*game, {2, 0}, -24, 0);
        expect_water(*game, {2, 0}, 0, 0);
        EXPECT_EQ(at(*game, {1, 0}, 10, 20), pixel(200, 200));
        EXPECT_EQ(m_actions, 1);
        click_on(dialog.continue_button());
        wait_for_map_again();
        EXPECT_EQ(mini_game<PipeConnection>(), nullptr);
        EXPECT_EQ(m_actions, 1);
    });
}

// What a replay of the recording saw.
struct Replay {
    int result = 1;
    int ticks = 0;
    int completions = 0; // game action 18
    bool pipe_seen = false;
    bool map_after_pipe = false;
};

class PipeReplay : public PipeRoad {
protected:
    Replay replay(const fs::path& demo) {
        zorva::lumo::testing::reset_sounds();
        zorva::lumo::testing::reset_paths();
        Lumo::reset_user_data_path();
        zorva::game::testing::forget_product_files();
        demo_play::set_demo_arguments(false, demo.string());
        demo_play::start_as_new_process();
        PakInterface archive;
        Replay seen;
        demo_play::LoadingWait loading;
        zorva::game::core::Session* listened = nullptr;
        int map_ticks = 0;
        zorva::game::testing::set_tick_observer([&](zorva::game::GameApp& app) {
            ++seen.ticks;
            loading.on_tick(app);
            if (zorva::game::core::Session* session = zorva::game::current_session();
                session != listened) {
                listened = session;
                session->packet_sender().connect(
                    k_action_mini_game_complete,
                    [&seen](zorva::game::logic::GameAction&) { ++seen.completions; });
            }
            gui::ScreenSystem* screens = app.game_screen_system();
            zorva::screens::Screen* top = screens ? screens->top_screen() : nullptr;
            if (auto* screen = dynamic_cast<gui::MiniGameScreen*>(top))
                seen.pipe_seen |= dynamic_cast<PipeConnection*>(screen->mini_game()) != nullptr;
            if (seen.pipe_seen && dynamic_cast<gui::CampaignScreen*>(top))
                seen.map_after_pipe = true;
            // A few ticks at the menu, then the end the recording's window close made.
            if ((seen.map_after_pipe && ++map_ticks > 10) || seen.ticks > k_replay_tick_limit)
                app.do_exit(false);
        });
        seen.result = WinMain(win::GetModuleHandleA(nullptr), nullptr, nullptr, win::SW_SHOWNORMAL);
        zorva::game::testing::set_tick_observer({});
        demo_play::clear_demo_arguments();
        return seen;
    }
};

TEST_F(PipeReplay, TheRecordedPlayJoinsThePipesAndComesBackToTheMenu) {
    ASSERT_TRUE(fs::exists(k_fixture)) << k_stale;
    EXPECT_LT(fs::file_size(k_fixture), 16u * 1024u);
    const fs::path demo = fs::path(m_sandbox->temp_folder()) / "pipe_play.dmo";
    fs::copy_file(k_fixture, demo);
    const Replay seen = replay(demo);
    EXPECT_TRUE(seen.pipe_seen) << k_stale;
    EXPECT_EQ(seen.completions, 1) << k_stale;
    EXPECT_TRUE(seen.map_after_pipe) << k_stale;
    EXPECT_EQ(seen.result, 0);
    EXPECT_LT(seen.ticks, k_replay_tick_limit) << k_stale;
}

} // namespace
} // namespace pipe_road_test

// The lock picking on the real road: the campaign's level "demo_lock" started at once shows the
// brass plate with the key hanging from the keyhole; the scripted player turns and pushes the key
// through the three iterations, each phase telling its action (58 for a turn due, 59 for a push)
// and each success its click (62) once the handle has stepped, and the lock opens once the handle
// rests. A push into the warning zone clicks once (61), one past the limit throws the key back to
// its start and tells the foul (63) only once it is back. The player's frames show the key and the
// handle where the recipe drew them. The committed recording of that play replays to the same end.
#include "main/mini_game_road.h"

#include "common/memory_image_png.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "mini_game_players/pick_lock.h"
#include "minigames/pick_lock/PickLock.h"
#include "minigames/pick_lock/PickLockDoorHandle.h"
#include "minigames/pick_lock/PickLockKey.h"
#include "minigames/pick_lock/PickLockSettings.h"
#include "platform/testing/ScriptedInput.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Named: the folder's tests share one unit.
namespace pick_lock_road {
namespace {

namespace gui = zorva::game::gui;
using zorva::pick_lock::PickLock;
using zorva::pick_lock::PickLockKey;

const std::string k_recording = std::string(LUMO_FIXTURES_DIR) + "/main/lock_play.dmo";
const char k_stale[] =
    "The recording no longer replays the lock picking's play: the game behaves otherwise now. "
    "Remake it with \"tools/record_mini_game data 0;10 pick_lock "
    "tests/fixtures/main/lock_play.dmo\" "
    "(the record_mini_game program of the build) and commit it.";
constexpr int k_replay_tick_limit = 6000;

std::uint32_t at(const win::PresentedFrame& frame, mini_game_players::LockPoint p) {
    return frame.pixels[static_cast<std::size_t>(p.y * frame.width + p.x)] & 0xFFFFFFu;
}
// Each channel within the tolerance of the colour.
bool near(std::uint32_t pixel, const int (&colour)[3], int tolerance) {
    for (int n = 0; n < 3; ++n)
        if (std::abs(static_cast<int>((pixel >> (16 - 8 * n)) & 0xFFu) - colour[n]) > tolerance)
            return false;
    return true;
}

class PickLockRoad : public main_test::MiniGameRoadTest {
protected:
    void SetUp() override {
        MiniGameRoadTest::SetUp();
        prepare(mini_game_players::k_lock_level_id);
    }
    // Actions 20 and 58 to 63 from now on.
    void count_lock_actions() {
        for (int kind : {20, 58, 59, 60, 61, 62, 63})
            count_actions(kind, m_actions[kind]);
    }
    // The game sees the mouse's new place after a few ticks.
    void move(int x, int y) {
        win::testing::ScriptedInput(m_road.app().m_hwnd).move(x, y);
        wait(0.05);
    }
    std::map<int, int> m_actions;
};

TEST_F(PickLockRoad, ThePlayerPassesTheThreeIterationsAndTheLockOpensOnceTheHandleRests) {
    int completions = 0;
    run([&] {
        wait_for_top<gui::MiniGameScreen>();
        ASSERT_NE(mini_game<PickLock>(), nullptr) << "the level's game is not the lock picking";
        count_lock_actions();
        count_actions(k_action_mini_game_complete, completions);
        mini_game_players::k_lock_player.play(m_road);
        EXPECT_EQ(mini_game<PickLock>(), nullptr);
    });
    EXPECT_EQ(m_actions[62], 6) << "a click for each turn and each push";
    EXPECT_EQ(m_actions[59], 3);
    EXPECT_EQ(m_actions[58], 3) << "after each passed iteration";
    EXPECT_EQ(m_actions[60] + m_actions[61] + m_actions[63], 0);
    EXPECT_EQ(m_actions[20], 5) << "a hint for each phase after the first";
    EXPECT_EQ(completions, 1);

    const std::vector<win::PresentedFrame>& noted = m_road.noted_frames();
    ASSERT_GE(noted.size(), 2u);
    const win::PresentedFrame& start = noted.front();
    const win::PresentedFrame& end = noted.back();
    ASSERT_EQ(end.width, 1024);
    using namespace mini_game_players;
    EXPECT_TRUE(near(at(start, k_lock_key_start_point), k_lock_key_colour, 16))
        << std::hex << at(start, k_lock_key_start_point);
    EXPECT_TRUE(near(at(start, k_lock_handle_start_point), k_lock_handle_colour, 12))
        << std::hex << at(start, k_lock_handle_start_point);
    EXPECT_TRUE(near(at(end, k_lock_key_end_point), k_lock_key_colour, 16))
        << std::hex << at(end, k_lock_key_end_point);
    EXPECT_TRUE(near(at(end, k_lock_handle_end_point), k_lock_handle_colour, 12))
        << std::hex << at(end, k_lock_handle_end_point);
    for (const win::PresentedFrame* frame : {&start, &end})
        EXPECT_TRUE(near(at(*frame, k_lock_plate_point), k_lock_plate_colour, 12))
            << std::hex << at(*frame, k_lock_plate_point);
    EXPECT_TRUE(near(at(end, k_lock_handle_start_point), k_lock_plate_colour, 12))
        << "the lever has turned away";
    std::filesystem::create_directories(LUMO_PICTURES_DIR);
    EXPECT_TRUE(lumo_tools::write_frame_png(LUMO_PICTURES_DIR "/lock_road_start.png", start));
    EXPECT_TRUE(lumo_tools::write_frame_png(LUMO_PICTURES_DIR "/lock_road_end.png", end));
}

TEST_F(PickLockRoad, AWarningClicksOnceAndAFoulIsToldOnlyOnceTheKeyIsBack) {
    run([&] {
        wait_for_top<gui::MiniGameScreen>();
        PickLock& game = mini_game_players::hosted_lock(m_road);
        const PickLockKey& key = *game.key();
        count_lock_actions();
        // The key hangs straight down 40 deep: caught 195 out, a mouse 15 nearer the keyhole
        // pushes it 15 deeper, between the warning's 10 and the foul's 22.
        wait(0.5); // the screen settled, as the player's first frame waits for it
        press(512, 579);
        wait(0.01);
        ASSERT_EQ(key.state(), PickLockKey::state_held);
        move(512, 564);
        EXPECT_TRUE(key.in_warning_zone());
        move(512, 579);
        ASSERT_TRUE(m_road.wait_until([&] { return !game.door_handle()->is_busy(); }, 2.0));
        EXPECT_EQ(m_actions[61], 1);
        EXPECT_EQ(m_actions[60], 0);

        move(512, 549); // 30 deeper: a foul
        ASSERT_TRUE(
            m_road.wait_until([&] { return key.state() == PickLockKey::state_returning; }, 0.5))
            << "depth " << key.depth() << ", locked " << game.is_locked();
        EXPECT_EQ(m_actions[63], 0);
        release(512, 579);
        press(512, 579);
        wait(0.01);
        EXPECT_EQ(key.state(), PickLockKey::state_returning) << "a press is ignored";
        ASSERT_TRUE(m_road.wait_until([&] { return key.state() == PickLockKey::state_free; }, 5.0));
        EXPECT_EQ(m_actions[63], 1);
        EXPECT_FLOAT_EQ(key.depth(), 40);
        EXPECT_EQ(key.iterations_passed(), 0u);
        EXPECT_EQ(m_actions[58], 1) << "the picking starts again with a turn";
        release(512, 579);
        mini_game_players::k_lock_player.play(m_road);
    });
}

using PickLockReplay = PickLockRoad;

TEST_F(PickLockReplay, TheCommittedRecordingOpensTheLockAndComesBackToTheMenu) {
    EXPECT_LT(std::filesystem::file_size(k_recording), 32u * 1024u);
    expect_replay_wins<PickLock>(k_recording, k_replay_tick_limit, k_stale, [](PickLock& game) {
        return game.complete() && game.key()->iterations_passed() == 3;
    });
}

} // namespace
} // namespace pick_lock_road

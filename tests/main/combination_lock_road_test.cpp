// The combination lock on the real road: the demo campaign's level "demo_combination_lock"
// starts "lock_1" in the host screen; the drums show A, 1 and X on their fronts; clicked round
// to the answer and submitted with the test button, the lock plays its success sign with the
// symbols pulsing, the completion dialog's continue leads to the menu, and action 18 is told
// once. A wrong code first plays the failure sign with the test button hidden, and shows the
// button again after it. The committed recording of the player's play replays to the same end.
#include "main/mini_game_road.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "lib/drawing/UniversalDrawer.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "mini_game_players/combination_lock.h"
#include "minigames/combination_lock/CombinationLock.h"
#include "minigames/combination_lock/CombinationLockRoller.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace lock_road {
namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
using zorva::combination_lock::CombinationLock;

constexpr int k_action_mini_game_complete = 18;
constexpr int k_action_mini_game_20 = 20;
const std::string k_recording = std::string(LUMO_FIXTURES_DIR) + "/main/combination_lock_play.dmo";
const char k_stale[] =
    "The recording no longer replays the play: the game behaves otherwise now. Remake it with "
    "\"record_mini_game data 0;2 combination_lock tests/fixtures/main/combination_lock_play.dmo\" "
    "and commit it.";
constexpr int k_replay_tick_limit = 20000;

// GoogleTest builds a new fixture object for each test, so both counters start at zero every time.
// They are members rather than locals of the played lambda.
class CombinationLockRoad : public main_test::MiniGameRoadTest {
protected:
    void SetUp() override {
        MiniGameRoadTest::SetUp();
        // Runs for the replay test too, because CombinationLockReplay is only another name for
        // this class. The base set-up has to come first.
        prepare(mini_game_players::k_combination_lock_level_id);
    }
    // Light pixels (the symbols' white) in the box of the last frame.
    int lit_in(const zorva::math::Box2<int>& box) const {
        int count = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) {
                const std::uint32_t p = pixel(x, y);
                // All three channels must be above 0xB0 (176), so a strongly tinted symbol is not
                // counted here, unlike in lit_in_picture, which leaves blue out of its test.
                count += ((p >> 16) & 0xFF) > 0xB0 && ((p >> 8) & 0xFF) > 0xB0 && (p & 0xFF) > 0xB0;
            }
        return count;
    }
    // A strip across the drum's full width, with from and to measured from its vertical middle,
    // negative being upwards. For a drum from y 260 to 420 the middle is 340, so -10 to 10 gives
    // rows 330 to 349.
    static zorva::math::Box2<int> band(const zorva::math::Box2<int>& drum, int from, int to) {
        const int middle = (drum.top + drum.bottom) / 2;
        return {drum.left, middle + from, drum.right, middle + to};
    }

    int m_completions = 0;
    int m_actions_20 = 0;
};

TEST_F(CombinationLockRoad, TheRightCodeOpensTheLockAndTheDialogLeadsToTheMenu) {
    run([this] {
        gui::MiniGameScreen& screen = wait_for_top<gui::MiniGameScreen>();
        // The pointer is good only while the lock is being played: once the menu is back mini_game
        // returns null, so nothing below reads lock after that.
        CombinationLock* lock = mini_game<CombinationLock>();
        ASSERT_TRUE(lock) << "the level's game is not the combination lock";
        // Counting starts before the first click, so the totals checked below cover every press of
        // this play.
        count_actions(k_action_mini_game_complete, m_completions);
        count_actions(k_action_mini_game_20, m_actions_20);
        save_frame_png("combination_lock_road_start.png");
        // Fatal on failure, because the loop below indexes rollers 0 to 2.
        ASSERT_EQ(lock->rollers().size(), 3u);
        const wchar_t fronts[] = {L'A', L'1', L'X'};
        for (unsigned n = 0; n < 3; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(mini_game_players::lock_drum_shows(*lock, n), fronts[n]);
            const zorva::math::Box2<int> drum = lock->rollers()[n]->roller_rect();
            EXPECT_GT(lit_in(band(drum, -10, 10)), 8) << "the symbol on the front";
            // Together with the check above, this ties the symbol to the middle of the drum: with
            // the middle at 340, rows 280 to 314 must hold no light pixel at all.
            EXPECT_EQ(lit_in(band(drum, -60, -25)), 0) << "nothing high on the drum";
        }
        EXPECT_TRUE(screen.test_button().visible());

        const std::wstring answer = mini_game_players::combination_lock_answer(*lock);
        // The answer is read from the lock itself; fixing it here also pins the level's data, on
        // which the press count below depends.
        EXPECT_EQ(answer, L"B2Z");
        mini_game_players::turn_lock_drums_to(m_road, *lock, answer);
        // From A1X to B2Z: A to B is one press, 1 to 2 is one, and X through Y to Z is two, four
        // in all.
        EXPECT_EQ(m_actions_20, 1 + 1 + 2) << "one per press";
        click_on(screen.test_button());
        // The lock counts as solved as soon as the code is accepted, while the sign is still
        // playing; complete() is checked only once the dialog is up.
        ASSERT_TRUE(m_road.wait_until([lock] { return lock->solved(); }, 0.5));
        EXPECT_TRUE(lock->success_drawer().is_playing());
        wait(0.1);
        EXPECT_FALSE(screen.test_button().visible()) << "hidden while the sign plays";
        EXPECT_FALSE(top_screen_is<gui::MiniGameCompleteScreen>());
        wait(0.5);
        save_frame_png("combination_lock_road_open.png");
        gui::MiniGameCompleteScreen& dialog = wait_for_top<gui::MiniGameCompleteScreen>();
        EXPECT_TRUE(lock->complete());
        EXPECT_EQ(m_completions, 1);
        click_on(dialog.continue_button());
        wait_for_map_again();
        EXPECT_EQ(mini_game<CombinationLock>(), nullptr);
        // Checked a second time because continuing to the menu must not tell the action again.
        EXPECT_EQ(m_completions, 1);
    });
}

TEST_F(CombinationLockRoad, AWrongCodePlaysTheFailureAndGivesTheTestButtonBack) {
    run([this] {
        gui::MiniGameScreen& screen = wait_for_top<gui::MiniGameScreen>();
        CombinationLock* lock = mini_game<CombinationLock>();
        ASSERT_TRUE(lock);
        count_actions(k_action_mini_game_complete, m_completions);
        click_on(screen.test_button()); // A1X
        ASSERT_TRUE(
            m_road.wait_until([lock] { return lock->unsuccess_drawer().is_playing(); }, 0.5));
        EXPECT_FALSE(lock->solved());
        wait(0.2);
        EXPECT_FALSE(screen.test_button().visible());
        save_frame_png("combination_lock_road_wrong.png");
        // The lambda may capture by reference, since it is used only during this call. The limit
        // is far longer than the one above because the whole failure sign has to play out first.
        ASSERT_TRUE(m_road.wait_until([&] { return screen.test_button().visible(); }, 10.0))
            << "the test button after the failure";
        EXPECT_FALSE(lock->unsuccess_drawer().is_playing());
        // The same lock is used again after the failure, its drums turned from where the wrong
        // code left them.
        mini_game_players::turn_lock_drums_to(m_road, *lock,
                                              mini_game_players::combination_lock_answer(*lock));
        click_on(screen.test_button());
        gui::MiniGameCompleteScreen& dialog = wait_for_top<gui::MiniGameCompleteScreen>();
        // Counted since before the wrong code, so a total of one also shows that the failed try
        // told nothing.
        EXPECT_EQ(m_completions, 1);
        click_on(dialog.continue_button());
        wait_for_map_again();
    });
}

using CombinationLockReplay = CombinationLockRoad;

TEST_F(CombinationLockReplay, TheCommittedRecordingOpensTheLockAndComesBackToTheMenu) {
    expect_replay_wins<CombinationLock>(k_recording, k_replay_tick_limit, k_stale);
}

using CombinationLockRecorder = main_test::ProgramTest;

// Light, white or pulsing, pixels of the picture in the box; and those of them that are not white.
struct Lit {
    int all = 0;
    int tinted = 0;
};
// The box is not clipped to the picture, so it must lie wholly inside it.
Lit lit_in_picture(const ImageLib::Image& picture, const zorva::math::Box2<int>& box) {
    Lit lit;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            const std::uint32_t p =
                picture.m_bits[static_cast<std::size_t>(y * picture.m_width + x)];
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (r > 0xB0 && g > 0xA0) {
                ++lit.all;
                // White (255, 255, 255) is not tinted, as 255 is not below 215; a yellowish (255,
                // 220, 120) is, as 120 is below 180.
                lit.tinted += b < g - 40;
            }
        }
    return lit;
}

TEST_F(CombinationLockRecorder, TheFramesShowTheDrumsAtTheStartAndTheOpenLockAtTheEnd) {
    const fs::path folder = m_sandbox->temp_folder();
    const fs::path frames = folder / "frames";
    // The recorder runs as a separate program. The paths are quoted so that spaces in them do not
    // split the arguments.
    const std::string command =
        std::string("\"") + LUMO_RECORD_MINI_GAME + "\" \"" + LUMO_DATA_DIR + "\" \"" +
        mini_game_players::k_combination_lock_level_id + "\" combination_lock \"" +
        (folder / "lock.dmo").string() + "\" --frames \"" + frames.string() + "\" > /dev/null";
    // Fatal, because the frames read next exist only if the recorder succeeded.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const auto start = ImageLib::read_png((frames / "start.png").string());
    const auto end = ImageLib::read_png((frames / "end.png").string());
    ASSERT_TRUE(start && end);
    // lock_1's drums (tools/make_mini_game_demo): 120 × 160 at y 260, from x 302, 150 apart.
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        const int left = 302 + 150 * n;
        // Ten rows either side of the drum's middle, 260 + 160 / 2 = 340; the left edges come to
        // 302, 452 and 602.
        const zorva::math::Box2<int> front(left, 330, left + 120, 350);
        EXPECT_GT(lit_in_picture(*start, front).all, 8) << "a white symbol on the front";
        EXPECT_EQ(lit_in_picture(*start, front).tinted, 0);
        EXPECT_GT(lit_in_picture(*end, front).tinted, 8) << "the symbols pulse in the colour";
    }
    // The success sign below the drums, green around its tick; none at the start.
    const std::uint32_t sign = end->m_bits[static_cast<std::size_t>(475 * end->m_width + 420)];
    // Green must beat red by more than 60, so a white or grey pixel, with equal channels, does not
    // pass.
    EXPECT_GT((sign >> 8) & 0xFF, ((sign >> 16) & 0xFF) + 60) << std::hex << sign;
    const std::uint32_t before =
        start->m_bits[static_cast<std::size_t>(475 * start->m_width + 420)];
    EXPECT_LT((before >> 8) & 0xFF, 0x60) << std::hex << before;
}

} // namespace
} // namespace lock_road

// The committed recording of the bad-click warning's play in the demo level (from no profile:
// the new player, Play, the map, demo01; bad clicks beside the objects until the warning shows,
// a click 2.5 s after it came up, one more bad click, the level played to its end), replayed by
// the program itself ("-play") on the headless backend: the warning dims the scene at the
// tutor's alpha 150 with its tooltip's frame over it, the click gives the scene back undimmed,
// the bad click after it counts, and the player's record holds the lesson as shown.
#include "main/demo_replay.h"
#include "main/folder_files.h"
#include "main/frame_pixels.h"
#include "main/program_fixture.h"

#include "Core/profiles/CampaignPlayer.h"
#include "Core/session/Session.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/screen/GameScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/tutor/EmptyScreen.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketSender.h"
#include "logic/actions/action_kinds.h"
#include "logic/game/game/Game.h"
#include "logic/objdata/level/BadClicks.h"
#include "logic/tasks/Mission.h"
#include "platform/testing/ScriptedAnswers.h"
#include "record_demo_play/bad_click_lesson_play.h"
#include "record_demo_play/campaign_road.h"
#include "record_demo_play/demo_play.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// Named, not anonymous: the unity build puts the folder's tests into one unit.
namespace bad_click_replay {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using zorva::game::GameApp;

const std::string k_fixture = std::string(LUMO_FIXTURES_DIR) + "/main/bad_click_lesson_play.dmo";
const char k_stale[] = "The recording no longer replays the play: the game behaves otherwise now. "
                       "Remake it with \"record_demo_play data "
                       "tests/fixtures/main/bad_click_lesson_play.dmo bad_click_lesson\" and "
                       "commit it.";
constexpr int k_tick_limit = 20000;
// The tutor's dimming over the scene, and a point of the scene away from the objects and the
// warning's tooltip.
constexpr int k_fader_alpha = 150;
constexpr int k_scene_x = 500, k_scene_y = 100;
// Updates of 10 ms: the dimmed frame looked at 2 s after the warning came up (before the click
// that closes it), the undimmed one half a second after it left.
constexpr int k_dimmed_after = 200, k_undimmed_after = 50;

struct Seen {
    int result = 1;
    int ticks = 0;
    int warning_at = -1; // the tick the warning came on top
    int warning_gone_at = -1;
    win::PresentedFrame dimmed;
    win::PresentedFrame undimmed;
    main_test::TipRectangle tip; // the warning's tooltip's
    // Per bad click: whether the level's error rose by a click's error.
    std::vector<bool> counted;
    int takes = 0;
    int mission_state = 0;
    bool lesson_recorded = false; // the player's record of lesson 0 at the end of the level
};

class BadClickLessonReplayTest : public main_test::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        std::string errors;
        ASSERT_TRUE(demo_play::prepare_campaign_sandbox(*m_sandbox, LUMO_DATA_DIR, errors))
            << errors;
    }
    void TearDown() override {
        demo_play::clear_demo_arguments();
        ProgramTest::TearDown();
    }

    Seen play(const std::string& demo_file) {
        Seen seen;
        zorva::game::core::Session* listened = nullptr;
        float error_before = 0.0f;
        int bad_click_at = -1; // the tick a bad click was told, looked at on the next
        seen.result = main_test::replay_demo(demo_file, [&](GameApp& app) {
            const int tick = ++seen.ticks;
            if (zorva::game::core::Session* session = zorva::game::current_session();
                session != listened) {
                listened = session;
                session->packet_sender().connect(
                    logic::k_bad_click,
                    [&seen, &bad_click_at](logic::GameAction&) { bad_click_at = seen.ticks; });
                session->packet_sender().connect(logic::k_take_obj,
                                                 [&seen](logic::GameAction&) { ++seen.takes; });
            }
            gui::ScreenSystem* screens = app.game_screen_system();
            zorva::screens::Screen* top = screens ? screens->top_screen() : nullptr;
            if (auto* warning = dynamic_cast<gui::EmptyScreen*>(top)) {
                if (seen.warning_at < 0) {
                    seen.warning_at = tick;
                    seen.tip = main_test::first_tip(*warning);
                }
                if (tick == seen.warning_at + k_dimmed_after)
                    seen.dimmed = win::presented_frame();
            }
            if (auto* level = dynamic_cast<gui::GameScreen*>(top)) {
                if (seen.warning_at > 0 && seen.warning_gone_at < 0)
                    seen.warning_gone_at = tick;
                if (seen.warning_gone_at > 0 && tick == seen.warning_gone_at + k_undimmed_after)
                    seen.undimmed = win::presented_frame();
                const float error = level->desktop().game().bad_clicks().sum();
                if (bad_click_at >= 0 && bad_click_at < tick) {
                    seen.counted.push_back(error - error_before >
                                           logic::BadClicks::click_error() / 2);
                    bad_click_at = -1;
                }
                error_before = error;
                if (const std::shared_ptr<logic::Mission>& mission =
                        level->desktop().game().mission())
                    seen.mission_state = mission->state();
                if (const auto player = zorva::game::current_session()->player())
                    if (const auto campaign = zorva::game::campaign_player_of(*player))
                        seen.lesson_recorded = campaign->lesson_shown(0);
            }
            if (tick > k_tick_limit)
                app.do_exit(false);
        });
        return seen;
    }
};

TEST_F(BadClickLessonReplayTest, TheWarningDimsTheSceneUntilTheClickAndTheNextBadClickCounts) {
    const fs::path demo = fs::path(m_sandbox->temp_folder()) / "bad_click_lesson_play.dmo";
    fs::copy_file(k_fixture, demo);
    win::testing::MessageBoxScript boxes;
    const Seen seen = play(demo.string());
    EXPECT_EQ(seen.result, 0);
    EXPECT_LT(seen.ticks, k_tick_limit) << "the recording's exit ended the game";
    EXPECT_TRUE(boxes.requests().empty()) << boxes.requests().front().text;

    // With the defaults the second bad click reaches the warning's threshold; both count, the
    // third, after the warning, counts too.
    ASSERT_GT(seen.warning_at, 0) << k_stale;
    EXPECT_EQ(seen.counted, std::vector<bool>(demo_play::k_bad_clicks_to_warning + 1, true))
        << k_stale;
    EXPECT_TRUE(seen.lesson_recorded) << "the player's record of the bad-click lesson";
    EXPECT_EQ(seen.takes, 6) << k_stale;
    EXPECT_EQ(seen.mission_state, logic::Mission::completed) << k_stale;

    // The scene under black at the tutor's alpha, the warning's frame over it; after the click
    // the scene as it was.
    main_test::expect_lesson_frames({seen.dimmed, "bad_click_warning_dimmed.png"},
                                    {{seen.undimmed, "bad_click_warning_closed.png"}},
                                    "Gui/Objects/demo01_background.png", k_scene_x, k_scene_y,
                                    k_fader_alpha, seen.tip);
}

// The recording tool, run twice as programs of their own, writes the same bytes, and those of
// the committed recording.
TEST_F(BadClickLessonReplayTest, TheToolRecordsThePlayTheSameWayEveryTime) {
    main_test::expect_recorded_alike(m_sandbox->temp_folder(), "bad_click_lesson", k_fixture,
                                     k_stale);
}

} // namespace bad_click_replay

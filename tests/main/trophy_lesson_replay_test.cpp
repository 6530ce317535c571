// The committed recording of the trophy room's lesson (the campaign map switched off, so that the
// room in play mode is the hub; from no profile: the new player, Play, the opening comic, the
// room with its lesson; a click 2.5 s after it came up; the room left for the main menu and
// entered again), replayed by the program itself ("-play") on the headless backend: the lesson
// dims the room at the tutor's alpha 150 with its tooltip's frame over it, centred on the room,
// the click gives the room back undimmed, no lesson comes after it nor on the second visit, and
// the player's record holds the lesson as shown.
#include "main/demo_replay.h"
#include "main/folder_files.h"
#include "main/frame_pixels.h"
#include "main/program_fixture.h"

#include "Core/profiles/CampaignPlayer.h"
#include "Core/session/Session.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/menus/TrophyScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/tutor/EmptyScreen.h"
#include "lumo/controls/Control.h"
#include "platform/testing/ScriptedAnswers.h"
#include "record_demo_play/demo_play.h"
#include "record_demo_play/trophy_lesson_play.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// Named, not anonymous: the unity build puts the folder's tests into one unit.
namespace trophy_lesson_replay {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
using zorva::game::GameApp;

const std::string k_fixture = std::string(LUMO_FIXTURES_DIR) + "/main/trophy_lesson_play.dmo";
const char k_stale[] = "The recording no longer replays the play: the game behaves otherwise now. "
                       "Remake it with \"record_demo_play data "
                       "tests/fixtures/main/trophy_lesson_play.dmo trophy_lesson\" and commit it.";
constexpr int k_tick_limit = 20000;
constexpr int k_trophy_room_lesson_id = 32;
// The tutor's dimming over the room, and a point of the room's wall away from the shop's panel,
// the shelf, the buttons and the lesson's tooltip.
constexpr int k_fader_alpha = 150;
constexpr int k_wall_x = 700, k_wall_y = 150;
// Updates of 10 ms: the dimmed frame looked at 2 s after the lesson came up (before the click
// that closes it), the undimmed ones a second after it left and a second into the second visit.
constexpr int k_dimmed_after = 200, k_undimmed_after = 100;

struct Seen {
    int result = 1;
    int ticks = 0;
    int lessons = 0;    // times an overlay came on top of the room
    int lesson_at = -1; // the tick the first came on top
    int lesson_gone_at = -1;
    int second_visit_at = -1;
    bool room_left = false; // the main menu on top after the first visit
    win::PresentedFrame dimmed;
    win::PresentedFrame closed;
    win::PresentedFrame second_visit;
    int tooltips = 0;
    // The tooltip's rectangle and the room's control's, on the first visit.
    main_test::TipRectangle tip;
    int room_x = 0, room_y = 0, room_width = 0, room_height = 0;
    bool lesson_recorded = false; // the player's record of the lesson at the end
};

class TrophyLessonReplayTest : public main_test::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        std::string errors;
        ASSERT_TRUE(demo_play::prepare_trophy_lesson_sandbox(*m_sandbox, LUMO_DATA_DIR, errors))
            << errors;
    }
    void TearDown() override {
        demo_play::clear_demo_arguments();
        ProgramTest::TearDown();
    }

    Seen play(const std::string& demo_file) {
        Seen seen;
        const gui::TrophyScreen* first_room = nullptr;
        bool lesson_on_top = false;
        seen.result = main_test::replay_demo(demo_file, [&](GameApp& app) {
            const int tick = ++seen.ticks;
            gui::ScreenSystem* screens = app.game_screen_system();
            zorva::screens::Screen* top = screens ? screens->top_screen() : nullptr;
            auto* lesson = dynamic_cast<gui::EmptyScreen*>(top);
            if (lesson && !lesson_on_top) {
                ++seen.lessons;
                if (seen.lesson_at < 0) {
                    seen.lesson_at = tick;
                    seen.tooltips = static_cast<int>(lesson->tooltips().size());
                    seen.tip = main_test::first_tip(*lesson);
                }
            }
            lesson_on_top = lesson != nullptr;
            if (lesson && tick == seen.lesson_at + k_dimmed_after)
                seen.dimmed = win::presented_frame();
            auto* room = dynamic_cast<gui::TrophyScreen*>(top);
            if (room && !first_room) {
                first_room = room;
                const zorva::lumo::Control& control = room->control();
                seen.room_x = control.position().x;
                seen.room_y = control.position().y;
                seen.room_width = control.dimensions().width;
                seen.room_height = control.dimensions().height;
            }
            if (room && room == first_room && seen.lesson_at > 0 && seen.lesson_gone_at < 0)
                seen.lesson_gone_at = tick;
            if (room && seen.lesson_gone_at > 0 && tick == seen.lesson_gone_at + k_undimmed_after)
                seen.closed = win::presented_frame();
            if (dynamic_cast<gui::MainMenuScreen*>(top) && seen.lesson_gone_at > 0)
                seen.room_left = true;
            if (room && seen.room_left && seen.second_visit_at < 0)
                seen.second_visit_at = tick;
            if (room && seen.second_visit_at > 0 && tick == seen.second_visit_at + k_undimmed_after)
                seen.second_visit = win::presented_frame();
            if (const zorva::game::core::Session* session = zorva::game::current_session())
                if (const auto player = session->player())
                    if (const auto campaign = zorva::game::campaign_player_of(*player))
                        seen.lesson_recorded = campaign->lesson_shown(k_trophy_room_lesson_id);
            if (tick > k_tick_limit)
                app.do_exit(false);
        });
        return seen;
    }
};

TEST_F(TrophyLessonReplayTest, TheFirstVisitDimsTheRoomUntilTheClickAndNoLessonComesAgain) {
    const fs::path demo = fs::path(m_sandbox->temp_folder()) / "trophy_lesson_play.dmo";
    fs::copy_file(k_fixture, demo);
    win::testing::MessageBoxScript boxes;
    const Seen seen = play(demo.string());
    EXPECT_EQ(seen.result, 0);
    EXPECT_LT(seen.ticks, k_tick_limit) << "the recording's exit ended the game";
    EXPECT_TRUE(boxes.requests().empty()) << boxes.requests().front().text;

    ASSERT_GT(seen.lesson_at, 0) << k_stale;
    EXPECT_EQ(seen.lessons, 1) << "one lesson, on the first visit only";
    ASSERT_GT(seen.second_visit_at, 0) << k_stale;
    EXPECT_TRUE(seen.lesson_recorded) << "the player's record of the trophy room's lesson";
    // One tooltip, centred on the room.
    EXPECT_EQ(seen.tooltips, 1);
    ASSERT_GT(seen.tip.width, 16);
    ASSERT_GT(seen.tip.height, 16);
    EXPECT_EQ(seen.tip.x, seen.room_x + (seen.room_width - seen.tip.width) / 2);
    EXPECT_EQ(seen.tip.y, seen.room_y + (seen.room_height - seen.tip.height) / 2);

    // The room under black at the tutor's alpha, the tooltip's frame over it; after the click
    // and on the second visit the room as it is.
    main_test::expect_lesson_frames({seen.dimmed, "trophy_lesson_dimmed.png"},
                                    {{seen.closed, "trophy_lesson_closed.png"},
                                     {seen.second_visit, "trophy_lesson_second_visit.png"}},
                                    "Gui/trophy/room.png", k_wall_x, k_wall_y, k_fader_alpha,
                                    seen.tip);
}

// The recording tool, run twice as programs of their own, writes the same bytes, and those of
// the committed recording.
TEST_F(TrophyLessonReplayTest, TheToolRecordsThePlayTheSameWayEveryTime) {
    main_test::expect_recorded_alike(m_sandbox->temp_folder(), "trophy_lesson", k_fixture, k_stale);
}

} // namespace trophy_lesson_replay

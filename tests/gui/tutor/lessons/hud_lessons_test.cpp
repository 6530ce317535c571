// The heads-up display and hint-image lessons over the demo's first level ("by_title"), with the
// demo's own display and common skin.

#include "gui/level/road_fixture.h"
#include "gui/tutor/lessons/lessons_fixture.h"

#include "gui/level/interface/Interface.h"
#include "gui/tasks/TaskElementInterface.h"
#include "gui/tasks/TaskListInterface.h"
#include "gui/tutor/lessons/TutorLesson_Score.h"
#include "gui/tutor/lessons/TutorLesson_TaskElementHintImage.h"
#include "gui/tutor/lessons/TutorLesson_TasksList.h"
#include "gui/tutor/lessons/TutorLesson_Time.h"
#include "gui/tutor/lessons/TutorLesson_Tip.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/game/game/Game.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gui_test {
namespace {

namespace gui = zorva::game::gui;
using zorva::game::TooltipList;

// Plays the demo's first level with one or two lessons attached by hand and checks when each hands
// out its tooltip, what text it carries and what the player's records say afterwards. A test calls
// enter() first, because the lessons are attached over the desktop that it opens. It then moves
// the game clock with play_until and polls a lesson with asked(), so a threshold is checked just
// before and just after it passes. The texts below are told apart by lesson, so a tooltip's text
// shows which lesson made it.
constexpr char k_level_texts[] =
    "<tutor><search_by_title>Find what the list names.</search_by_title>"
    "<search_pairs>Find the pairs.</search_pairs><time>The clock.</time>"
    "<score>Your score.</score><tip>A tip shows where.</tip>"
    "<TutorLesson_TaskElementHintImage>The picture.</TutorLesson_TaskElementHintImage></tutor>";

// The base's managers are made over lesson_desktop(), which dereferences m_road, so attached() and
// the clock helpers may be used only once enter() has opened the level.
class HudLessonsTest : public LessonsTest<RoadTest> {
protected:
    // The score lesson's threshold in the common skin, or none.
    void enter(const std::string& score_node = "<TutorLesson_Score time_to_teach=\"60\"/>") {
        std::string tutor = k_tutor_common_skin;
        // Spliced in before the last closing tag, so that the score node ends up inside the tutor
        // element and not beside it. An empty node leaves the skin text as it was.
        tutor.insert(tutor.rfind("</tutor>"), score_node);
        add_to_common_skin(tutor + k_dark_overlay);
        add_first_to_texts(k_level_texts);
        start();
        enter_first_level();
        // A failed assertion here returns from enter() only; the calling test goes on.
        ASSERT_TRUE(m_road);
        ASSERT_EQ(game().play_mode(), 0) << "by_title";
        // The display's clock and score take their sizes as they are drawn.
        run_one_step();
        m_app->draw_dirty();
    }
    gui::GameDesktop& lesson_desktop() const override { return *m_road; }
};

TEST_F(HudLessonsTest, OnlyTheTaskListLessonOfTheLevelsModeShowsAfterItsDelay) {
    enter();
    auto by_title = attached<zorva::game::TutorLesson_TasksList>(1);
    // The number given is the id of the lesson's record, and the play mode lies one below it: 2
    // here answers play mode 1, while the level entered plays mode 0.
    auto pairs = attached<zorva::game::TutorLesson_TasksList>(2);
    EXPECT_EQ(pairs->play_mode(), 1);
    EXPECT_EQ(pairs->mode_text(), L"Find the pairs.");
    settle_first_entry();
    by_title->on_level_started();
    pairs->on_level_started();
    // The delay is 10 s from on_level_started: 9.5 s in, nothing may show, and the further 1.0 s
    // below brings the clock to 10.5 s, past it.
    play_until(m_road->game_time() + 9.5f);
    EXPECT_TRUE(asked(*by_title).empty()) << "10 s after the level start";
    play_until(m_road->game_time() + 1.0f);
    const TooltipList shown = asked(*by_title);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front()->text(), L"Find what the list names.");
    EXPECT_TRUE(asked(*pairs).empty()) << "a level of another mode";

    shown.front()->close();
    EXPECT_GT(by_title->due_time(), m_road->game_time() + 29.0f) << "again 30 s after the close";
    // Drops the closed tooltip from the lesson's shown ones before the clock goes on to the due
    // time, where a second showing is expected.
    by_title->close_shown_tooltips();
    play_until(by_title->due_time());
    ASSERT_EQ(asked(*by_title).size(), 1u);
    // Takes from before this point must not count, since the loop below stops clicking as soon as
    // one is recorded.
    m_taken.clear();
    listen_to_takes();
    // Tries the demo's places one after another until a click takes an object. The background is
    // passed over, and after the first take the remaining places are skipped by the m_taken check.
    for (const DemoPlace& place : m_demo.places)
        if (place.obj != "demo01_background" && m_taken.empty())
            click_at(place.x, place.y);
    ASSERT_FALSE(m_taken.empty());
    EXPECT_TRUE(by_title->shown_tooltips().empty()) << "the take closes its tooltip";
    // Taking an object teaches the lesson of this mode; the one for the other mode keeps its
    // record untouched.
    EXPECT_TRUE(player()->lesson_shown(1));
    EXPECT_FALSE(player()->lesson_shown(2));
}

TEST_F(HudLessonsTest, TheScoreAndClockLessonsShowFromTheirThresholdsAndNeverOnceClosed) {
    enter();
    auto score = attached<zorva::game::TutorLesson_Score>();
    auto time = attached<zorva::game::TutorLesson_Time>();
    // These times are absolute readings of the game clock, not spans. The clock lesson is tried at
    // 29.5 and 30.5 around its 30 s, the score lesson at 59.5 and 60.5 around the 60 that enter()
    // puts in the skin.
    play_until(29.5f);
    EXPECT_TRUE(asked(*time).empty());
    play_until(30.5f);
    TooltipList clock = asked(*time);
    ASSERT_EQ(clock.size(), 1u);
    EXPECT_EQ(clock.front()->text(), L"The clock.");
    play_until(59.5f);
    EXPECT_TRUE(asked(*score).empty());
    play_until(60.5f);
    TooltipList shown = asked(*score);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front()->text(), L"Your score.");
    shown.front()->close();
    // Closing the tooltip is what writes record 31, and from then on the lesson hands out nothing
    // although its threshold stays passed.
    EXPECT_TRUE(player()->lesson_shown(31));
    EXPECT_TRUE(asked(*score).empty());
}

TEST_F(HudLessonsTest, AScoreLessonWithoutItsThresholdStaysSilentAndTheLevelStarts) {
    // The demo's common skin gives the threshold; this level's copy goes without.
    replace_in_program_file("data/common_skin.xml", "<TutorLesson_Score time_to_teach=\"60\"/>",
                            "");
    // Capturing starts before enter(), as the missing attribute is reported while the level is
    // being set up.
    zorva::testing::LogCapture log;
    enter("");
    EXPECT_EQ(log.count("menu/tutor/TutorLesson_Score/@time_to_teach"), 1u)
        << "the level's own list, once";
    auto score = attached<zorva::game::TutorLesson_Score>();
    auto time = attached<zorva::game::TutorLesson_Time>();
    // Far beyond the usual 60 s, so silence here means that the lesson has no threshold at all,
    // not that it is still waiting.
    play_until(10000.0f);
    EXPECT_TRUE(asked(*score).empty());
    EXPECT_EQ(asked(*time).size(), 1u) << "the others work";
    EXPECT_EQ(player()->lesson_count(31), 0);
}

TEST_F(HudLessonsTest, HoveringATaskEntryShowsTheHintImageLessonAtOnce) {
    enter();
    auto hint = attached<zorva::game::TutorLesson_TaskElementHintImage>();
    settle_first_entry();
    // The pointer is parked in the corner and a step run, so that no entry counts as hovered when
    // the lesson is first asked.
    move_mouse(0, 0);
    run_one_step();
    EXPECT_TRUE(asked(*hint).empty()) << "before 30 s, away from the panel";
    // Needs the entry fully shown, which settle_first_entry() saw to; the element's own index is
    // used to look up its view.
    const zorva::math::Point2<int> entry =
        entry_centre(hud().task_list()->elements().front()->index);
    move_mouse(entry.x, entry.y);
    run_one_step();
    const TooltipList shown = asked(*hint);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front()->text(), L"The picture.");
}

TEST_F(HudLessonsTest, TheTipLessonPointsAtTheButtonAndCountsItsShowingsOverAllLevels) {
    enter();
    auto tip = attached<zorva::game::TutorLesson_Tip>();
    tip->on_level_objects_created();
    play_until(m_road->game_time() + 1999.0f);
    EXPECT_TRUE(asked(*tip).empty()) << "2000 s after the objects were made";
    // The clock is read anew here, so the two waits add up: 1999 + 1.5 = 2000.5 s, half a second
    // past the delay.
    play_until(m_road->game_time() + 1.5f);
    TooltipList shown = asked(*tip);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front()->text(), L"A tip shows where.");
    const zorva::math::Box2<int> box = hud().tip_button_box();
    EXPECT_EQ(shown.front()->region().position, box.position());
    ASSERT_TRUE(shown.front()->region().image) << "a copy of the button's first picture";
    EXPECT_EQ(shown.front()->region().image->get_width(), box.width());

    // Using a tip closes the open tooltip through the action itself, with no press on its close
    // button, and puts the next showing 180 s after that moment.
    zorva::game::logic::GameAction used(zorva::game::logic::k_tip_used);
    session().packet_sender().send_packet(used);
    EXPECT_TRUE(shown.front()->closed());
    EXPECT_FLOAT_EQ(tip->due_time(), m_road->game_time() + 180.0f);

    // Shown once here, twice in earlier levels.
    player()->add_lesson_count(21);
    player()->add_lesson_count(21);
    play_until(tip->due_time());
    // The third showing is already counted, so this check marks the lesson as taught instead of
    // handing out a fourth tooltip.
    EXPECT_TRUE(asked(*tip).empty());
    EXPECT_TRUE(player()->lesson_shown(21)) << "taught at the check after the third showing";
}

} // namespace
} // namespace gui_test

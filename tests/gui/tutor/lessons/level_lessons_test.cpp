// The level's own lessons in the demo's first level, through the desktop's own manager: the ids
// they keep the player's records under, the bad-click warning that holds the clicks back while
// it is due (and is not shown while the level is edited), and the ghost and fairy warnings that
// show although the scene takes no clicks.
#include "gui/level/road_fixture.h"
#include "gui/tutor/tutor_fixture.h"

#include "Core/profiles/CampaignPlayer.h"
#include "gui/actions/gui_game_actions.h"
#include "gui/level/GameDesktop_Impl_.h"
#include "gui/level/interface/Interface.h"
#include "gui/renderers/characters/FairyRenderer.h"
#include "gui/renderers/characters/fairy_access.h"
#include "gui/tutor/lessons/TutorLesson_BadClicks.h"
#include "gui/tutor/lessons/TutorLesson_BonusTask.h"
#include "gui/tutor/lessons/TutorLesson_CompoundObj.h"
#include "gui/tutor/lessons/TutorLesson_DynObj.h"
#include "gui/tutor/lessons/TutorLesson_DynObjInSeparateWindowClose.h"
#include "gui/tutor/lessons/TutorLesson_Fairy.h"
#include "gui/tutor/lessons/TutorLesson_Ghost.h"
#include "gui/tutor/lessons/TutorLesson_Ghosts.h"
#include "gui/tutor/lessons/TutorLesson_LightingObj.h"
#include "gui/tutor/lessons/TutorLesson_Obj.h"
#include "logic/actions/GameAction.h"
#include "logic/game/game/GameTestAccess.h"
#include "logic/objdata/level/BadClicks.h"
#include "lumo/graphics/screen_capture.h"
#include "lumo/input/events.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace gui_test {
namespace {

using zorva::game::TutorLesson;
using zorva::game::logic::GameTestAccess;

// Opens the demo's first level with its own tutor switched on and drives the lessons that the
// desktop's manager holds. The fixture writes skins, texts and a sound before the level starts,
// and afterwards the tests reach single lessons by class. Conditions are brought about by setting
// the bad-click sum, sending game actions or letting the clock run. A step then lets the manager
// push its overlay, and the tests look at the top screen, the tooltips, the game's locks and the
// player's records.
inline const char* const k_lesson_texts =
    "<tutor><bad_clicks>Careful: clicking around costs you.</bad_clicks>"
    "<ghost>A ghost came for your careless clicks.</ghost>"
    "<fairy>Catch the fairy!</fairy></tutor>";

// Works on the lessons made by the level itself, so the skin, the texts and m_tutor_on must be in
// place before start(). A derived fixture that wants the ghosts counter sets its flag before
// calling SetUp here.
class LevelLessonsTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        // The fairy's flight, for the one the fairy case makes; the demo sends none.
        add_to_common_skin(std::string(k_tutor_common_skin) + k_dark_overlay +
                           "<game><fairy speed_average=\"200\" num_points=\"3\" "
                           "animation_num_rows=\"4\" animation_time=\"0.4\" "
                           "speed_after_click=\"600\"/></game>");
        // Placed ahead of the program's own texts, which are read when the level starts.
        add_first_to_texts(k_lesson_texts);
        // The counter's box and its short 0.5 s delay go in only on request; without them the
        // lesson keeps the 10 s that the id test expects.
        if (m_with_ghosts_counter) {
            add_to_common_skin("<tutor><TutorLesson_Ghosts time_to_teach=\"0.5\"/></tutor>");
            add_to_skin("<game><interface><fouls position=\"800; 10\" dimensions=\"200; 40\">"
                        "<ghost speed_average=\"50\" scale_time=\"1\" wait_time_min=\"1\" "
                        "wait_time_max=\"2\"/></fouls></interface></game>");
        }
        // Gives the lessons a sound under the name lesson.wav by copying one the demo has; a copy
        // already there is replaced, so a repeated run does not fail.
        const std::filesystem::path sounds = program() / "data/sound/game";
        std::filesystem::copy_file(sounds / "fairy_appear.wav", sounds / "lesson.wav",
                                   std::filesystem::copy_options::overwrite_existing);
        m_tutor_on = true;
        start();
        enter_first_level();
    }
    // One test turns the tutor off in the configuration. It is put back whichever test ran, and
    // before the base takes the program down.
    void TearDown() override {
        set_config("debug/@tutor_disable", "false");
        RoadTest::TearDown();
    }
    zorva::game::logic::Game& game() const { return m_road->game(); }
    zorva::game::TutorManager& tutor() const { return Access::impl(*m_road).m_tutor_manager; }
    template <class Lesson>
    Lesson& lesson() const {
        // Returns the first lesson of the class in the manager's order. Several lessons can share
        // a class, as TutorLesson_Obj does with records 24, 25 and 26, and then this finds the
        // first of them only. A class that is not in the list throws, which fails the test at
        // once.
        for (const std::shared_ptr<TutorLesson>& each : tutor().lessons())
            if (auto* found = dynamic_cast<Lesson*>(each.get()))
                return *found;
        throw std::runtime_error("no such lesson");
    }
    // The error as the bad clicks left it: two clicks' worth, drained to the value.
    void set_error(float error) const {
        zorva::game::logic::BadClicks& clicks = GameTestAccess::bad_clicks(game());
        clicks.reset();
        clicks.add_error(false);
        clicks.add_error(false);
        // Drains by the surplus over the wanted value. The value must not exceed the sum of the
        // two clicks, or the amount drained would be negative.
        clicks.update(clicks.sum() - error);
    }
    // A press on the scene where no object lies; whether the level counted it.
    bool bad_click_counted() const {
        const float before = game().bad_clicks().sum();
        move_mouse(900, 100);
        // The press goes to the road directly instead of through the screen stack, so the answer
        // comes from the level's own click handling.
        m_road->handle(zorva::lumo::SelectPressEvent(screens().input()));
        // A foul empties the sum, a counted click without one raises it.
        return game().bad_clicks().sum() != before;
    }
    zorva::game::gui::EmptyScreen* overlay() const {
        // Null when the top screen is something other than a lesson's overlay, so the result
        // serves both as a test and as the screen itself.
        return dynamic_cast<zorva::game::gui::EmptyScreen*>(screens().top_screen());
    }
    void step_and_settle() const {
        run_one_step();
        settle();
    }
    std::shared_ptr<zorva::game::core::CampaignPlayer> player() const {
        return zorva::game::campaign_player_of(*session().player());
    }

    // Read in SetUp, so it has no effect once that has run.
    bool m_with_ghosts_counter = false;
};

// Same level with the ghosts counter in the skin; the flag is raised before the base SetUp, which
// reads it while writing the skins.
class GhostsCounterLessonTest : public LevelLessonsTest {
protected:
    void SetUp() override {
        m_with_ghosts_counter = true;
        LevelLessonsTest::SetUp();
    }
};

// Checks the ids under which the records are kept. Changing one would make the player's stored
// progress belong to a different lesson.
TEST_F(LevelLessonsTest, EachLevelLessonKeepsItsRecordIdInTheListsOrder) {
    struct Row {
        int id;
        std::function<bool(TutorLesson&)> is;
    };
    // Rows stand in the order in which the manager must hold the lessons. The three
    // TutorLesson_Obj rows match by the same class, so for them the id comparison is what tells
    // one from the next.
    const std::vector<Row> rows = {
        {0, [](TutorLesson& l) { return !!dynamic_cast<zorva::game::TutorLesson_BadClicks*>(&l); }},
        {20, [](TutorLesson& l) { return !!dynamic_cast<zorva::game::TutorLesson_Ghost*>(&l); }},
        {29, [](TutorLesson& l) { return !!dynamic_cast<zorva::game::TutorLesson_Ghosts*>(&l); }},
        {22, [](TutorLesson& l) { return !!dynamic_cast<zorva::game::TutorLesson_DynObj*>(&l); }},
        {44,
         [](TutorLesson& l) {
             return !!dynamic_cast<zorva::game::TutorLesson_DynObjInSeparateWindowClose*>(&l);
         }},
        {23,
         [](TutorLesson& l) { return !!dynamic_cast<zorva::game::TutorLesson_CompoundObj*>(&l); }},
        {24, [](TutorLesson& l) { return !!dynamic_cast<zorva::game::TutorLesson_Obj*>(&l); }},
        {25, [](TutorLesson& l) { return !!dynamic_cast<zorva::game::TutorLesson_Obj*>(&l); }},
        {26, [](TutorLesson& l) { return !!dynamic_cast<zorva::game::TutorLesson_Obj*>(&l); }},
        {27,
         [](TutorLesson& l) { return !!dynamic_cast<zorva::game::TutorLesson_LightingObj*>(&l); }},
        {30, [](TutorLesson& l) { return !!dynamic_cast<zorva::game::TutorLesson_Fairy*>(&l); }},
        {33,
         [](TutorLesson& l) { return !!dynamic_cast<zorva::game::TutorLesson_BonusTask*>(&l); }},
    };
    std::size_t row = 0;
    // Walks the manager's list once and moves to the next row only on a match, so lessons not in
    // the table are passed over. Wrong order shows as a low count: were the Ghosts lesson ahead of
    // the Ghost one, it would be skipped while row 1 waits, and the walk would stop at row 2
    // instead of 12.
    for (const std::shared_ptr<TutorLesson>& each : tutor().lessons())
        if (row < rows.size() && rows[row].is(*each)) {
            EXPECT_EQ(each->id(), rows[row].id);
            ++row;
        }
    EXPECT_EQ(row, rows.size()) << "each of ours once, in the list's order";
    EXPECT_EQ(lesson<zorva::game::TutorLesson_BadClicks>().teach_time(), 0.0f);
    // The delay without a time_to_teach from this fixture; the ghosts counter fixture sets 0.5
    // instead.
    EXPECT_EQ(lesson<zorva::game::TutorLesson_Ghosts>().teach_time(), 10.0f);
    EXPECT_EQ(lesson<zorva::game::TutorLesson_DynObj>().teach_time(), 10.0f);
    zorva::game::TooltipList none;
    // With nothing of its kind having happened in the level, asking this lesson leaves the list
    // empty.
    lesson<zorva::game::TutorLesson_CompoundObj>().tooltips(none);
    EXPECT_TRUE(none.empty());
}

TEST_F(LevelLessonsTest, WithinAClickOfAFoulTheClickIsHeldBackUntilTheWarningIsTaught) {
    // 2.9: the next click may not bring a foul yet.
    set_error(2.9f);
    EXPECT_TRUE(lesson<zorva::game::TutorLesson_BadClicks>().click_counts());
    EXPECT_TRUE(bad_click_counted());

    // Now one more click could bring the foul, so the lesson is due and the level must leave the
    // sum unchanged on both presses.
    set_error(3.5f);
    EXPECT_FALSE(bad_click_counted());
    EXPECT_FALSE(bad_click_counted()) << "nor the one after";
    // The presses alone do not open the overlay; the manager pushes it during a step.
    step_and_settle();
    zorva::game::gui::EmptyScreen* shown = overlay();
    ASSERT_TRUE(shown);
    const auto& tooltips = lesson<zorva::game::TutorLesson_BadClicks>().shown_tooltips();
    ASSERT_EQ(tooltips.size(), 1u);
    EXPECT_EQ(tooltips.front()->text(), L"Careful: clicking around costs you.");
    // The warning over the dimmed level, its close button in the demo's picture.
    const std::shared_ptr<Lumo::MemoryImage> frame = zorva::lumo::render_screen_to_memory_image();
    ASSERT_TRUE(write_look_picture("bad_click_warning.png", frame->GetBits(), frame->get_width(),
                                   frame->get_height()));
    const zorva::lumo::Control& button = tooltips.front()->close_button();
    EXPECT_EQ(button.dimensions(), zorva::math::Dimensions2<int>(80, 26)) << "the demo skin's size";
    // Guards the pixel read below, which lies 6 columns inside the button.
    ASSERT_GT(button.dimensions().width, 12);
    const auto at = button.screen_position();
    // The frame is one row-major array, so the index is row times width plus column: the point 4
    // rows down and 6 columns right of the button's top left corner.
    const std::uint32_t face = frame->GetBits()[(at.y + 4) * frame->get_width() + at.x + 6];
    // Red sits in bits 16 to 23 and blue in the lowest eight. A brown plate has clearly more red
    // than blue, here by over 40 of 255.
    EXPECT_GT((face >> 16) & 0xFFu, (face & 0xFFu) + 40) << "the brown plate, not the dimmed level";
    EXPECT_TRUE(player()->lesson_shown(0)) << "taught as it is handed out";
    EXPECT_EQ(player()->lesson_count(0), 1);
    // The overlay's lock and the tooltip's own.
    game().unlock();
    EXPECT_TRUE(game().is_locked());
    // Puts back the lock taken off for the check above, so that closing finds the same two locks
    // it has to release.
    game().lock();
    tooltips.front()->on_close_button();
    step_and_settle();
    EXPECT_EQ(screens().top_screen(), m_level.get());
    EXPECT_FALSE(game().is_locked()) << "each lock released once";
    EXPECT_TRUE(bad_click_counted()) << "taught: the clicks count again";
    // The same due state again, now with record 0 taught: three steps pass without a second
    // overlay.
    set_error(3.5f);
    for (int i = 0; i < 3; ++i)
        step_and_settle();
    EXPECT_EQ(screens().top_screen(), m_level.get()) << "shown once";
}

TEST_F(LevelLessonsTest, WithTheTutorSwitchedOffEveryBadClickCounts) {
    // Switched after the level has started, so the setting has to take effect on a running level.
    set_config("debug/@tutor_disable", "true");
    set_error(3.5f);
    EXPECT_TRUE(bad_click_counted());
}

TEST_F(LevelLessonsTest, ADueWarningIsNotShownWhileTheLevelIsEdited) {
    // A mode other than 0 stands for editing here. The warning is due at 4.0, yet the steps must
    // not push it.
    GameTestAccess::marking_mode(game()) = 1;
    set_error(4.0f);
    for (int i = 0; i < 3; ++i)
        step_and_settle();
    EXPECT_EQ(screens().top_screen(), m_level.get());
    // Holding the warning back must not use it up: the lesson is still willing to teach, and
    // leaving the mode lets the next step show it.
    EXPECT_TRUE(lesson<zorva::game::TutorLesson_BadClicks>().may_teach());
    GameTestAccess::marking_mode(game()) = 0;
    step_and_settle();
    EXPECT_TRUE(overlay()) << "back in play it shows";
}

TEST_F(LevelLessonsTest, AGhostFoulShowsTheGhostWarningThoughTheSceneTakesNoClicks) {
    // A step without a ghost first, to show that the overlay below is brought by the action and
    // was not already waiting.
    step_and_settle();
    EXPECT_EQ(screens().top_screen(), m_level.get());
    // Input to the scene is off when the ghost comes. The lesson must not depend on it, or the
    // warning would be lost.
    m_road->set_game_input_enabled(false);
    zorva::game::logic::GameAction ghost(zorva::game::logic::k_ghost_grown);
    session().packet_sender().send_packet(ghost);
    step_and_settle();
    ASSERT_TRUE(overlay());
    const auto& tooltips = lesson<zorva::game::TutorLesson_Ghost>().shown_tooltips();
    ASSERT_EQ(tooltips.size(), 1u);
    EXPECT_EQ(tooltips.front()->text(), L"A ghost came for your careless clicks.");
    EXPECT_TRUE(player()->lesson_shown(20));
    m_road->set_game_input_enabled(true);
}

TEST_F(LevelLessonsTest, TheFairyLessonWaitsUntilTheFairyIsWhollyOnTheScreen) {
    auto fairy = std::make_shared<zorva::game::gui::FairyRenderer>(*m_road);
    m_road->add_renderer(fairy);
    // The positions below are worked out from this size, so a picture that failed to load has to
    // stop the test here.
    ASSERT_GT(fairy->image_size().width, 0);
    const auto size = fairy->image_size();
    zorva::game::logic::GameAction added(
        zorva::game::logic::k_fairy_added,
        std::make_shared<zorva::game::gui::GameActionData_Fairy>(fairy));
    // The lesson learns of the fairy from this action; adding the renderer to the desktop is a
    // separate step.
    session().packet_sender().send_packet(added);
    auto& flight = zorva::game::gui::FairyRendererTestAccess::flight(*fairy);
    zorva::game::TutorLesson_Fairy& lesson_fairy = lesson<zorva::game::TutorLesson_Fairy>();
    zorva::game::TooltipList out;
    // The point is the picture's centre. With a width of 100 it becomes 49, which puts the left
    // edge at 49 - 50 = -1.
    flight.set_point({static_cast<float>(size.width / 2 - 1), 300.0f});
    lesson_fairy.tooltips(out);
    EXPECT_TRUE(out.empty()) << "a pixel off the left edge";
    flight.set_point({500.0f, 300.0f});
    lesson_fairy.tooltips(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out.front()->text(), L"Catch the fairy!");
    const zorva::game::gui::TutorRegion& region = out.front()->region();
    ASSERT_TRUE(region.image) << "the fairy's glow";
    // The region's position is its top left corner, so half the glow's size is taken off the
    // flight point of 500, 300.
    EXPECT_EQ(region.position.x, 500 - region.image->get_width() / 2);
    EXPECT_EQ(region.position.y, 300 - region.image->get_height() / 2);
    EXPECT_TRUE(player()->lesson_shown(30));

    // Gone between the check and the build: a box over the level instead. Not the desktop's,
    // so that the lesson's weak reference is all that is left of it.
    auto passing = std::make_shared<zorva::game::gui::FairyRenderer>(*m_road);
    zorva::game::logic::GameAction another(
        zorva::game::logic::k_fairy_added,
        std::make_shared<zorva::game::gui::GameActionData_Fairy>(passing));
    session().packet_sender().send_packet(another);
    passing.reset();
    out.clear();
    // Called directly, past the check that tooltips() makes first, which is how a fairy that
    // vanishes in between is imitated.
    lesson_fairy.make_tooltips(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(out.front()->region().image);
}

TEST_F(GhostsCounterLessonTest, TheCounterIsShownAfterItsTimeAndTaughtOnlyWhenClosed) {
    // The box is given by corners: position 800, 10 and size 200 by 40 from the skin make 1000, 50
    // the far one.
    ASSERT_EQ(m_road->interface()->ghosts_box(), (zorva::math::Box2<int>(800, 10, 1000, 50)));
    // The game's clock runs on this thread, a step at a time; the bound only stops a lesson
    // that never comes, which the assertions report.
    for (int i = 0; i < 200 && !overlay(); ++i)
        run_one_step();
    ASSERT_TRUE(overlay());
    // Pushed at the step that passed its time, on top one step later; the clock stands since.
    EXPECT_GE(m_road->game_time(), 0.5f);
    EXPECT_LT(m_road->game_time(), 0.6f);
    const auto& tooltips = lesson<zorva::game::TutorLesson_Ghosts>().shown_tooltips();
    ASSERT_EQ(tooltips.size(), 1u);
    EXPECT_FALSE(player()->lesson_shown(29)) << "handed out is not taught";
    // The showing is counted when the tooltip is handed out, while the taught mark waits for the
    // close.
    EXPECT_EQ(player()->lesson_count(29), 1);
    tooltips.front()->on_close_button();
    step_and_settle();
    EXPECT_TRUE(player()->lesson_shown(29));
    EXPECT_FALSE(game().is_locked());
}

TEST_F(LevelLessonsTest, TheBonusTaskIsTaughtWhenItsTooltipIsClosedNotWhenTheLevelEndsFirst) {
    // A level that ends with the tooltip open: its lesson goes with the level's manager, and a
    // closing after that teaches nothing; the lesson shows in a later level.
    auto gone = std::make_shared<zorva::game::TutorLesson_BonusTask>();
    auto level_manager = std::make_unique<zorva::game::TutorManager>(
        &controller(), *m_road, zorva::game::TutorLessons{gone});
    zorva::game::TooltipList left_open;
    gone->make_tooltips(left_open);
    ASSERT_EQ(left_open.size(), 1u);
    // The manager goes first and the lesson after it, while left_open keeps the tooltip alive. Its
    // close handler then runs without a lesson behind it and must neither fail nor write the
    // record.
    level_manager.reset();
    gone.reset();
    left_open.front()->on_close_button();
    EXPECT_FALSE(player()->lesson_shown(33));

    auto& bonus = lesson<zorva::game::TutorLesson_BonusTask>();
    ASSERT_TRUE(bonus.may_teach()) << "the next level's lesson";
    zorva::game::TooltipList shown;
    // Asks the road's own lesson, whose manager lives on, so this time closing the tooltip does
    // reach the record.
    bonus.make_tooltips(shown);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(player()->lesson_shown(33)) << "handed out is not taught";
    shown.front()->on_close_button();
    EXPECT_TRUE(player()->lesson_shown(33));
    EXPECT_FALSE(bonus.may_teach());
}

} // namespace
} // namespace gui_test

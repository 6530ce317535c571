// The tutor manager's choice of a lesson and the overlay's life, over a stand-in owner screen.

#include "tutor_fixture.h"

#include "Core/profiles/CampaignPlayer.h"
#include "gui/tutor/TutorLessonByEvent.h"
#include "gui/tutor/TutorLesson_TrophyRoom.h"
#include "logic/actions/GameAction.h"
#include "platform/sys/virtual_clock.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>

namespace gui_test {
namespace {

using zorva::game::TooltipList;
using zorva::game::TutorLessons;
using zorva::game::gui::TutorTooltip;

// Two lessons stand in list order under one manager, neither due until a test sets m_due. The
// fixture shares them with the manager, so a test can read m_asked and shown_tooltips() after each
// call. show_due_lesson() only queues the overlay's push; settle() has to run before the top
// screen tells anything.
class TutorManagerTest : public TutorTest {
protected:
    void SetUp() override {
        TutorTest::SetUp();
        start_with_owner();
        m_first = std::make_shared<SwitchedLesson>(1, L"first");
        m_second = std::make_shared<SwitchedLesson>(2, L"second");
        manage({m_first, m_second});
    }
    // The tooltips' frames go before the application's images.
    void TearDown() override {
        // This gives up only the fixture's share of the lessons. The manager's share goes when
        // TutorTest::TearDown resets it, still ahead of the base fixture.
        m_first.reset();
        m_second.reset();
        TutorTest::TearDown();
    }
    // The text of the overlay's only tooltip, after the push has run.
    std::wstring shown_text() {
        settle();
        // Empty text stands for every failure: no overlay on top, no tooltip handed out, or more
        // than one. The count takes in both lessons, so a second one shown by mistake is caught as
        // well.
        zorva::game::gui::EmptyScreen* shown = overlay();
        if (!shown || m_first->shown_tooltips().size() + m_second->shown_tooltips().size() != 1)
            return L"";
        // The sum is exactly 1 here, so if the first list is empty the second holds the tooltip
        // and front() is valid.
        const auto& list = m_first->shown_tooltips().empty() ? m_second->shown_tooltips()
                                                             : m_first->shown_tooltips();
        return list.front()->text();
    }
    void close_shown() {
        // Only the tooltips are closed here. The overlay finds that out in its next step and
        // queues its own pop, which is why step_and_settle() must follow.
        for (SwitchedLesson* lesson : {m_first.get(), m_second.get()})
            lesson->close_shown_tooltips();
        step_and_settle();
    }

    std::shared_ptr<SwitchedLesson> m_first;
    std::shared_ptr<SwitchedLesson> m_second;
};

TEST_F(TutorManagerTest, TheSwitchKeepsEveryLessonHidden) {
    m_first->m_due = true;
    set_config("debug/@tutor_disable", "1");
    m_manager->show_due_lesson();
    settle();
    EXPECT_EQ(screens().top_screen(), m_owner.get());
    // The switch is looked at before any lesson is asked, so a disabled tutor costs no showing.
    EXPECT_EQ(m_first->m_asked, 0);
    set_config("debug/@tutor_disable", "0");
}

TEST_F(TutorManagerTest, OfTwoDueLessonsTheEarlierShowsWithOneSoundAndTheOtherWaits) {
    // Has to exist before the lesson is shown, or the sound would go unrecorded.
    RecordedSounds sounds;
    m_first->m_due = m_second->m_due = true;
    m_manager->show_due_lesson();
    EXPECT_EQ(shown_text(), L"first");
    EXPECT_EQ(m_second->m_asked, 0);
    EXPECT_TRUE(m_manager->lesson_shown());
    EXPECT_EQ(sounds.played("lesson"), 1) << "data//sound//game//lesson";
    m_manager->show_due_lesson(); // the overlay is on top
    // Still one question from the first call: while the overlay covers the owner, the manager does
    // not ask its lessons again.
    EXPECT_EQ(m_first->m_asked, 1);
    close_shown();
    EXPECT_EQ(screens().top_screen(), m_owner.get());
    EXPECT_FALSE(m_manager->lesson_shown());
    EXPECT_EQ(m_manager->last_lesson_end(), 0.0f) << "the trophy room's clock";
    // Owner time never moves here: the gap since the close stays 0, not above a teach time.
    m_second->set_teach_time(0.0f);
    m_manager->show_due_lesson();
    settle();
    // The gap must be strictly greater than the teach time, and 0 is not greater than 0, so a due
    // lesson stays unasked even with a teach time of 0.
    EXPECT_EQ(m_second->m_asked, 0);
    EXPECT_EQ(screens().top_screen(), m_owner.get());
}

TEST_F(TutorManagerTest, ADueLessonWithoutTooltipsLetsTheNextShow) {
    m_first->m_due = true;
    m_first->m_yields = false;
    m_second->m_due = true;
    m_manager->show_due_lesson();
    EXPECT_EQ(shown_text(), L"second");
    // The first lesson was due and was asked, but the showing is counted only when tooltips come
    // back; otherwise a lesson could use up showings nobody saw.
    EXPECT_EQ(player()->lesson_count(1), 0) << "no showing counted for an empty list";
    EXPECT_EQ(player()->lesson_count(2), 1);
}

TEST_F(TutorManagerTest, AScreenAboveTheOwnerOrAQueuedCommandKeepsTheLessonBack) {
    m_first->m_due = true;
    controller().push_modal_screen(noted("confirmation"));
    // The owner is still the top screen at this point, so looking at the top alone would let the
    // lesson through. The waiting push has to hold it back.
    m_manager->show_due_lesson(); // the push is still queued
    settle();
    m_manager->show_due_lesson(); // the confirmation is on top
    EXPECT_EQ(m_first->m_asked, 0);
    controller().pop_screen();
    settle();
    m_manager->show_due_lesson();
    EXPECT_EQ(shown_text(), L"first");
}

TEST_F(TutorManagerTest, ATaughtLessonIsSkippedFromAttachOnThoughItStillStarts) {
    // Recorded before manage(), since the lesson learns from the player that it is taught when it
    // is attached.
    player()->set_lesson_shown(1);
    auto taught = std::make_shared<SwitchedLesson>(1, L"taught");
    manage({taught});
    EXPECT_EQ(taught->m_started, 1);
    EXPECT_FALSE(taught->may_teach());
    taught->m_due = true;
    m_manager->show_due_lesson();
    settle();
    EXPECT_EQ(screens().top_screen(), m_owner.get());
    // Being marked as shown and the number of showings are separate records: the mark above leaves
    // the count at 0.
    EXPECT_EQ(player()->lesson_count(1), 0);
}

TEST_F(TutorManagerTest, EveryShowingIsCountedAndMarkTaughtIsRecorded) {
    m_first->m_due = true;
    TooltipList out;
    // take_tooltips() is called directly, without the manager's choice, so two showings in a row
    // need no closing or teach time between them.
    m_first->take_tooltips(out);
    m_first->take_tooltips(out);
    EXPECT_EQ(player()->lesson_count(1), 2);
    EXPECT_EQ(m_first->shown_tooltips().size(), 2u);
    m_first->mark_taught();
    EXPECT_TRUE(player()->lesson_shown(1));
    // The list still holds the tooltip of the call before. A taught lesson must empty it, not
    // merely add nothing, or the caller would show an old tooltip.
    m_first->take_tooltips(out);
    EXPECT_TRUE(out.empty());
}

TEST_F(TutorManagerTest, AnOverlayWhoseManagerEndedPopsWithoutCallingIt) {
    manage({std::make_shared<zorva::game::TutorLesson_TrophyRoom>()}); // its tooltip pauses
    m_manager->show_due_lesson();
    settle();
    ASSERT_TRUE(overlay());
    // The overlay outlives its manager from here on. Its closing would normally be reported to the
    // manager, so the step below must get through the pop without touching it.
    m_manager.reset(); // the lessons and their tooltips' last owners but the overlay's
    overlay()->close_all_tooltips();
    step_and_settle();
    EXPECT_EQ(screens().top_screen(), m_owner.get());
}

// --- The overlay's life.

class TutorOverlayTest : public TutorManagerTest {
protected:
    // Two tooltips of one lesson on the overlay, on top.
    void show_two(int close_mode = 0) {
        // manage() replaces the fixture's manager, so the first and second lessons no longer take
        // part and the overlay belongs to this pair alone.
        m_pair = std::make_shared<PairLesson>(close_mode);
        manage({m_pair});
        m_manager->show_due_lesson();
        settle();
        ASSERT_TRUE(overlay());
    }
    class PairLesson : public zorva::game::TutorLesson {
    public:
        explicit PairLesson(int mode) : TutorLesson(3), m_mode(mode) {}
        void tooltips(TooltipList& out) override {
            // The boxes lie one below the other: y 0 to 100 for the first and 100 to 200 for the
            // second, both 300 wide.
            for (int i = 0; i < 2; ++i)
                out.push_back(zorva::game::gui::make_tooltip_in_box(
                    L"one of two", zorva::math::Box2<int>(0, 100 * i, 300, 100 * i + 100), m_mode));
        }
        int m_mode;
    };
    std::shared_ptr<TutorTooltip> tooltip(int i) const {
        // Counts through the lesson's own list in the order the tooltips were handed out, so i
        // must be 0 or 1 and show_two() must have run.
        auto it = m_pair->shown_tooltips().begin();
        std::advance(it, i);
        return *it;
    }

    void TearDown() override {
        // The pair holds shares of its tooltips, which must be gone before the base fixture ends
        // the application.
        m_pair.reset();
        TutorManagerTest::TearDown();
    }

    std::shared_ptr<PairLesson> m_pair;
};

TEST_F(TutorOverlayTest, TheOverlayClosesOnceWhenItsLastTooltipIsClosed) {
    show_two();
    tooltip(0)->on_close_button();
    settle();
    EXPECT_TRUE(overlay());
    EXPECT_TRUE(m_manager->lesson_shown());
    tooltip(1)->on_close_button();
    // Only the step, without settle(): the manager hears of the close in the overlay's step, while
    // the pop is still waiting in the queue.
    run_one_step();
    EXPECT_FALSE(m_manager->lesson_shown()) << "told at the next step";
    settle();
    EXPECT_EQ(screens().top_screen(), m_owner.get());
}

TEST_F(TutorOverlayTest, AClickOutsideClosesEverythingOnlyAfterTwoSeconds) {
    show_two();
    zorva::game::gui::EmptyScreen& shown = *overlay();
    // One second after the overlay came up, the input is ignored. The 1500 ms added below make it
    // 2500, past the limit of 2000.
    win::headless::advance_virtual_time_ms(1000);
    shown.on_any_input();
    EXPECT_FALSE(tooltip(0)->closed());
    win::headless::advance_virtual_time_ms(1500);
    shown.on_any_input();
    EXPECT_TRUE(tooltip(0)->closed());
    EXPECT_TRUE(tooltip(1)->closed());
    step_and_settle();
    EXPECT_EQ(screens().top_screen(), m_owner.get());
}

TEST_F(TutorOverlayTest, ATooltipThatClosesAllClosesTheOverlayWithOneClick) {
    // In close mode 1 the button of one tooltip closes its neighbour at once, before any step; in
    // mode 0, as above, the other stays open.
    show_two(1);
    tooltip(0)->on_close_button();
    EXPECT_TRUE(tooltip(1)->closed());
    step_and_settle();
    EXPECT_EQ(screens().top_screen(), m_owner.get());
}

// --- The lessons built here.

TEST_F(TutorTest, TheTrophyRoomLessonShowsOnceCentredAndIsTaughtWhenClosed) {
    start_with_owner();
    manage({std::make_shared<zorva::game::TutorLesson_TrophyRoom>()});
    m_manager->show_due_lesson();
    settle();
    ASSERT_TRUE(overlay());
    const auto& lesson = *m_manager->lessons().front();
    ASSERT_EQ(lesson.shown_tooltips().size(), 1u);
    const TutorTooltip& shown = *lesson.shown_tooltips().front();
    EXPECT_EQ(shown.text(), L"The trophies you won stand here.");
    const auto room = m_owner->control().dimensions();
    // Integer division: in a room 1024 wide, a tooltip of 200 stands at 412.
    EXPECT_EQ(shown.position().x, (room.width - shown.dimensions().width) / 2);
    EXPECT_EQ(shown.position().y, (room.height - shown.dimensions().height) / 2);
    // An input closes the overlay only after two seconds, so virtual time is moved past that
    // first.
    win::headless::advance_virtual_time_ms(2500);
    overlay()->on_any_input();
    step_and_settle();
    EXPECT_TRUE(player()->lesson_shown(32));
    m_manager->show_due_lesson();
    settle();
    EXPECT_EQ(screens().top_screen(), m_owner.get()) << "nothing more while the room lives";
    // The next visit of a player who was taught.
    manage({std::make_shared<zorva::game::TutorLesson_TrophyRoom>()});
    m_manager->show_due_lesson();
    settle();
    EXPECT_EQ(screens().top_screen(), m_owner.get());
}

TEST_F(TutorTest, TheDepthWarningShowsOnceForItsEventAndIsTaughtWhenClosed) {
    start_with_owner();
    // 38 is the lesson's id in the player's record and 61 the kind of game action it listens for;
    // the path names its text.
    auto depth = std::make_shared<zorva::game::TutorLessonByEvent>(
        38, 61, "menu/Tutor/TutorLesson_PickLock_warning_depth");
    manage({depth});
    m_manager->show_due_lesson();
    settle();
    EXPECT_EQ(screens().top_screen(), m_owner.get()) << "not yet sent";
    // Three actions before the manager next looks must still give a single tooltip, which the size
    // check below confirms.
    for (int i = 0; i < 3; ++i) {
        zorva::game::logic::GameAction warning(61);
        session().packet_sender().send_packet(warning);
    }
    m_manager->show_due_lesson();
    settle();
    ASSERT_TRUE(overlay());
    ASSERT_EQ(depth->shown_tooltips().size(), 1u);
    const std::shared_ptr<TutorTooltip> shown = depth->shown_tooltips().front();
    EXPECT_EQ(shown->text(), L"Not so deep!");
    const auto room = m_owner->control().dimensions();
    EXPECT_EQ(shown->position().x, (room.width - shown->dimensions().width) / 2);
    shown->on_close_button();
    step_and_settle();
    EXPECT_TRUE(player()->lesson_shown(38));
    // Taught: the event keeps coming, the lesson keeps quiet.
    auto again = std::make_shared<zorva::game::TutorLessonByEvent>(
        38, 61, "menu/Tutor/TutorLesson_PickLock_warning_depth");
    manage({again});
    zorva::game::logic::GameAction warning(61);
    session().packet_sender().send_packet(warning);
    // A taught lesson goes on hearing its event. What keeps it hidden is the taught mark and not a
    // missed action.
    EXPECT_TRUE(again->fired());
    m_manager->show_due_lesson();
    settle();
    EXPECT_EQ(screens().top_screen(), m_owner.get());
}

} // namespace
} // namespace gui_test

// The tutor over the demo's first level: owner time is the level's game time, which stands while
// a lesson's overlay locks the game; a pointer tooltip lights its target on the level lighting.

#include "gui/level/road_fixture.h"
#include "tutor_fixture.h"

#include "gui/effects/Lighting.h"
#include "gui/tutor/TutorLessonGameBasic.h"
#include "lumo/graphics/screen_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>

namespace gui_test {
namespace {

using zorva::game::gui::TutorRegion;

// Every test here starts inside the level. SetUp puts the tutor's skin, texts and switch in place
// before start() and then enters the level, so a test only has to build m_manager over *m_road. No
// manager is made in SetUp, because the tests differ in their lessons.
class TutorLevelTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        add_to_common_skin(std::string(k_tutor_common_skin) + k_dark_overlay);
        add_first_to_texts(k_tutor_texts);
        m_tutor_on = true;
        start();
        enter_first_level();
    }
    void TearDown() override {
        // The manager was built on m_road and the controller, so it has to go before the base
        // fixture takes those down.
        m_manager.reset();
        RoadTest::TearDown();
    }
    zorva::game::logic::Game& game() const { return m_road->game(); }

    std::unique_ptr<zorva::game::TutorManager> m_manager;
};

TEST_F(TutorLevelTest, TheNextLessonWaitsItsTeachTimeOfGameTimeAfterTheFirstClosed) {
    auto first = std::make_shared<SwitchedLesson>(1, L"first");
    auto second = std::make_shared<SwitchedLesson>(2, L"second");
    // Due is not enough for the second lesson: more than 0.5 of game time must also have passed
    // since the first one ended.
    second->set_teach_time(0.5f);
    m_manager = std::make_unique<zorva::game::TutorManager>(
        &controller(), *m_road, zorva::game::TutorLessons{first, second});
    first->m_due = second->m_due = true;
    // Taken before the lesson is asked for, as the undimmed reference for the comparison below.
    const std::shared_ptr<Lumo::MemoryImage> scene = zorva::lumo::render_screen_to_memory_image();
    m_manager->show_due_lesson();
    settle();
    ASSERT_TRUE(dynamic_cast<zorva::game::gui::EmptyScreen*>(screens().top_screen()));
    const std::shared_ptr<Lumo::MemoryImage> dimmed = zorva::lumo::render_screen_to_memory_image();
    ASSERT_TRUE(write_look_picture("tutor_over_level.png", dimmed->GetBits(), dimmed->get_width(),
                                   dimmed->get_height()));
    // Pixel (500, 100) of a frame 1024 wide. Black at alpha 150 leaves 105/255 of each channel, so
    // 200 becomes 82, give or take 2.
    const std::uint32_t below = scene->GetBits()[500 + 100 * 1024];
    const std::uint32_t shown = dimmed->GetBits()[500 + 100 * 1024];
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(static_cast<int>((shown >> shift) & 0xFFu),
                    static_cast<int>((below >> shift) & 0xFFu) * 105 / 255, 2)
            << "the level under black of alpha 150";
    EXPECT_EQ(first->shown_tooltips().size(), 1u);
    // The first lesson yielded a tooltip, so the manager never got as far as asking the second.
    EXPECT_EQ(second->m_asked, 0);
    EXPECT_TRUE(game().is_locked());
    const float shown_at = m_road->game_time();
    for (int i = 0; i < 10; ++i)
        run_one_step();
    EXPECT_EQ(m_road->game_time(), shown_at) << "the overlay holds the game's clock";

    // Closing the tooltips does not unlock the game by itself here: the step lets the overlay
    // notice, and settle() runs the pop it queued.
    first->close_shown_tooltips();
    run_one_step();
    settle();
    EXPECT_FALSE(game().is_locked());
    // The clock stood still under the overlay, so the lesson ends at the very time it was shown.
    EXPECT_EQ(m_manager->last_lesson_end(), shown_at);
    m_manager->show_due_lesson();
    EXPECT_EQ(second->m_asked, 0) << "no game time has passed yet";
    // The game's clock runs on this thread, a step at a time; the bound only stops a clock that
    // never moves, which the assertion then reports.
    for (int i = 0; i < 100 && m_road->game_time() <= shown_at + 0.5f; ++i)
        run_one_step();
    ASSERT_GT(m_road->game_time(), shown_at + 0.5f);
    m_manager->show_due_lesson();
    settle();
    EXPECT_EQ(second->shown_tooltips().size(), 1u);
    EXPECT_TRUE(game().is_locked());
}

TEST_F(TutorLevelTest, ClosingAPausingHighlightedTooltipThreeTimesUndoesItsPauseAndLightOnce) {
    m_manager = std::make_unique<zorva::game::TutorManager>(&controller(), *m_road,
                                                            zorva::game::TutorLessons{});
    zorva::game::gui::Lighting& lighting = m_road->lighting();
    // With two lights on one point, a tooltip that removed its light more than once would take
    // this one too, and the count below would drop to 0 instead of 1.
    lighting.add_light_point({400, 300}); // another's light on the same point
    const std::shared_ptr<zorva::game::gui::TutorTooltip> tooltip =
        zorva::game::gui::make_tooltip_with_pointer_on(L"Here", m_road, {400, 300}, TutorRegion{},
                                                       0);
    EXPECT_EQ(lighting.light_points().size(), 2u);
    tooltip->pause_owner_while_open(*m_manager);
    EXPECT_TRUE(game().is_locked());
    for (int i = 0; i < 3; ++i)
        tooltip->close();
    EXPECT_EQ(lighting.light_points().size(), 1u);
    EXPECT_FALSE(game().is_locked());
    // Surplus unlocks could hide behind an unlocked game. One fresh lock must be enough to lock it
    // again, which fails if earlier closes left the lock count below zero.
    game().lock();
    EXPECT_TRUE(game().is_locked()) << "unlocked once, not three times";
    game().unlock();
}

TEST_F(TutorLevelTest, ALevelLessonUnderAnOwnerWithoutALevelSwitchesItselfOff) {
    // The level's lessons are abstract; the base's own start and test are what count here.
    struct Lesson : zorva::game::TutorLessonGameBasic {
        Lesson() : TutorLessonGameBasic(5) {}
        void tooltips(zorva::game::TooltipList&) override {}
    };
    auto under_level = std::make_shared<Lesson>();
    auto under_room = std::make_shared<Lesson>();
    m_manager = std::make_unique<zorva::game::TutorManager>(&controller(), *m_road,
                                                            zorva::game::TutorLessons{under_level});
    EXPECT_TRUE(under_level->may_teach());
    // Under a level the base test follows the level's input state, whatever that is at this
    // moment, so the two are compared instead of expecting true.
    EXPECT_EQ(under_level->can_teach(), m_road->game_input_enabled());
    // A second manager over m_level, which is an owner without a level; attaching to it is what
    // turns under_room off.
    zorva::game::TutorManager room(&controller(), *m_level, zorva::game::TutorLessons{under_room});
    EXPECT_FALSE(under_room->may_teach());
    EXPECT_FALSE(under_room->can_teach());
}

} // namespace
} // namespace gui_test

// The mini-game lessons over the host screen with the scripted game in a type's slot: the host's
// own tutor makes them, its step shows them, and the player's records tell which one showed.

#include "gui/minigame/demo_mini_game_fixture.h"
#include "gui/minigame/scripted_mini_game.h"
#include "gui/tutor/tutor_fixture.h"

#include "gui/minigame/MiniGameScreen.h"
#include "gui/minigame/mini_game_factories.h"
#include "gui/screen_data/MiniGameBasicScreenData.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "minigames/radio/Radio.h"
#include "minigames/radio/RadioSettings.h"
#include "minigames/walk/game.h"
#include "minigames/walk/persons.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace gui_test {
namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

// The rules of three types and the pipe test's text; the reminder comes 30 s after a close.
constexpr char k_mini_game_texts[] =
    "<tutor><pipe>Join the pipes.</pipe><pipe_move>Move the pipes.</pipe_move>"
    "<restore_places>Put them back.</restore_places>"
    "<TutorLesson_PipeTest>The test shows the leaks.</TutorLesson_PipeTest></tutor>";
// SetUp splices this into the tutor element of the common skin, next to the fixture's other tutor
// nodes.
constexpr char k_remind[] = "<TutorLesson_MiniGame remind_interval=\"30\"/>";

// Puts the scripted game in the slot of any mini-game type, so the lessons can be driven without
// playing a real game. A test pushes the type, moves mini-game time with play() or sends an action
// with send(), and a step then lets the host's tutor decide. The outcome is read from the top
// screen and from the player's records.
class MiniGameLessonsTest : public TutorTest {
protected:
    void SetUp() override {
        TutorTest::SetUp();
        set_common_skin("");
        std::string tutor = k_tutor_common_skin;
        // Inserted before the last closing tag, so that the interval lies within the tutor
        // element.
        tutor.insert(tutor.rfind("</tutor>"), k_remind);
        add_to_common_skin(tutor + k_dark_overlay);
        add_first_to_texts(k_mini_game_texts);
        const std::filesystem::path sounds = program() / "data/sound/game";
        // The lessons' sound, copied from one the demo has; overwriting keeps a repeated run from
        // failing.
        std::filesystem::copy_file(sounds / "fairy_appear.wav", sounds / "lesson.wav",
                                   std::filesystem::copy_options::overwrite_existing);
        start();
    }
    // The scripted makers are taken out so that later tests do not find them in the type's slot,
    // and the test's own hold on the screen is dropped before the base takes the program down.
    void TearDown() override {
        gui::testing::clear_mini_game_makers();
        m_game_screen.reset();
        TutorTest::TearDown();
    }

    // The scripted game of the type on its screen, pushed and stepped once.
    void push_game(int type) {
        // Must come before the screen is created, since creating it makes the game from whatever
        // is installed for the type.
        mini_game_test::install_scripted_game(type);
        auto data = gui::MiniGameBasicScreenData::create(&screens(), type, "first");
        data->prepare();
        m_game_screen = gui::create_mini_game_screen(*data);
        ASSERT_TRUE(m_game_screen);
        controller().push_modal_screen(m_game_screen);
        settle();
    }
    zorva::game::lib::MiniGameBase& game() const { return *m_game_screen->mini_game(); }
    // Mini-game time moves on, then the screen's step asks its tutor.
    void play(float seconds) {
        // Time is advanced before the step, because the lessons compare the mini-game's time when
        // the step asks them. Swapped, a lesson that falls due would show one step late.
        game().update(seconds);
        step_and_settle();
    }
    void send(int kind) const {
        logic::GameAction action(kind);
        session().packet_sender().send_packet(action);
    }
    // The shown tooltip's text; empty without an overlay.
    std::wstring shown() const {
        gui::EmptyScreen* up = overlay();
        // Checks for tooltips as well as for the overlay, because front() on an empty list is
        // undefined.
        return up && !up->tooltips().empty() ? up->tooltips().front()->text() : L"";
    }
    void close_overlay() {
        ASSERT_TRUE(overlay());
        // Closing the tooltips does not remove the overlay by itself; the step after it does, and
        // the assertion confirms that the game's screen is on top again.
        overlay()->close_all_tooltips();
        step_and_settle();
        ASSERT_EQ(screens().top_screen(), m_game_screen.get());
    }
    int shown_count(int id) const { return player()->lesson_count(static_cast<std::size_t>(id)); }

    std::shared_ptr<gui::MiniGameScreen> m_game_screen;
};

TEST_F(MiniGameLessonsTest, TheTypeLessonShowsAtOnceThenAfterEachIdleSpellUntilItsTypeEnds) {
    push_game(3);
    step_and_settle();
    EXPECT_EQ(shown(), L"Join the pipes.");
    EXPECT_EQ(shown_count(9), 1) << "the pipe's lesson, id 6 + 3";
    close_overlay();
    // One second short of the 30 s interval, counted from the close.
    play(29.0f);
    EXPECT_EQ(screens().top_screen(), m_game_screen.get()) << "30 s after the close";
    // Held while the clock goes to 31 s: the reminder is due but waits for the release, so it does
    // not break into a drag. After the release a plain step is enough to show it.
    game().select_press();
    play(2.0f);
    EXPECT_EQ(screens().top_screen(), m_game_screen.get()) << "a held button keeps it back";
    game().select_release();
    step_and_settle();
    EXPECT_EQ(shown(), L"Join the pipes.");
    EXPECT_EQ(shown_count(9), 2);

    // Sent with the overlay open. The action ends the lesson, which takes its tooltip down and
    // marks it as taught without a press by the player.
    send(logic::k_mini_game_second_notifier);
    step_and_settle();
    EXPECT_EQ(screens().top_screen(), m_game_screen.get()) << "closed with its lesson";
    EXPECT_TRUE(player()->lesson_shown(9));
    // The neighbouring records must stay clear, which would catch a wrong offset between type and
    // id.
    for (int other : {6, 7, 8, 10, 19})
        EXPECT_FALSE(player()->lesson_shown(static_cast<std::size_t>(other))) << other;
    // Twice the interval, and no reminder comes from a lesson already taught.
    play(60.0f);
    EXPECT_EQ(screens().top_screen(), m_game_screen.get());
}

TEST_F(MiniGameLessonsTest, ThePlayerActingMoreOftenThanTheIntervalSeesTheRulesOnce) {
    push_game(3);
    step_and_settle();
    close_overlay();
    // In all 100 s pass, but each notifier starts the idle spell anew. The longest wait without
    // one is 20 s, below the 30 s interval, so the count stays at the first showing.
    for (int i = 0; i < 4; ++i) {
        play(20.0f);
        send(logic::k_mini_game_first_notifier);
    }
    play(20.0f);
    EXPECT_EQ(screens().top_screen(), m_game_screen.get());
    EXPECT_EQ(shown_count(9), 1);
}

TEST_F(MiniGameLessonsTest, RestoringPlacesHasNoTypeLessonButEachHelpPressShowsItsRules) {
    // No rules appear by themselves for this type, even after time has passed; they are shown on
    // request.
    push_game(14);
    play(1.0f);
    EXPECT_EQ(screens().top_screen(), m_game_screen.get());
    // Two presses before the next step leave a single request standing, so one showing answers
    // both.
    send(logic::k_mini_game_help);
    send(logic::k_mini_game_help);
    step_and_settle();
    EXPECT_EQ(shown(), L"Put them back.");
    close_overlay();
    step_and_settle();
    EXPECT_EQ(screens().top_screen(), m_game_screen.get()) << "two presses before: one showing";
    send(logic::k_mini_game_help);
    play(0.1f);
    EXPECT_EQ(shown(), L"Put them back.");
    // One showing for the pair of presses and one for the later press.
    EXPECT_EQ(shown_count(43), 2);
    EXPECT_FALSE(player()->lesson_shown(43)) << "never taught";
}

TEST_F(MiniGameLessonsTest, ThePipeTestLessonShowsOnlyAfterAFailedTestInThePipeAssembly) {
    push_game(8);
    step_and_settle();
    EXPECT_EQ(shown(), L"Move the pipes.");
    close_overlay();
    // Stays below the 30 s reminder, so the rules cannot come back here and be taken for the pipe
    // test's lesson.
    play(11.0f);
    EXPECT_EQ(screens().top_screen(), m_game_screen.get());
    // The failed test is what makes the lesson due. Unlike the rules, it is taught by its first
    // close, under record 34.
    send(logic::k_pipe_test_failed);
    step_and_settle();
    EXPECT_EQ(shown(), L"The test shows the leaks.");
    close_overlay();
    EXPECT_TRUE(player()->lesson_shown(34));
}

TEST_F(MiniGameLessonsTest, AFailedTestInAnotherGameGivesNoPipeTestLesson) {
    push_game(3);
    step_and_settle();
    close_overlay();
    // The same action as in the pipe assembly, sent in type 3: the count of 0 shows that the
    // lesson never came up, not just that it is closed by now.
    send(logic::k_pipe_test_failed);
    play(11.0f);
    EXPECT_EQ(screens().top_screen(), m_game_screen.get());
    EXPECT_EQ(shown_count(34), 0);
}

// The demo's walk on its screen: the rules point at the hero, its picture the undimmed region.
class WalkLessonTest : public mini_game_test::DemoMiniGameScreenTest {};

TEST_F(WalkLessonTest, TheWalksRulesPointAtTheHeroWithItsPictureAsTheRegion) {
    add_to_common_skin(std::string(k_tutor_common_skin) + k_dark_overlay);
    add_first_to_texts("<tutor><walk>Reach the door unseen.</walk></tutor>");
    m_tutor_on = true;
    start();
    // The rules are due as soon as the walk is on its screen, so settling is enough to bring the
    // overlay up.
    zorva::walk::Walk& walk = pushed<zorva::walk::Walk>(6, "walk_1");
    settle();
    auto* up = dynamic_cast<gui::EmptyScreen*>(screens().top_screen());
    ASSERT_TRUE(up);
    ASSERT_EQ(up->tooltips().size(), 1u);
    const gui::TutorTooltip& tooltip = *up->tooltips().front();
    EXPECT_EQ(tooltip.text(), L"Reach the door unseen.");
    const zorva::walk::WalkHero* hero = walk.hero();
    ASSERT_TRUE(hero);
    const std::shared_ptr<Lumo::Image> picture = hero->image();
    ASSERT_TRUE(picture);
    // Compares the pointers: the region holds the hero's current picture itself, not a copy with
    // equal pixels.
    EXPECT_EQ(tooltip.region().image, picture);
    // The hero's position is the picture's centre, cut to whole pixels before half the size is
    // taken off: at x 300.7 with a width of 40 the region starts at 300 - 20 = 280.
    EXPECT_EQ(tooltip.region().position.x,
              static_cast<int>(hero->position().x) - picture->get_width() / 2);
    EXPECT_EQ(tooltip.region().position.y,
              static_cast<int>(hero->position().y) - picture->get_height() / 2);
}

// The demo's radio on its screen, tuned through the panel's operations and let fade in.
class RadioLessonTest : public mini_game_test::DemoMiniGameScreenTest {
protected:
    // Steers the user's wave to the target one step at a time, length before amplitude. It reads
    // the gap afresh on each pass, and both loops are bounded, so a radio that never gets there
    // ends in the caller's state check and not in a hang.
    static void tune(zorva::radio::Radio& radio) {
        const zorva::radio::RadioSettings& s = *radio.settings();
        for (int n = 0; n < 100 && radio.state() == zorva::radio::Radio::state_tuning; ++n) {
            const float length = radio.target_length() - radio.user_wave().length;
            const float amplitude = radio.target_amplitude() - radio.user_wave().amplitude;
            // Acts only when the gap is at least half a step, so the value settles instead of
            // swinging about the target. With a step of 0.1, a gap of 0.06 is still corrected, to
            // -0.04, and then left alone.
            if (length >= 0.5f * s.changing_length.step_abs)
                radio.inc_wave_user_length();
            else if (-length >= 0.5f * s.changing_length.step_abs)
                radio.dec_wave_user_length();
            else if (amplitude >= 0.5f * s.changing_amplitude.step_abs)
                radio.inc_wave_user_amplitude();
            else if (-amplitude >= 0.5f * s.changing_amplitude.step_abs)
                radio.dec_wave_user_amplitude();
            radio.update(0.02f);
        }
        // Submits after each update until the radio transmits, for at most 500 x 0.02 = 10 s of
        // its time.
        for (int n = 0; n < 500 && radio.state() != zorva::radio::Radio::state_transmitting; ++n) {
            radio.update(0.02f);
            radio.submit_wave_user();
        }
    }
    gui::EmptyScreen* overlay_up() const {
        return dynamic_cast<gui::EmptyScreen*>(screens().top_screen());
    }
};

TEST_F(RadioLessonTest, TheTransmittingStageShowsItsThreeStepsInOrderThenIsTaught) {
    add_to_common_skin(std::string(k_tutor_common_skin) + k_dark_overlay);
    add_first_to_texts("<tutor><TutorLesson_RadioTransmitting><text>The message.</text>"
                       "<alphabet>The codes.</alphabet><switch>The key.</switch>"
                       "</TutorLesson_RadioTransmitting></tutor>");
    m_tutor_on = true;
    start();
    zorva::radio::Radio& radio = pushed<zorva::radio::Radio>(9, "radio_demo");
    settle();
    ASSERT_TRUE(overlay_up()) << "the radio's rules first";
    // The rules overlay has to be gone before tuning, or the loop below would find it in place of
    // the first step.
    overlay_up()->close_all_tooltips();
    run_one_step();
    settle();
    tune(radio);
    ASSERT_EQ(radio.state(), zorva::radio::Radio::state_transmitting);
    run_one_step();
    settle();
    // Each step has an overlay of its own with one tooltip, and closing it lets the next come up.
    // A missing or misplaced step fails with the text that was expected.
    for (const wchar_t* step : {L"The message.", L"The codes.", L"The key."}) {
        gui::EmptyScreen* up = overlay_up();
        ASSERT_TRUE(up) << step;
        ASSERT_EQ(up->tooltips().size(), 1u);
        EXPECT_EQ(up->tooltips().front()->text(), step);
        up->close_all_tooltips();
        // The next step comes at the first check once mini-game time moved on.
        run_one_step();
        settle();
    }
    EXPECT_EQ(screens().top_screen(), m_screen_of_game.get());
    const auto player = zorva::game::campaign_player_of(*session().player());
    // Record 42 stands for the three steps together and is checked once the last of them is
    // closed.
    EXPECT_TRUE(player->lesson_shown(42));
    for (int i = 0; i < 5; ++i)
        run_one_step();
    EXPECT_EQ(screens().top_screen(), m_screen_of_game.get()) << "not again while it lives";
}

} // namespace
} // namespace gui_test

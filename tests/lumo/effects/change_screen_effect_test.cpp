// The screen-change effect installed in the screen system, which drives it: a
// change held until covered, commands only while covered, the backward half onto the new screen
// and the hold released at time 0; modal screens and the last pop untouched; covering skipped for
// one change; a disabled effect; and a key let go while the screen is covered.
#include "lumo/gui/screen_fixture.h"

#include "lumo/a3d/animation_scenes.h"
#include "lumo/a3d/recording_target.h"
#include "lumo/controls/Control.h"
#include "lumo/effects/ChangeScreenEffect.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "platform/win32/keys.h"
#include "platform/win32/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace zorva::lumo;

// Frame time handed to the application for each calculate. It must stay short enough against the
// animation that a change is still covering after two runs, as the key test asserts.
constexpr int k_step_ms = 250;

// Sets up a screen system with the effect installed and m_a already on top, so each test starts
// from a settled screen.
class ChangeScreenEffectTest : public lumo_test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        skins("<menu/>");
        m_app->m_frame_time = k_step_ms;
        m_stack = std::make_unique<ScreenSystem>(m_widgets, m_resources.get());
        // Each calculate of the system also advances the effect, so the tests need no other clock.
        m_stack->set_change_screen_effect(
            std::make_shared<ChangeScreenEffect>(*m_stack, a3d_test::animation_of_length(1.0f)));
        m_a = std::make_unique<BasicScreen>(*m_stack, "");
        m_b = std::make_unique<BasicScreen>(*m_stack, "");
        m_modal = std::make_unique<BasicScreen>(*m_stack, "");
        // A position away from the origin, so that the effect's control has to make up for it to
        // cover the window from its corner.
        m_a->control().set_position(zorva::math::Point2<int>(10, 20));
        m_stack->push_screen(m_a.get());
        run();
    }
    // The effect is disabled first, since it would otherwise hold the pops back, and one calculate
    // runs the queued commands. The screens were built on the system and go before it.
    void TearDown() override {
        effect().set_enabled(false);
        m_stack->pop_all_screens();
        m_stack->calculate();
        m_a.reset();
        m_b.reset();
        m_modal.reset();
        m_stack.reset();
        ScreenTest::TearDown();
    }
    ChangeScreenEffect& effect() { return *m_stack->change_screen_effect(); }
    void run() { m_stack->calculate(); }
    // Steps while the effect stays in its state; how many.
    int steps_while_in_state() {
        // Gives up after 100 steps, so an effect that is stuck fails an assertion instead of
        // hanging the run.
        const int state = effect().state();
        int steps = 0;
        while (effect().state() == state && steps < 100) {
            run();
            ++steps;
        }
        return steps;
    }
    // The effect's control: the one child of the screen's control that the screen did not make.
    static Control* effect_control_in(BasicScreen& screen) {
        // Relies on the screens here being made without controls of their own; the first child
        // that is a control is taken to be the effect's. Null means that the effect is not in this
        // screen.
        for (Lumo::Widget* child : screen.control().widget()->m_widgets)
            if (auto* control = dynamic_cast<Control_Impl_*>(child))
                return control->owner();
        return nullptr;
    }

    // The colours the effect draws its animation in over the top screen.
    std::vector<Lumo::Color> drawn_colours() {
        // Needs a screen on the stack, and one that is a BasicScreen, as the three of this fixture
        // are; the cast does not check it.
        Control* shown = effect_control_in(*static_cast<BasicScreen*>(m_stack->top_screen()));
        if (!shown)
            return {};
        a3d_test::RecordingTarget target(320, 240);
        Lumo::Graphics g(&target);
        shown->draw_into(g, 0, 0);
        std::vector<Lumo::Color> colours;
        for (const a3d_test::DrawCall& call : target.calls)
            colours.push_back(call.color);
        return colours;
    }

    std::unique_ptr<ScreenSystem> m_stack;
    std::unique_ptr<BasicScreen> m_a, m_b, m_modal;
};

TEST_F(ChangeScreenEffectTest, APushIsHeldUntilCoveredAndTheNewScreenUncoveredBackward) {
    ASSERT_EQ(m_stack->top_screen(), m_a.get());
    EXPECT_TRUE(m_a->is_active());
    int covered = 0;
    // Counts the calls, because covered must be announced exactly once per change.
    effect().set_on_covered([&] { ++covered; });

    // The push is only queued. The effect knows of it at once, but covering starts with the next
    // run, which also makes the old screen inactive.
    m_stack->push_screen(m_b.get());
    EXPECT_TRUE(effect().is_pending());
    run();
    EXPECT_EQ(effect().state(), ChangeScreenEffect::k_covering);
    EXPECT_FALSE(m_a->is_active());
    const Control* shown = effect_control_in(*m_a);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->position(), zorva::math::Point2<int>(-10, -20)); // the window's corner
    // Starts below the lowest progress, so the first comparison passes even at 0 and later ones
    // demand a strict rise.
    float last = -1.0f;
    for (int guard = 0; guard < 100 && effect().state() == ChangeScreenEffect::k_covering;
         ++guard) {
        EXPECT_FALSE(m_stack->commands_empty()); // the commands wait
        EXPECT_EQ(m_stack->top_screen(), m_a.get());
        EXPECT_GT(effect().progress(), last);
        last = effect().progress();
        run();
    }
    EXPECT_EQ(effect().state(), ChangeScreenEffect::k_covered);
    EXPECT_EQ(covered, 1);
    EXPECT_EQ(effect().progress(), 1.0f);

    run(); // covered: the commands run, the new screen is held too, the backward half starts
    EXPECT_EQ(m_stack->top_screen(), m_b.get());
    EXPECT_TRUE(m_stack->commands_empty());
    EXPECT_EQ(effect().state(), ChangeScreenEffect::k_uncovering);
    // Progress starts over and rises in the uncovering half too, although the animation plays
    // backward; it falls back to 0 once the effect is idle.
    last = -1.0f;
    for (int guard = 0; guard < 100 && effect().state() == ChangeScreenEffect::k_uncovering;
         ++guard) {
        EXPECT_FALSE(m_b->is_active());
        EXPECT_NE(effect_control_in(*m_b), nullptr);
        EXPECT_GT(effect().progress(), last);
        last = effect().progress();
        run();
    }
    EXPECT_EQ(effect().state(), ChangeScreenEffect::k_idle);
    EXPECT_TRUE(m_b->is_active());
    EXPECT_EQ(effect_control_in(*m_b), nullptr);
    EXPECT_EQ(effect().progress(), 0.0f);
}

// One run is enough for each of these changes: the effect stays idle and does not hold the
// commands. Popping the last screen leaves no new screen to uncover.
TEST_F(ChangeScreenEffectTest, ModalScreensAndThePopOfTheLastScreenRunAtOnce) {
    m_stack->push_modal_screen(m_modal.get());
    run();
    EXPECT_EQ(m_stack->top_screen(), m_modal.get());
    EXPECT_EQ(effect().state(), ChangeScreenEffect::k_idle);
    m_stack->pop_screen();
    run();
    EXPECT_EQ(m_stack->top_screen(), m_a.get());
    EXPECT_EQ(effect().state(), ChangeScreenEffect::k_idle);
    m_stack->pop_screen(); // the last one
    EXPECT_TRUE(effect().may_run_commands());
    run();
    EXPECT_TRUE(m_stack->empty());
    EXPECT_EQ(effect().state(), ChangeScreenEffect::k_idle);
}

TEST_F(ChangeScreenEffectTest, CoveringIsSkippedForTheNextChangeOnly) {
    effect().set_play_animation(false, true);
    m_stack->push_screen(m_b.get());
    run();
    EXPECT_EQ(effect().state(), ChangeScreenEffect::k_covered); // at once
    // The first call steps out of the covered state and the second out of uncovering, which ends
    // the change.
    steps_while_in_state();
    steps_while_in_state();
    ASSERT_EQ(effect().state(), ChangeScreenEffect::k_idle);
    EXPECT_EQ(m_stack->top_screen(), m_b.get());

    m_stack->pop_screen();
    run();
    EXPECT_EQ(effect().state(), ChangeScreenEffect::k_covering); // played again
}

TEST_F(ChangeScreenEffectTest, AColourForTheNextChangeOnlyComesBackAfterIt) {
    const Lumo::Color red(200, 0, 0), white(255, 255, 255);
    // The second argument limits the colour to the next change; without it the pop below would be
    // drawn in red again.
    effect().set_color(red, true);
    m_stack->push_screen(m_b.get());
    run();
    EXPECT_EQ(drawn_colours(), std::vector<Lumo::Color>{red});
    for (int guard = 0; guard < 100 && effect().is_running(); ++guard)
        run();
    ASSERT_EQ(m_stack->top_screen(), m_b.get());

    m_stack->pop_screen();
    run();
    ASSERT_EQ(effect().state(), ChangeScreenEffect::k_covering);
    EXPECT_EQ(drawn_colours(), std::vector<Lumo::Color>{white});
}

TEST_F(ChangeScreenEffectTest, TheFinishedCallbackRunsOnceWhenTheChangeIsUncovered) {
    int finished = 0;
    effect().set_finished_callback([&] { ++finished; });
    m_stack->push_screen(m_b.get());
    run();
    // The count is checked before each step, so a callback run at covering or halfway would be
    // caught.
    while (effect().is_running()) {
        EXPECT_EQ(finished, 0);
        run();
    }
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(m_b->is_active()); // the new screen is usable when the callback runs

    // Once only, and an empty one clears it.
    effect().set_finished_callback([&] { finished += 10; });
    // The empty callback replaces the one just set. Had that one survived, the count would end at
    // 11.
    effect().set_finished_callback({});
    m_stack->pop_screen();
    // The effect is not running yet right after the pop, so the loop also waits for the queued
    // command to be carried out.
    for (int guard = 0; guard < 100 && (effect().is_running() || !m_stack->commands_empty());
         ++guard)
        run();
    EXPECT_EQ(finished, 1);
}

TEST_F(ChangeScreenEffectTest, ADisabledEffectNeverHoldsAndLeavesTheScreen) {
    m_stack->push_screen(m_b.get());
    run();
    ASSERT_NE(effect_control_in(*m_a), nullptr);
    // Disabled in the middle of covering: the held push may run at once, and the next run both
    // carries it out and takes the effect's control off the old screen.
    effect().set_enabled(false);
    EXPECT_TRUE(effect().may_run_commands());
    run();
    EXPECT_EQ(effect_control_in(*m_a), nullptr);
    EXPECT_EQ(effect_control_in(*m_b), nullptr);
    EXPECT_EQ(m_stack->top_screen(), m_b.get());
    m_stack->pop_screen();
    run();
    EXPECT_EQ(m_stack->top_screen(), m_a.get());
}

TEST_F(ChangeScreenEffectTest, AKeyLetGoWhileTheScreenIsCoveredIsUpAfterwards) {
    m_stack->translate(win::WM_KEYDOWN, win::VK_CONTROL, 0);
    ASSERT_TRUE(m_stack->input().is_key_down(win::VK_CONTROL));
    m_stack->push_screen(m_b.get());
    run();
    // The first run starts covering and the second moves it on, so the release below arrives in
    // the middle, while the screen is inactive.
    run();
    ASSERT_EQ(effect().state(), ChangeScreenEffect::k_covering);
    m_stack->translate(win::WM_KEYUP, win::VK_CONTROL, 0);
    for (int guard = 0; guard < 100 && effect().is_running(); ++guard)
        run();
    EXPECT_EQ(m_stack->top_screen(), m_b.get());
    // The input state has to take in key releases during the hold as well, or Ctrl would seem
    // pressed on the new screen.
    EXPECT_FALSE(m_stack->input().is_key_down(win::VK_CONTROL));
}

} // namespace

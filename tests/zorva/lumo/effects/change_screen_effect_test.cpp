// The screen-change effect over a screen system that drives it as the application's does: a
// change held until covered, commands only while covered, the backward half onto the new screen
// and the hold released at time 0; modal screens and the last pop untouched; covering skipped for
// one change; a disabled effect; and a key let go while the screen is covered.
#include "zorva/lumo/gui/screen_fixture.h"

#include "zorva/lumo/a3d/animation_scenes.h"
#include "zorva/lumo/controls/Control.h"
#include "zorva/lumo/effects/ChangeScreenEffect.h"

#include "platform/win32/keys.h"
#include "platform/win32/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace zorva::lumo;

// Each calculate pass moves the effect on by this much. It is small against the 1.0f animation
// length the fixture uses, so a phase spans several passes and its progress can be compared from
// one to the next.
constexpr float k_dt = 0.25f;

// Passes the screen system's hooks on to the effect: the system asks it before running commands,
// tells it when they are done, gives it time in every calculate and warns it before a pop. The
// hooks use m_effect without a check, so it must be set before the first push and calculate.
class EffectScreens : public ScreenSystem {
public:
    using ScreenSystem::ScreenSystem;

    // Made after the stack, since its constructor takes the stack by reference. As a member of the
    // derived class it is destroyed before the ScreenSystem base.
    std::unique_ptr<ChangeScreenEffect> m_effect;

protected:
    // While this answers false the queued commands stay in the queue, which is how a push or pop
    // is held until the screen is covered.
    bool may_run_commands() override { return m_effect->may_run_commands(); }
    void on_command_done() override { m_effect->on_commands_run(); }
    void on_calculate() override { m_effect->update(k_dt); }
    // The effect hears of the pop before the base class handles it, while the top screen is still
    // the one leaving. An empty stack or a screen that is not a BasicScreen gives null and is
    // passed over.
    void on_screen_popping() override {
        if (auto* leaving = dynamic_cast<BasicScreen*>(top_screen()))
            m_effect->on_screen_removed(*leaving);
        ScreenSystem::on_screen_popping();
    }
};

class ChangeScreenEffectTest : public lumo_test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        skins("<menu/>");
        // The order matters: the stack comes first because both the effect and the screens are
        // built on it, and the effect must be in place before the first push. The closing run()
        // carries that push out, so each test starts with m_a on top and the effect idle.
        m_stack = std::make_unique<EffectScreens>(m_widgets, m_resources.get());
        m_stack->m_effect =
            std::make_unique<ChangeScreenEffect>(*m_stack, a3d_test::animation_of_length(1.0f));
        m_a = std::make_unique<BasicScreen>(*m_stack, "");
        m_b = std::make_unique<BasicScreen>(*m_stack, "");
        m_modal = std::make_unique<BasicScreen>(*m_stack, "");
        // Any place other than the origin will do: it shows that the effect's control is set off
        // by the negative of it, (-10, -20), to reach the window's corner.
        m_a->control().set_position(zorva::math::Point2<int>(10, 20));
        m_stack->push_screen(m_a.get());
        run();
    }
    void TearDown() override {
        // Disabled first, or the effect could hold the pops back. The calculate then runs them
        // while the screens still exist, and the screens go before the stack they were built on.
        effect().set_enabled(false);
        m_stack->pop_all_screens();
        m_stack->calculate();
        m_a.reset();
        m_b.reset();
        m_modal.reset();
        m_stack.reset();
        ScreenTest::TearDown();
    }
    ChangeScreenEffect& effect() { return *m_stack->m_effect; }
    void run() { m_stack->calculate(); }
    // Steps while the effect stays in its state; how many.
    int steps_while_in_state() {
        const int state = effect().state();
        int steps = 0;
        // The pass that leaves the state is counted too. The limit of 100 ends the loop if the
        // effect never moves on.
        while (effect().state() == state && steps < 100) {
            run();
            ++steps;
        }
        return steps;
    }
    // The effect's control: the one child of the screen's control that the screen did not make.
    static const Control* effect_control_in(BasicScreen& screen) {
        // Children that are not control widgets fail the cast and are skipped. Null means that the
        // effect has no control in this screen.
        for (Lumo::Widget* child : screen.control().widget()->m_widgets)
            if (auto* control = dynamic_cast<Control_Impl_*>(child))
                return control->owner();
        return nullptr;
    }

    std::unique_ptr<EffectScreens> m_stack;
    // Declared after the stack, so that even without TearDown they would be destroyed before it.
    std::unique_ptr<BasicScreen> m_a, m_b, m_modal;
};

TEST_F(ChangeScreenEffectTest, APushIsHeldUntilCoveredAndTheNewScreenUncoveredBackward) {
    ASSERT_EQ(m_stack->top_screen(), m_a.get());
    EXPECT_TRUE(m_a->is_active());
    int covered = 0;
    effect().set_on_covered([&] { ++covered; });

    // The push only queues a command; m_a stays on top until the effect lets the queue run.
    m_stack->push_screen(m_b.get());
    EXPECT_TRUE(effect().is_pending());
    run();
    EXPECT_EQ(effect().state(), ChangeScreenEffect::k_covering);
    EXPECT_FALSE(m_a->is_active());
    const Control* shown = effect_control_in(*m_a);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->position(), zorva::math::Point2<int>(-10, -20)); // the window's corner
    // Below any progress, so that a first value of 0 still counts as a rise.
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
    // Progress climbs anew in the backward half instead of falling from 1, so the comparison
    // starts over.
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
    // The hold on m_b ends, the effect's control leaves it and progress returns to 0, all in the
    // pass that reaches idle.
    EXPECT_TRUE(m_b->is_active());
    EXPECT_EQ(effect_control_in(*m_b), nullptr);
    EXPECT_EQ(effect().progress(), 0.0f);
}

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
    // Asked before the pass: with only this pop waiting, which would leave no screen to uncover,
    // the gate stays open.
    EXPECT_TRUE(effect().may_run_commands());
    run();
    EXPECT_TRUE(m_stack->empty());
    EXPECT_EQ(effect().state(), ChangeScreenEffect::k_idle);
}

TEST_F(ChangeScreenEffectTest, CoveringIsSkippedForTheNextChangeOnly) {
    // The first argument turns off covering, the second leaves uncovering on.
    effect().set_play_animation(false, true);
    m_stack->push_screen(m_b.get());
    run();
    EXPECT_EQ(effect().state(), ChangeScreenEffect::k_covered); // at once
    // The first call runs out the covered state, the second the uncovering, which brings the
    // effect to idle.
    steps_while_in_state();
    steps_while_in_state();
    ASSERT_EQ(effect().state(), ChangeScreenEffect::k_idle);
    EXPECT_EQ(m_stack->top_screen(), m_b.get());

    // The skip was used up by the push, so this pop is covered in the usual way.
    m_stack->pop_screen();
    run();
    EXPECT_EQ(effect().state(), ChangeScreenEffect::k_covering); // played again
}

TEST_F(ChangeScreenEffectTest, ADisabledEffectNeverHoldsAndLeavesTheScreen) {
    m_stack->push_screen(m_b.get());
    run();
    ASSERT_NE(effect_control_in(*m_a), nullptr);
    // Disabled in the middle of covering, with the push still waiting. The next pass carries the
    // push out and takes the effect's control off m_a without giving one to m_b.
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
    // A second pass, so that the key is let go well inside the covering and not in the pass that
    // starts it.
    run();
    ASSERT_EQ(effect().state(), ChangeScreenEffect::k_covering);
    // The key goes up while m_a is held inactive. The stack's input must still take note of it, or
    // the key would seem pressed on the new screen.
    m_stack->translate(win::WM_KEYUP, win::VK_CONTROL, 0);
    for (int guard = 0; guard < 100 && effect().is_running(); ++guard)
        run();
    EXPECT_EQ(m_stack->top_screen(), m_b.get());
    EXPECT_FALSE(m_stack->input().is_key_down(win::VK_CONTROL));
}

} // namespace

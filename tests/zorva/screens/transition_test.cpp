// The application layer's use of the stack, as a double: a screen-change transition holds back
// commands that change the base screen until it covers the screen, suspending the stack meanwhile.
#include "zorva/screens/recording.h"

#include <gtest/gtest.h>

namespace {

using namespace zorva::screens::testing;

class TransitionScreenSystem : public RecordingScreenSystem {
public:
    enum class Phase { idle, covering, covered };

    using RecordingScreenSystem::RecordingScreenSystem;

    void cover() { m_phase = Phase::covered; }
    void finish() {
        m_phase = Phase::idle;
        resume();
    }
    Phase phase() const { return m_phase; }

protected:
    bool may_run_commands() override {
        RecordingScreenSystem::may_run_commands();
        if (m_phase == Phase::idle)
            return !(will_change_base_screen() && !empty() && !screens_snapshot().empty());
        return m_phase == Phase::covered;
    }
    void on_calculate() override {
        RecordingScreenSystem::on_calculate();
        if (m_phase == Phase::idle && !commands_empty()) {
            m_phase = Phase::covering;
            suspend();
        }
    }
    void on_command_done() override {
        RecordingScreenSystem::on_command_done();
        if (m_phase == Phase::covered)
            suspend();
    }

private:
    Phase m_phase = Phase::idle;
};

TEST(ScreenTransition, HoldsBaseChangesUntilCoveredAndResumesAtTheEnd) {
    Trace trace;
    Hooks hooks;
    TransitionScreenSystem system(trace, hooks);
    RecordingScreen a(system, "A", trace, hooks);
    RecordingScreen b(system, "B", trace, hooks);

    system.push_screen(&a);
    system.calculate(); // nothing to cover yet: runs at once
    EXPECT_TRUE(a.is_active());

    system.push_screen(&b);
    trace.events.clear();
    system.calculate();
    EXPECT_EQ(trace.joined(), "may_run calculate A.deactivated");
    EXPECT_EQ(system.phase(), TransitionScreenSystem::Phase::covering);
    EXPECT_TRUE(system.m_pending);
    EXPECT_TRUE(a.is_shown());

    trace.events.clear();
    system.calculate();
    EXPECT_EQ(trace.joined(), "may_run calculate");

    system.cover();
    trace.events.clear();
    system.calculate();
    EXPECT_EQ(trace.joined(),
              "may_run A.hidden pushed(B) B.activated B.shown done B.deactivated calculate");
    EXPECT_FALSE(system.m_pending);

    trace.events.clear();
    system.finish();
    system.calculate();
    EXPECT_EQ(trace.joined(), "B.activated calculate B.calculate");
    // A modal push changes no base screen and runs without a transition.
    RecordingScreen c(system, "C", trace, hooks);
    system.push_modal_screen(&c);
    system.calculate();
    EXPECT_EQ(system.phase(), TransitionScreenSystem::Phase::idle);
    EXPECT_TRUE(c.is_active());
    system.pop_all_screens();
    system.calculate();
}

} // namespace

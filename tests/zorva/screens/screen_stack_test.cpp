/*
 * Runs short scripts against a screen system that queues push, pop and clear requests and carries
 * them out in calculate(). With commands queued, calculate() first asks may_run_commands and
 * drains the queue; then it calculates the owner and the shown screens from the bottom up. Stage
 * turns script steps into calls, and the recording classes write what happens to one trace, of
 * which the part after the last mark is compared. The stack keeps a null entry for a destroyed
 * screen, so the tests also follow screens that die on the stack, in the queue or during a walk.
 */
#include "zorva/screens/ScreenSystem.h"

#include "zorva/errors/Exception.h"
#include "zorva/profile/ProfileScope.h"
#include "zorva/screens/stage.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

using zorva::screens::Screen;
using zorva::screens::ScreenSystem;
using zorva::screens::testing::Stage;

struct Scenario {
    const char* name;
    // Steps are split by semicolons. A step such as A.activated>push B sets a one-time hook that
    // runs the part after > when that event arrives.
    const char* script;
    const char* trace; // what was recorded after the last mark
    // Names from bottom to top, with _ for a destroyed screen still in its place.
    const char* stack;
    // For each live screen s, a and m, or a dash: shown, active, modal. After push A and modal B,
    // A:s-- B:sam says that A is still shown but no longer active.
    const char* flags;
    bool pending;
};

// A normal push or a pop hides a screen before deactivating it; a clear does the reverse. A modal
// push leaves the screen below shown, so it goes on calculating and hears no second shown when
// uncovered. The queue is drained before the screens calculate: push B from A.activated runs in
// the same calculate, while a pop from A.calculate waits for the next one.
TEST(ScreenStack, Scenarios) {
    // A screen destroyed while shown on top queues its own pop unless a pop, pop-to or clear is
    // already waiting; a second one would take away the screen below as well.
    const Scenario scenarios[] = {
        {"a push hides then deactivates the top, then activates and shows the new one",
         "push A; calc; mark; push B; calc",
         "push_requested(B) A.top_change_queued A.command_queued may_run A.hidden A.deactivated "
         "pushed(B) B.activated B.shown done calculate B.calculate",
         "A B", "A:--- B:sa-", false},
        {"pushing the top screen again", "push A; calc; mark; push A; calc",
         "push_requested(A) A.top_change_queued A.command_queued may_run A.hidden A.deactivated "
         "pushed(A) A.activated A.shown done calculate A.calculate",
         "A", "A:sa-", false},
        {"pushing a lower screen moves it to the top", "push A; push B; calc; mark; push A; calc",
         "push_requested(A) B.top_change_queued B.command_queued may_run B.hidden B.deactivated "
         "pushed(A) A.activated A.shown done calculate A.calculate",
         "B A", "A:sa- B:---", false},
        {"a modal push only deactivates; the screen below keeps calculating",
         "push A; calc; mark; modal B; calc; calc",
         "push_modal_requested(B) A.top_change_queued A.command_queued may_run A.deactivated "
         "modal_pushed(B) B.activated B.shown done calculate A.calculate B.calculate calculate "
         "A.calculate B.calculate",
         "A B", "A:s-- B:sam", false},
        {"popping a modal screen activates the one below without a second on_shown",
         "push A; modal B; calc; mark; pop; calc",
         "pop_requested B.command_queued may_run B.hidden B.deactivated popping(B) A.activated "
         "done calculate A.calculate",
         "A", "A:sa- B:--m", false},
        {"the modal flag stays after a later normal push", "modal A; calc; pop; calc; push A; calc",
         nullptr, "A", "A:sam", false},
        {"a command queued from on_activated runs in the same calculate",
         "A.activated>push B; push A; mark; calc",
         "may_run pushed(A) A.activated push_requested(B) A.top_change_queued A.command_queued "
         "A.shown done may_run A.hidden A.deactivated pushed(B) B.activated B.shown done "
         "calculate B.calculate",
         "A B", "A:--- B:sa-", false},
        {"a command queued from on_calculate runs at the next calculate",
         "push A; calc; A.calculate>pop; mark; calc; calc",
         "calculate A.calculate pop_requested A.top_change_queued A.command_queued may_run "
         "A.hidden A.deactivated popping(A) done calculate",
         "", "A:---", false},
        {"refused commands stay queued while the shown screens are calculated",
         "push A; calc; deny; mark; push B; calc",
         "push_requested(B) A.top_change_queued A.command_queued may_run calculate A.calculate",
         "A", "A:sa- B:---", true},
        {"refused commands run once allowed", "push A; calc; deny; push B; calc; allow; calc",
         nullptr, "A B", "A:--- B:sa-", false},
        {"destroying the shown top queues a pop", "push A; push B; calc; mark; kill B; calc",
         "pop_requested may_run popping(_) A.activated A.shown done calculate A.calculate", "A",
         "A:sa-", false},
        {"destroying the shown top while a pop is queued queues no second pop",
         "push A; push B; calc; pop; mark; kill B; calc",
         "may_run popping(_) A.activated A.shown done calculate A.calculate", "A", "A:sa-", false},
        {"destroying the shown top while a pop-to is queued queues no second pop",
         "push A; push B; calc; popto A; mark; kill B; calc",
         "may_run popping(_) A.activated A.shown done calculate A.calculate", "A", "A:sa-", false},
        {"destroying the shown top while a clear is queued queues no second pop",
         "push A; push B; calc; clear; mark; kill B; calc",
         "may_run popping(_) popping(A) done calculate", "", "A:---", false},
        {"destroying a hidden screen leaves a null entry and queues nothing",
         "push A; push B; push C; calc; mark; kill B", "", "A _ C", "A:--- C:sa-", false},
        {"a pop that uncovers a null entry removes it and activates the screen below",
         "push A; push B; push C; calc; kill B; mark; pop; calc",
         "pop_requested C.top_change_queued C.command_queued may_run C.hidden C.deactivated "
         "popping(C) popping(_) A.activated A.shown done calculate A.calculate",
         "A", "A:sa- C:---", false},
        {"a screen destroyed during the walk is skipped",
         "push A; modal B; calc; A.calculate>kill B; mark; calc",
         "calculate A.calculate pop_requested", "A _", "A:s--", true},
        {"pop and clear on an empty stack still report their commands done",
         "mark; pop; clear; calc", "pop_requested may_run done done calculate", "", "", false},
        {"while suspended commands run and the owner calculates, but no screen does",
         "push A; calc; suspend; mark; push B; calc",
         "push_requested(B) A.top_change_queued A.command_queued may_run A.hidden pushed(B) "
         "B.activated B.shown done calculate",
         "A B", "A:--- B:sa-", false},
        {"pop-to removes the top first, even the screen named",
         "push A; push B; calc; mark; popto B; calc",
         "may_run B.hidden B.deactivated popping(B) popping(A) done calculate", "", "A:--- B:---",
         false},
        {"pop-to hides what lies above the screen and uncovers it",
         "push A; push B; modal C; calc; mark; popto A; calc",
         "may_run C.hidden C.deactivated popping(C) B.hidden popping(B) A.activated A.shown done "
         "calculate A.calculate",
         "A", "A:sa- B:--- C:--m", false},
        {"a clear deactivates before it hides", "push A; modal B; calc; mark; clear; calc",
         "B.command_queued may_run B.deactivated B.hidden popping(B) A.hidden popping(A) done "
         "calculate",
         "", "A:--- B:--m", false},
        {"a screen destroyed while its push is queued is dropped",
         "push A; calc; push B; kill B; mark; calc", "calculate A.calculate", "A", "A:sa-", false},
        {"a screen destroyed while its push waits in the running batch is dropped",
         "A.activated>kill B; push A; push B; mark; calc",
         "may_run pushed(A) A.activated A.shown done calculate A.calculate", "A", "A:sa-", false},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        Stage stage;
        stage.run_script(scenario.script);
        // A null trace marks a scenario where only the end state counts; comparing with it would
        // build a string from a null pointer.
        if (scenario.trace) {
            EXPECT_EQ(stage.trace().joined(), scenario.trace);
        }
        EXPECT_EQ(stage.stack(), scenario.stack);
        EXPECT_EQ(stage.flags(), scenario.flags);
        EXPECT_EQ(stage.system().m_pending, scenario.pending);
    }
}

TEST(ScreenStack, KindTwoRaisesAndLosesTheRestOfTheBatch) {
    Stage stage;
    // The none step queues a command of kind 2 between two pushes. The first push has run by the
    // time the exception leaves calculate(); the second is dropped with the batch and doesn't run
    // later.
    stage.run_script("push A; none; push B");
    try {
        stage.system().calculate();
        FAIL() << "kind 2 ran";
    } catch (const zorva::Exception& error) {
        EXPECT_STREQ(error.what(), "NOT IMPLEMENTED");
    }
    EXPECT_EQ(stage.stack(), "A");
    EXPECT_TRUE(stage.system().commands_empty());
    stage.run_script("mark; calc");
    // No may_run here: the queue is empty, and A, shown before the exception, calculates as usual.
    EXPECT_EQ(stage.trace().joined(), "calculate A.calculate");
}

// The answer comes from the queue before it runs. With modal B over A, one pop removes only the
// modal screen and changes nothing, while a second pop would remove A, so the answer becomes true.
// If all screens are modal there is no base to lose, and a clear gives false. Popping a null
// entry, a pop-to and kind 2 count as no change.
TEST(ScreenStack, WillChangeBaseScreen) {
    struct Row {
        const char* setup;  // run with a calculate after it
        const char* queued; // left in the queue
        bool changes;
    } rows[] = {
        {"", "", false},
        {"push A", "push B", true},
        {"", "push A", true},
        {"push A", "modal B", false},
        {"push A", "modal B; pop", false},
        {"push A", "pop", true},
        {"push A; modal B", "pop", false},
        {"push A; modal B", "pop; pop", true},
        {"modal A; modal B", "clear", false},
        {"push A; modal B", "clear", true},
        {"", "pop; clear", false},
        {"push A; push B; calc; hide B; kill B", "pop", false},
        {"push A", "popto A; none", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.setup) + " | " + row.queued);
        Stage stage;
        stage.run_script(row.setup);
        stage.run("calc");
        stage.run_script(row.queued);
        EXPECT_EQ(stage.system().will_change_base_screen(), row.changes);
    }
}

// Queued commands are applied to a list without being run. From A, push B and three pops give A B,
// then A, then nothing, and the last pop finds nothing to remove. Pop-to and kind 2 are skipped.
// Pushing A again lists it twice, whereas running that push moves the screen.
TEST(ScreenStack, SnapshotIsTheStackAfterTheQueue) {
    struct Row {
        // Where B is destroyed it is hidden first, since destroying the shown top would queue a
        // pop and take the null entry out of the result.
        const char* setup;
        const char* queued;
        const char* snapshot;
    } rows[] = {
        {"push A; push B; calc; hide B; kill B", "", "A _"},
        {"push A", "push B; modal C", "A B C"},
        {"push A", "push B; pop; pop; pop", ""},
        {"push A; push B", "clear; push C", "C"},
        {"push A", "popto A; none", "A"},
        {"push A", "push A", "A A"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.setup) + " | " + row.queued);
        Stage stage;
        stage.run_script(row.setup);
        stage.run("calc");
        stage.run_script(row.queued);
        EXPECT_EQ(Stage::names_(stage.system().screens_snapshot()), row.snapshot);
    }
}

TEST(ScreenStack, VisibleScreensReachDownToTheFirstNonModal) {
    Stage stage;
    stage.run_script("push A; push B; modal C; modal D; calc; kill C");
    EXPECT_EQ(stage.stack(), "A B _ D");
    auto visible = zorva::screens::visible_screens(stage.system().screens());
    // Going down from D, which is modal, the search skips the destroyed C and stops at B, the
    // first non-modal screen, so A is left out. The top screen comes first.
    EXPECT_EQ(Stage::names_(visible), "D B");
    EXPECT_GE(visible.capacity(), 4u);
    EXPECT_TRUE(zorva::screens::visible_screens({}).empty());
    // D kept its modal flag, so the walk goes on to the null below it, which is left out.
    EXPECT_EQ(Stage::names_(zorva::screens::visible_screens({nullptr, stage.screen("D")})), "D");
}

TEST(ScreenStack, SuspendAndResume) {
    Stage stage;
    // The leading suspend and resume meet an empty stack. After the mark, the second of the two
    // resumes adds no second A.activated.
    stage.run_script("suspend; resume; push A; calc; mark; suspend; calc; resume; resume; calc");
    EXPECT_EQ(stage.trace().joined(), "A.deactivated calculate A.activated calculate A.calculate");
    // A push while suspended activates the pushed screen as usual; resume leaves it active.
    stage.run_script("suspend; mark; push B; calc; resume");
    EXPECT_EQ(stage.flags(), "A:--- B:sa-");
    // A.hidden comes without A.deactivated, because suspending had already deactivated A.
    EXPECT_EQ(stage.trace().joined(),
              "push_requested(B) A.top_change_queued A.command_queued may_run A.hidden pushed(B) "
              "B.activated B.shown done calculate");
}

TEST(ScreenStack, QueriesCountLiveScreens) {
    Stage stage;
    EXPECT_TRUE(stage.system().empty());
    EXPECT_EQ(stage.system().top_screen(), nullptr);
    stage.run_script("push A; push B");
    EXPECT_FALSE(stage.system().commands_empty());
    EXPECT_TRUE(stage.system().m_pending);
    stage.run("calc");
    EXPECT_TRUE(stage.system().commands_empty());
    EXPECT_TRUE(stage.system().contains(stage.screen("A")));
    EXPECT_FALSE(stage.system().contains(stage.screen("C")));
    EXPECT_EQ(stage.system().top_screen(), stage.screen("B"));
    // Only destroyed screens left: the stack counts as empty, so the game can quit.
    stage.run_script("kill A; kill B");
    // Destroying the shown top queued a pop, but without a calculate both null entries are still
    // there.
    EXPECT_EQ(stage.stack(), "_ _");
    EXPECT_EQ(stage.system().top_screen(), nullptr);
    EXPECT_TRUE(stage.system().empty());
}

TEST(ScreenStack, NullScreensAreRefused) {
    Stage stage;
    // Turned away before any notification or queueing: not even push_requested is recorded.
    stage.system().push_screen(nullptr);
    stage.system().push_modal_screen(nullptr);
    EXPECT_TRUE(stage.system().commands_empty());
    EXPECT_FALSE(stage.system().m_pending);
    EXPECT_TRUE(stage.trace().events.empty());
}

TEST(ScreenStack, ScreenOutlivingItsSystemLeavesQuietly) {
    zorva::screens::testing::Trace trace;
    zorva::screens::testing::Hooks hooks;
    auto system = std::make_unique<zorva::screens::testing::RecordingScreenSystem>(trace, hooks);
    auto screen =
        std::make_shared<zorva::screens::testing::RecordingScreen>(*system, "A", trace, hooks);
    EXPECT_EQ(screen->screen_system(), system.get());
    system->push_screen(screen.get());
    // Puts A on top and shown, the state in which its destruction would queue a pop on the system.
    system->calculate();
    system.reset();
    EXPECT_EQ(screen->screen_system(), nullptr);
    trace.events.clear();
    screen.reset(); // would reach the freed system without the liveness link
    EXPECT_TRUE(trace.events.empty());
}

} // namespace

namespace {

TEST(ScreenStack, CalculateIsProfiled) {
    Stage stage;
    stage.run_script("push A; calc; calc");
    const zorva::ThreadProfile* profile = zorva::this_thread_profile();
    ASSERT_NE(profile, nullptr);
    std::uint32_t count = 0;
    // Adds up the matching nodes right below this thread's profile root. Names are compared as
    // text, since equal names may sit at different addresses.
    for (const auto& [name, node] : profile->root().children())
        if (std::strcmp(name, "screens::ScreenSystem::calculate()") == 0)
            count += node.count();
    // At least, not exactly: other tests on the same thread may have added calls to the same
    // profile.
    EXPECT_GE(count, 2u);
}

} // namespace

// The common loading screen over the application's request list: it waits for the watched data
// and the drawer's minimum time, then pops itself, pushes the prepared screen when it was made
// to and calls its callback; it asks for data nobody requested; its activation, its overlay and
// its frame's sleep.
#include "gui/loading/loading_fixture.h"

#include "gui/app/game_functions.h"
#include "gui/loading/CommonLoadingScreen.h"
#include "gui/loading/LoadingDrawer.h"
#include "gui/screen_data/DialogScreenData.h"
#include "gui/screen_data/level_fixture.h"
#include "gui/screen_data/screen_data_fixture.h"
#include "gui/story/DialogScreen.h"

#include "Core/cursors/CursorManager.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lumo/picture.h"
#include "platform/sys/virtual_clock.h"
#include "zorva/log_capture.h"
#include "zorva/log_count.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
using gui::CommonLoadingScreen;
using gui::ScreenDataLoader;
using gui_test::Gate;
using gui_test::TestData;
using gui_test::wait_until;

const char k_level_loading_path[] = "menu/LevelLoadingScreen";

class CommonLoadingTest : public gui_test::LoadingTest {
protected:
    void TearDown() override {
        // A loader thread may still be held at the gate inside a preparation, so it is let go
        // before the base fixture takes the game down.
        m_data_gate.open();
        LoadingTest::TearDown();
    }

    // The screen's drawer waits that long; started and at the main menu.
    void start_with_minimum_time(float seconds) {
        // The drawer's node goes into the skin before the game is started. A value of 2 is written
        // as "2.000000".
        add_to_skin("<LevelLoadingScreen><LoadingDrawer loading_time_min=\"" +
                    std::to_string(seconds) + "\"/></LevelLoadingScreen>");
        at_main_menu();
    }
    static gui::ScreenDataRequests& requests() { return *zorva::game::screen_data_requests(); }
    static ScreenDataLoader& loader() { return *zorva::game::screen_data_loader(); }
    // Made with a callback that counts, pushed, and stepped on top.
    std::shared_ptr<CommonLoadingScreen> show(const std::shared_ptr<TestData>& data,
                                              bool take_when_done) {
        auto screen = CommonLoadingScreen::create(k_level_loading_path, &requests(), data,
                                                  take_when_done, [this] { ++m_completions; });
        controller().push_screen(screen);
        // This step puts the screen on top and is also its first step there, so a screen with
        // nothing to wait for is already done when it is returned.
        step();
        EXPECT_EQ(screens().top_screen(), screen.get());
        return screen;
    }

    Gate m_data_gate;
    int m_completions = 0;
};

// Prepared before the push, the data still waits for the drawer's minimum time.
TEST_F(CommonLoadingTest, PreparedDataWaitsForTheMinimumTimeThenTheScreenCloses) {
    start_with_minimum_time(2);
    auto data = std::make_shared<TestData>("prepared");
    // With false the data is prepared by the time the call returns; with true, as in later tests,
    // it waits for a loader thread.
    requests().request(data, false);
    ASSERT_EQ(requests().state(data), ScreenDataLoader::k_prepared);
    // Held weakly, so that the test does not keep the screen alive after its pop. If it is gone by
    // then, lock() gives null, which differs from the screen on top as well.
    std::weak_ptr<CommonLoadingScreen> screen = show(data, false);
    EXPECT_FALSE(screen.lock()->done());
    // This is 1 ms short of the 2 s in the skin. The single millisecond added next must be enough,
    // so the minimum counts as passed when it is reached.
    win::headless::advance_virtual_time_ms(1999);
    step();
    EXPECT_FALSE(screen.lock()->done());
    win::headless::advance_virtual_time_ms(1);
    step();
    EXPECT_TRUE(screen.lock()->done());
    EXPECT_TRUE(screen.lock()->close_requested());
    EXPECT_EQ(m_completions, 0) << "not before the screen's next step on top";
    // The close is spread over steps: one finds the screen done and asks for the close, the next
    // calls back, and after one more the screen is off the top. The extra step after that shows
    // that the callback does not come again.
    step();
    EXPECT_EQ(m_completions, 1);
    step();
    EXPECT_NE(screens().top_screen(), screen.lock().get()) << "popped";
    step();
    EXPECT_EQ(m_completions, 1);
    EXPECT_EQ(requests().state(data), ScreenDataLoader::k_prepared) << "left for the callback";
}

TEST_F(CommonLoadingTest, TheFastSwitchClosesAtTheFirstStepOnTop) {
    configure("<debug fast_level_loading=\"true\"/>");
    start_with_minimum_time(5);
    auto data = std::make_shared<TestData>("prepared");
    requests().request(data, false);
    auto screen = show(data, false);
    EXPECT_TRUE(screen->done());
    // The 5 s of the skin have not passed, so it was the switch and not the clock that ended the
    // wait.
    EXPECT_FALSE(screen->loading_drawer().minimum_time_passed());
}

// Not a level's data: no progress of its own until it is prepared.
TEST_F(CommonLoadingTest, TheProgressOfOtherDataIsZeroUntilPrepared) {
    start_with_minimum_time(0);
    auto data = std::make_shared<TestData>("dialog", &m_data_gate);
    requests().request(data, true);
    auto screen = show(data, false);
    loader().start_next();
    // The thread must be inside the preparation before the progress is read; a 0 from data not yet
    // begun would prove less.
    data->started.wait();
    step();
    EXPECT_FLOAT_EQ(screen->progress(), 0.0f);
    EXPECT_FALSE(screen->done());
    m_data_gate.open();
    wait_until([&] { return requests().state(data) == ScreenDataLoader::k_prepared; });
    // The wait above only watches the request list. The screen itself learns of the prepared data
    // in a step.
    step();
    EXPECT_TRUE(screen->done());
    EXPECT_FLOAT_EQ(screen->progress(), 1.0f);
}

// Taking when done pushes the screen built for the data after the pop; a kind that builds none
// pushes nothing. Without taking, the data stays for the callback.
TEST_F(CommonLoadingTest, TheClosingTakesThePreparedScreenWhenAskedTo) {
    start_with_minimum_time(0);
    struct Case {
        const char* what;
        bool take_when_done;
        bool builds;
    } const cases[] = {
        {"taken and pushed", true, true},
        {"taken, no screen of the kind", true, false},
        {"left for the callback", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto built = noted("built");
        // The builder serves this pass of the loop only and notes the data it builds from. Given
        // null, it builds no screen for the kind.
        gui_test::BuilderScope builder(gui_test::k_test_data_kind, c.builds ? built : nullptr);
        auto data = std::make_shared<TestData>(c.what);
        requests().request(data, false);
        m_completions = 0;
        auto screen = show(data, c.take_when_done);
        // The data is prepared and the minimum time is 0, so the first step in show() has already
        // asked for the close.
        ASSERT_TRUE(screen->close_requested());
        step(); // the closing
        EXPECT_EQ(m_completions, 1);
        step();
        if (c.take_when_done) {
            EXPECT_EQ(builder.built_from.size(), 1u);
            // A count of -1 means that the list holds no request for the data any more, while an
            // untouched request still counts 1.
            EXPECT_EQ(requests().use_count(data), -1) << "the request was used up";
        } else {
            EXPECT_TRUE(builder.built_from.empty());
            EXPECT_EQ(requests().use_count(data), 1);
            EXPECT_EQ(requests().take(data), built) << "the callback's to take";
        }
        // True for the first case alone. In the last one take() hands the built screen to the
        // test, but nobody pushes it.
        const bool pushed = c.take_when_done && c.builds;
        EXPECT_EQ(screens().top_screen() == built.get(), pushed);
        EXPECT_NE(screens().top_screen(), screen.get());
        if (pushed) {
            // Removes the built screen, so that the next case does not start on top of it.
            controller().pop_screen();
            step();
        }
    }
}

// Data nobody requested would be waited for forever: the screen asks for it itself, and a
// loader thread prepares it.
TEST_F(CommonLoadingTest, DataNobodyRequestedIsRequestedByTheScreen) {
    start_with_minimum_time(0);
    gui_test::BuilderScope builder(gui_test::k_test_data_kind, noted("built"));
    auto data = std::make_shared<TestData>("forgotten");
    zorva::testing::LogCapture log;
    // No request was made before this, so the one counted on the next line is the screen's own.
    auto screen = show(data, true);
    EXPECT_EQ(requests().use_count(data), 1);
    EXPECT_EQ(log.count("requesting the data nobody requested: TestData(forgotten)"), 1u);
    loader().start_next();
    wait_until([&] { return requests().state(data) == ScreenDataLoader::k_prepared; });
    // The screen's request leaves the work to a loader; had it been prepared within the step, this
    // would be the test's own thread.
    EXPECT_NE(data->prepared_on, std::this_thread::get_id()) << "by a loader thread";
    step();
    EXPECT_TRUE(screen->done());
    step();
    EXPECT_EQ(m_completions, 1);
    EXPECT_EQ(builder.built_from.size(), 1u);
    EXPECT_EQ(requests().use_count(data), -1);
    // The shorter text matches the note for whatever data, so a repeated request would raise the
    // count.
    EXPECT_EQ(log.count("requesting the data nobody requested"), 1u) << "once";
    EXPECT_EQ(data->prepare_count, 1);
}

TEST_F(CommonLoadingTest, ActivationHidesTheCursorAndTheRetraceWaits) {
    start_with_minimum_time(5);
    zorva::game::GameApp& app = *m_app;
    // Both flags get a known start, waiting and not suppressed, so that the activation has
    // something to change and the deactivation something to bring back.
    app.m_wait_for_vsync = true;
    app.m_vsync_suppressed = false;
    ASSERT_TRUE(screens().cursor_manager().is_visible());
    auto data = std::make_shared<TestData>("data");
    requests().request(data, false);
    int attached = 0;
    auto screen =
        std::make_shared<CommonLoadingScreen>(k_level_loading_path, &requests(), data, false);
    // Set before the push, since the attaching happens on the way to the top. The screen is made
    // with its constructor here, without a completion callback.
    screen->set_attach_callback([&] { ++attached; });
    zorva::testing::LogCapture log;
    controller().push_screen(screen);
    step();
    EXPECT_EQ(attached, 1);
    EXPECT_EQ(log.count("CommonLoadingScreen::on_activated()"), 1u);
    EXPECT_FALSE(screens().cursor_manager().is_visible());
    EXPECT_FALSE(app.m_wait_for_vsync);
    EXPECT_TRUE(app.m_vsync_suppressed);
    // The test pops the screen itself; with 5 s of minimum time it would not have closed by now.
    controller().pop_screen();
    step();
    EXPECT_EQ(log.count("CommonLoadingScreen::on_deactivated()"), 1u);
    EXPECT_TRUE(screens().cursor_manager().is_visible());
    EXPECT_TRUE(app.m_wait_for_vsync);
    EXPECT_FALSE(app.m_vsync_suppressed);
}

// The screen hides the cursor without asking whether it shows: over a hidden cursor the manager
// notes the soft check, and the deactivation shows the cursor all the same.
TEST_F(CommonLoadingTest, ActivationOverAHiddenCursorHidesItWithoutAsking) {
    start_with_minimum_time(5);
    auto data = std::make_shared<TestData>("data");
    requests().request(data, false);
    screens().cursor_manager().hide();
    // Started after the test's own hide(), so that the log holds only what the screen's activation
    // causes.
    zorva::testing::LogCapture log;
    controller().push_screen(
        std::make_shared<CommonLoadingScreen>(k_level_loading_path, &requests(), data, false));
    step();
    EXPECT_EQ(zorva::testing::soft_checks(log), (std::vector<std::string>{"EXPECT: m.visible"}));
    controller().pop_screen();
    step();
    EXPECT_TRUE(screens().cursor_manager().is_visible());
}

// With the developers' switch the loader's overlay and the percentage are drawn; every frame
// sleeps 50 ms.
TEST_F(CommonLoadingTest, TheFrameShowsTheOverlayAndSleeps) {
    configure("<debug debug_out=\"true\"/>");
    // The overlay's text needs a font with the id DebugFont, in the resource group named like the
    // screen's skin path.
    add_to_manifest("<Resources id=\"menu/LevelLoadingScreen\"><Font "
                    "path=\"data/fonts/dejavu_sans_16.txt\" id=\"DebugFont\"/></Resources>");
    start_with_minimum_time(5);
    auto waiting = std::make_shared<TestData>("waiting");
    // No loader is started in this test, so the data stays waiting. That keeps the percentage at 0
    // and the entry in the overlay red.
    requests().request(waiting, true);
    auto screen = show(waiting, false);
    Lumo::MemoryImage frame;
    frame.Create(1024, 768);
    frame.clear();
    {
        Lumo::Graphics g(&frame);
        // The draw is called directly so that the clock can be read on both sides of it: 50 ms are
        // 50'000'000 ns. The clock is the virtual one, and more time than that is allowed.
        const auto before = win::headless::virtual_time_ns();
        screen->on_screen_control_draw(g);
        EXPECT_GE(win::headless::virtual_time_ns() - before, 50'000'000u);
    }
    frame.bits_changed();
    ASSERT_TRUE(lumo_test::write_picture("common_loading_screen.png", frame));
    EXPECT_EQ(screen->progress_text(), L"loading_progress: 0%");
    // The numbers are x, y, width and height, then the colour and how far a pixel may be from it.
    // The wide tolerance lets softened letter edges count.
    EXPECT_GT(lumo_test::count_near(frame, 0, 0, 300, 45, 0xFFFFFFFF, 40), 20) << "the percentage";
    EXPECT_GT(lumo_test::count_near(frame, 700, 80, 300, 25, 0xFFFF0000, 40), 20)
        << "the waiting entry in red";
    // From y = 150 down to the bottom, 150 + 618 = 768, there must be no white at all, so the text
    // keeps to the top.
    EXPECT_EQ(lumo_test::count_near(frame, 0, 150, 1024, 618, 0xFFFFFFFF, 40), 0);
}

// A level's preparation held just after its marking: the screen shows its 5 %.
class LevelLoadingTest : public gui_test::LevelFixtureTest {
protected:
    void TearDown() override {
        // A test that ended early would leave the loader thread held in the observer, so the gate
        // is opened before the base fixture's teardown.
        m_held.open();
        LevelFixtureTest::TearDown();
    }

    Gate m_held;
};

TEST_F(LevelLoadingTest, ALevelPastItsMarkingShowsFivePercent) {
    at_main_menu();
    // Written on the loader thread and read on the test's, hence atomic.
    std::atomic<bool> at_marking{false};
    int calls = 0;
    // Called with each progress the preparation reports, but only the first call holds the thread.
    // It uses the test's locals, so the preparation has to be over before the test returns; the
    // last wait below sees to that.
    gui::testing::set_level_progress_observer([&](float) {
        if (calls++ != 0)
            return;
        // Raised before the wait: the other way round the test would wait for the flag and the
        // thread for the gate, and neither would go on.
        at_marking = true;
        m_held.wait();
    });
    gui::ScreenDataRequests& requests = *zorva::game::screen_data_requests();
    auto data = demo();
    requests.request(data, true);
    auto screen = CommonLoadingScreen::create(k_level_loading_path, &requests, data, false, {});
    controller().push_screen(screen);
    step();
    zorva::game::screen_data_loader()->start_next();
    wait_until([&] { return at_marking.load(); });
    step();
    EXPECT_FLOAT_EQ(screen->progress(), 0.05f);
    EXPECT_EQ(screen->progress_text(), L"loading_progress: 5%");
    EXPECT_FALSE(screen->done());
    m_held.open();
    wait_until([&] { return requests.state(data) == ScreenDataLoader::k_prepared; });
    step();
    EXPECT_TRUE(screen->done());
    EXPECT_EQ(screen->progress_text(), L"loading_progress: 100%");
}

// A dialog's data has no progress of its own: 0 while it waits for a loader thread, 1 once the
// screen is done.
TEST_F(LevelLoadingTest, ADialogsDataShowsNoProgressUntilPrepared) {
    add_to_manifest_group(
        gui::DialogScreen::screen_skin_name(),
        R"(<Image path="data/main/background.png" id="menu/quest_dialog/background"/>)");
    at_main_menu();
    gui::ScreenDataRequests& requests = *zorva::game::screen_data_requests();
    auto data = std::make_shared<gui::DialogScreenData>(
        &screens(), gui::DialogScreen::screen_skin_name(), "arrival", 0);
    requests.request(data, true);
    auto screen = CommonLoadingScreen::create(k_level_loading_path, &requests, data, false, {});
    controller().push_screen(screen);
    for (int i = 0; i < 3; ++i) {
        step();
        // The state is already k_preparing although no loader has been started, so it covers the
        // waiting too and does not mean that work has begun.
        EXPECT_EQ(requests.state(data), ScreenDataLoader::k_preparing);
        EXPECT_FLOAT_EQ(screen->progress(), 0.0f);
        EXPECT_FALSE(screen->done());
    }
    zorva::game::screen_data_loader()->start_next();
    wait_until([&] { return requests.state(data) == ScreenDataLoader::k_prepared; });
    // The progress is not taken from the request's state at the moment of asking: it stays at 0
    // until a step lets the screen find the data prepared.
    EXPECT_FLOAT_EQ(screen->progress(), 0.0f) << "prepared, not yet seen by the screen";
    step();
    EXPECT_TRUE(screen->done());
    EXPECT_FLOAT_EQ(screen->progress(), 1.0f);
}

} // namespace

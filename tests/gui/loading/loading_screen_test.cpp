// The start-up loading screen: its progress while the worker loads "Common", the main menu built
// on the main thread once the worker has ended, the drawers' minimum time, the continue button,
// the developers' fast switch, the close that waits to be on top, the exit command during the
// loading, the retrace waits and the frame's sleep, and a resource that fails.
#include "gui/loading/loading_fixture.h"

#include "gui/app/game_functions.h"
#include "gui/app/packet_sender.h"
#include "gui/loading/LoadingDrawer.h"
#include "gui/screens/SingleSessionController.h"

#include "Core/cursors/CursorManager.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketSender.h"
#include "logic/actions/action_kinds.h"
#include "lumo/controls/Buttons.h"
#include "lumo/controls/StaticControls.h"
#include "lumo/picture.h"
#include "platform/sys/virtual_clock.h"
#include "platform/win32/window.h"
#include "support/thread_wait.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

namespace logic = zorva::game::logic;

namespace gui = zorva::game::gui;
using gui::LoadingScreen;
using gui_test::LoadingTest;

const char k_loading_skin[] = "<loading position=\"0; 0\" dimensions=\"1024; 768\">"
                              "<progress path=\"loading/progress.png\"/>"
                              "<continue position=\"400; 600\" dimensions=\"200; 50\"/>";
constexpr int k_progress_width = 300;

// The loading screen with a callback of the test's own in place of the controller's.
class OwnCallbackTest : public LoadingTest {
protected:
    void SetUp() override {
        LoadingTest::SetUp();
        gui::testing::set_loading_screen_maker(
            [this](gui::ScreenSystem& system,
                   std::function<void(std::shared_ptr<gui::BasicScreen>)>) {
                auto loading = std::make_shared<LoadingScreen>(system, "menu/loading");
                loading->set_completion_callback([this](LoadingScreen::ScreenLoadingData& data) {
                    ++m_callbacks;
                    m_called_with = &data;
                });
                return loading;
            });
    }

    int m_callbacks = 0;
    LoadingScreen::ScreenLoadingData* m_called_with = nullptr;
};

struct ProgressRow {
    int pictures;
    std::vector<int> widths; // of the progress picture while the worker stands at each turn
};

// An empty "Common" group and a loading drawer of that minimum time; the screen on top once its
// worker has ended and the main menu is built.
class DrawerLoadingTest : public LoadingTest {
protected:
    LoadingScreen& loaded_with_drawer(const char* minimum_seconds) {
        add_to_skin(std::string(k_loading_skin) +
                    "<LoadingDrawer enabled=\"true\" loading_time_min=\"" + minimum_seconds +
                    "\"/></loading>");
        stand_in_main_menu();
        LoadingScreen& loading = run_to_loading();
        EXPECT_NE(loading.loading_drawer(), nullptr);
        EXPECT_FALSE(loading.continue_button().visible());
        wait_ended(loading);
        step();
        EXPECT_EQ(loading.progress_counts(), std::make_pair(1u, 1u));
        return loading;
    }
};

class LoadingProgress : public LoadingTest, public ::testing::WithParamInterface<ProgressRow> {};

// Without drawers the progress picture shows done ÷ total of its width: each resource counts,
// and the main menu, built on the main thread once the worker has ended, counts as one more.
TEST_P(LoadingProgress, EachResourceAndTheMainMenuCountOneStep) {
    const int pictures = GetParam().pictures;
    const unsigned total = static_cast<unsigned>(pictures) + 1;
    common_group_of(pictures);
    write_picture("data/loading/progress.png", k_progress_width, 20);
    add_to_skin(std::string(k_loading_skin) + "</loading>");
    gate_the_worker();
    stand_in_main_menu();
    LoadingScreen& loading = run_to_loading();
    // Turn k: k resources loaded; at the last turn every one is, and the menu is not built yet.
    for (int k = 0; k <= pictures; ++k) {
        SCOPED_TRACE(k);
        m_gate.wait_arrived(k);
        step();
        EXPECT_EQ(loading.progress_counts(), std::make_pair(static_cast<unsigned>(k), total));
        EXPECT_EQ(loading.progress_image().dimensions().width, GetParam().widths.at(k));
        EXPECT_EQ(loading.progress_image().dimensions().height, 20);
        EXPECT_FALSE(loading.finished());
        EXPECT_EQ(m_menus_built, 0);
        m_gate.let_through();
    }
    wait_ended(loading);
    EXPECT_EQ(m_menus_built, 0) << "the worker builds no main menu";
    step();
    EXPECT_EQ(loading.progress_counts(), std::make_pair(total, total));
    EXPECT_EQ(loading.progress_image().dimensions().width, k_progress_width);
    EXPECT_EQ(m_menus_built, 1);
    EXPECT_EQ(m_menu_thread, std::this_thread::get_id()) << "built on the main thread";
    EXPECT_TRUE(loading.finished());
    EXPECT_FALSE(loading.has_worker()) << "joined";
    step(); // the screen pops itself; the controller pushes what it prepared
    step();
    ASSERT_FALSE(m_menu.expired());
    EXPECT_EQ(screens().top_screen(), m_menu.lock().get());
    EXPECT_EQ(m_menus_built, 1);
}

// 300 pixels at done 2 of 3 are 200.
INSTANTIATE_TEST_SUITE_P(Resources, LoadingProgress,
                         ::testing::Values(ProgressRow{2, {0, 100, 200}},
                                           ProgressRow{3, {0, 75, 150, 225}}));

TEST_F(DrawerLoadingTest, AnEmptyGroupWaitsForTheDrawersMinimumTime) {
    LoadingScreen& loading = loaded_with_drawer("2");
    EXPECT_FALSE(loading.finished());
    win::headless::advance_virtual_time_ms(1999);
    step();
    EXPECT_FALSE(loading.finished());
    win::headless::advance_virtual_time_ms(1);
    step();
    EXPECT_TRUE(loading.finished());
    EXPECT_TRUE(loading.close_requested());
    step();
    step();
    EXPECT_EQ(screens().top_screen(), m_menu.lock().get());
}

// Without the automatic close the continue button appears once the loading and the minimum time
// are over, and only its press closes the screen.
TEST_F(DrawerLoadingTest, WithoutTheAutomaticCloseTheContinueButtonCloses) {
    configure("<loading_screen close_auto=\"false\"/>");
    LoadingScreen& loading = loaded_with_drawer("1");
    EXPECT_FALSE(loading.continue_button().visible()) << "the minimum time is not over";
    win::headless::advance_virtual_time_ms(1000);
    step();
    EXPECT_TRUE(loading.finished());
    EXPECT_TRUE(loading.continue_button().visible());
    for (int i = 0; i < 3; ++i)
        step();
    EXPECT_EQ(screens().top_screen(), &loading) << "nothing closes by itself";
    EXPECT_FALSE(loading.close_requested());

    // A click on the button, as the window gives it.
    const auto at = loading.continue_button().screen_position();
    const auto size = loading.continue_button().dimensions();
    const auto point =
        static_cast<std::int32_t>(win::MAKELPARAM(at.x + size.width / 2, at.y + size.height / 2));
    screens().translate(win::WM_MOUSEMOVE, 0, point);
    screens().translate(win::WM_LBUTTONDOWN, 1, point);
    screens().translate(win::WM_LBUTTONUP, 0, point);
    EXPECT_TRUE(loading.close_requested());
    EXPECT_TRUE(screens().cursor_manager().is_visible()) << "the application's after-loading step";
    step();
    step();
    EXPECT_EQ(screens().top_screen(), m_menu.lock().get());
}

TEST_F(DrawerLoadingTest, TheFastSwitchDoesNotWaitForTheMinimumTime) {
    configure("<debug fast_game_loading=\"true\"/>");
    LoadingScreen& loading = loaded_with_drawer("5");
    EXPECT_TRUE(loading.finished());
    EXPECT_FALSE(loading.loading_drawer()->minimum_time_passed());
}

// Finished under a modal screen, the screen waits until it is on top again, then hands its data
// over once.
TEST_F(OwnCallbackTest, TheCloseWaitsUntilTheScreenIsOnTop) {
    common_group_of(1);
    gate_the_worker();
    stand_in_main_menu();
    LoadingScreen& loading = run_to_loading();
    m_gate.open_all();
    wait_ended(loading);
    step();
    ASSERT_TRUE(loading.close_requested());
    auto over = noted("over");
    controller().push_modal_screen(over);
    step();
    step();
    EXPECT_EQ(m_callbacks, 0);
    controller().pop_screen();
    step(); // the pop runs first: the screen is on top with nothing queued
    EXPECT_EQ(m_callbacks, 1);
    EXPECT_EQ(m_called_with, &loading.loading_data());
    EXPECT_EQ(loading.loading_data().next_screen, m_menu.lock());
    step();
    step();
    EXPECT_EQ(m_callbacks, 1);
}

// The exit command while a resource loads: the main thread waits for that resource, the worker
// ends without a main menu, and nothing is handed over.
TEST_F(OwnCallbackTest, TheExitCommandJoinsTheWorkerAfterTheResourceItLoads) {
    common_group_of(3);
    stand_in_main_menu();
    std::atomic<bool> held{false};
    int calls = 0;
    gui::testing::set_loading_step_hook([&](const LoadingScreen::ScreenLoadingData& data) {
        if (calls++ != 1)
            return;
        held = true;
        EXPECT_TRUE(lumo_test::wait_until([&] { return bool(data.stop); }))
            << "the exit command's stop";
    });
    LoadingScreen& loading = run_to_loading();
    ASSERT_TRUE(lumo_test::wait_until([&] { return held.load(); })) << "the worker's second step";
    zorva::game::logic::GameAction exit(logic::k_application_exit);
    zorva::game::packet_sender()->send_packet(exit);
    EXPECT_FALSE(loading.has_worker()) << "joined and closed";
    EXPECT_EQ(resources().loaded_count(), 2) << "the resource in hand was loaded first";
    for (int i = 0; i < 3; ++i)
        step();
    EXPECT_EQ(loading.loading_data().next_screen, nullptr);
    EXPECT_EQ(m_menus_built, 0);
    EXPECT_FALSE(loading.finished());
    EXPECT_EQ(m_callbacks, 0);
}

// The exit command after the worker has ended joins nothing: the closing goes on and hands the
// main menu over once.
TEST_F(OwnCallbackTest, TheExitCommandAfterTheLoadingChangesNothing) {
    stand_in_main_menu();
    // Held at the gate: a worker that ended while the screen was being pushed would have its
    // close requested, and taken, before the test looks.
    gate_the_worker();
    LoadingScreen& loading = run_to_loading();
    m_gate.open_all();
    wait_ended(loading);
    step();
    ASSERT_TRUE(loading.close_requested());
    zorva::game::logic::GameAction exit(logic::k_application_exit);
    zorva::game::packet_sender()->send_packet(exit);
    EXPECT_FALSE(loading.has_worker());
    step();
    EXPECT_EQ(m_callbacks, 1);
    EXPECT_EQ(m_called_with->next_screen, m_menu.lock());
}

// Presenting never waits for the display while the screen is active; every frame sleeps 50 ms
// for the worker; the developers' counter stands at (0, 50).
TEST_F(LoadingTest, TheRetraceWaitsAreHeldOffAndEveryFrameSleeps) {
    configure("<debug debug_out=\"true\"/>");
    add_to_manifest("<Resources id=\"menu/loading\"><Font path=\"data/fonts/dejavu_sans_16.txt\" "
                    "id=\"menu/buttons/big/font\"/></Resources>");
    stand_in_main_menu();
    zorva::game::GameApp& app = started();
    app.m_wait_for_vsync = true;
    app.m_vsync_suppressed = false;
    for (int i = 0; i < 5 && !dynamic_cast<LoadingScreen*>(screens().top_screen()); ++i)
        step();
    auto* loading = dynamic_cast<LoadingScreen*>(screens().top_screen());
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(app.m_wait_for_vsync);
    EXPECT_TRUE(app.m_vsync_suppressed);

    Lumo::MemoryImage frame;
    frame.Create(1024, 768);
    std::fill(frame.GetBits(), frame.GetBits() + 1024 * 768, 0xFF000000u);
    {
        Lumo::Graphics g(&frame);
        const auto before = win::headless::virtual_time_ns();
        loading->on_screen_control_draw(g);
        EXPECT_GE(win::headless::virtual_time_ns() - before, 50'000'000u);
    }
    frame.bits_changed();
    ASSERT_TRUE(lumo_test::write_picture("loading_screen_counter.png", frame));
    EXPECT_GT(lumo_test::count_near(frame, 0, 30, 300, 45, 0xFFFFFFFF, 40), 20) << "the counter";
    EXPECT_EQ(lumo_test::count_near(frame, 0, 100, 1024, 668, 0xFFFFFFFF, 40), 0);

    wait_ended(*loading);
    step();
    EXPECT_TRUE(loading->finished());
    step(); // the pop is queued
    step(); // and runs: the screen is deactivated
    EXPECT_NE(screens().top_screen(), loading);
    EXPECT_TRUE(app.m_wait_for_vsync);
    EXPECT_FALSE(app.m_vsync_suppressed);
}

// The main thread draws and steps the screen, its drawer's fonts and texts included, while the
// worker loads: nothing of the two crosses but the counters and the flags.
TEST_F(LoadingTest, TheScreenRunsWhileTheWorkerLoads) {
    common_group_of(6);
    add_to_manifest("<Resources id=\"LoadingDrawer\"><Font path=\"data/fonts/dejavu_sans_16.txt\" "
                    "id=\"LoadingDrawer/loading_progress_text_font0\"/><Font "
                    "path=\"data/fonts/dejavu_sans_16.txt\" "
                    "id=\"LoadingDrawer/loading_progress_text_font1\"/></Resources>");
    add_to_skin(std::string(k_loading_skin) +
                "<LoadingDrawer enabled=\"true\"><loading_progress_text position=\"100; 700\"/>"
                "</LoadingDrawer></loading>");
    stand_in_main_menu();
    LoadingScreen& loading = run_to_loading();
    Lumo::MemoryImage frame;
    frame.Create(1024, 768);
    while (!loading.finished()) {
        Lumo::Graphics g(&frame);
        loading.on_screen_control_draw(g);
        step();
    }
    EXPECT_EQ(resources().loaded_count(), 6);
    EXPECT_EQ(m_menus_built, 1);
    EXPECT_EQ(m_menu_thread, std::this_thread::get_id());
}

TEST_F(LoadingTest, TheWindowClosesAtOnceOverTheLoadingScreen) {
    gate_the_worker();
    run_to_loading();
    EXPECT_TRUE(m_app->may_close());
}

// A "Common" resource that cannot be loaded ends the worker; the main thread's next step raises
// the loading error with its location, so the program stops through its error report.
TEST_F(LoadingTest, AResourceThatFailsIsRaisedOnTheMainThread) {
    add_to_manifest("<Resources id=\"Common\"><Image path=\"data/common/missing.png\" "
                    "id=\"common/missing\"/></Resources>");
    gate_the_worker();
    LoadingScreen& loading = run_to_loading();
    m_gate.let_through();
    wait_ended(loading);
    const std::string text = "Can't load resources" + resources().get_error_text();
    ASSERT_NE(text, "Can't load resources") << "the manager's text is in it";
    zorva::testing::LogCapture log;
    try {
        step();
        ADD_FAILURE() << "nothing was raised";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(error.what(), text);
    }
    EXPECT_EQ(log.count(".\\Gui\\LoadingScreen(65) : "
                        "zorva::game::gui::`anonymous-namespace'::LoadingThread : "),
              1u)
        << log.text();
    step();
    EXPECT_EQ(log.count("Can't load resources"), 1u) << "raised once";
}

} // namespace

// A demo goes update by update: the screen's next update waits for the worker, so that the menu
// is built at the same update in the recording and in a replay on a slower machine.
TEST_F(LoadingTest, InADemoTheNextUpdateWaitsForTheWorker) {
    common_group_of(2);
    gate_the_worker();
    stand_in_main_menu();
    LoadingScreen& loading = run_to_loading();
    m_gate.wait_arrived(0);
    EXPECT_EQ(m_menus_built, 0);
    m_app->m_playing_demo = true;
    // Let through from another thread, as the update on this one holds until the worker ends.
    std::thread opener([this] { m_gate.open_all(); });
    step();
    opener.join();
    m_app->m_playing_demo = false;
    EXPECT_FALSE(loading.has_worker()) << "joined";
    EXPECT_EQ(m_menus_built, 1);
}

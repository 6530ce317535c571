// The display's failures at start-up and in the loop: which screen mode, 3D setting or fatal
// message each result leads to, when a lost display is recovered, and where the logical screen
// lies in a wider display.
#include "framework/app/display_app_fixture.h"

#include "framework/app/loop_state.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/core/module.h"
#include "platform/ddraw/ddraw.h"
#include "platform/ddraw/desktop.h"
#include "platform/sys/clock.h"
#include "platform/win32/window.h"
#include "platform/win32/window_geometry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using lumo_test::DisplayAppTest;

// The loop state is reached through a free function and outlives a test, so it is cleared on both
// sides: a loss or attempt time left behind would change when the next test recovers.
class DisplayFallbackTest : public DisplayAppTest {
protected:
    void SetUp() override {
        DisplayAppTest::SetUp();
        Lumo::loop_state().display_lost = false;
        Lumo::loop_state().last_recovery_attempt = 0;
    }
    void TearDown() override {
        Lumo::loop_state().display_lost = false;
        Lumo::loop_state().last_recovery_attempt = 0;
        DisplayAppTest::TearDown();
    }
};

// A single failure at start-up must still end in a working display, without a box. A window with
// the wrong colour depth goes full screen, a refused full screen goes to a window, and a missing
// 3D device just turns 3D off.
TEST_F(DisplayFallbackTest, StartUpFailuresSwitchTheModeOrTurn3DOff) {
    struct Row {
        const char* name;
        bool windowed;
        bool want_3d;
        // Run after the platform layers are reset and before the application exists, so init is
        // what meets the fault.
        std::function<void()> fault;
        bool running_windowed;
        // This flag and the next record that the mode was forced by a failure rather than chosen.
        // At most one is set, and the 3D row sets neither.
        bool force_fullscreen;
        bool force_windowed;
    } rows[] = {
        {"colour depth in a window", true, false, [] { win::set_desktop_format(24); }, false, true,
         false},
        {"exclusive mode refused", false, false,
         [] { win::fail_ddraw_call("IDirectDraw::SetCooperativeLevel", win::DDERR_GENERIC); }, true,
         false, true},
        {"display mode refused", false, false,
         [] { win::fail_ddraw_call("IDirectDraw::SetDisplayMode", win::DDERR_GENERIC); }, true,
         false, true},
        {"no 3D device", true, true,
         [] { win::fail_d3d_call_always("CreateDevice", win::D3DERR_NOTAVAILABLE); }, true, false,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Faults and desktop changes live in the platform layer, so one row's would otherwise
        // carry over to the next.
        win::reset_ddraw();
        win::reset_d3d8();
        row.fault();
        Lumo::LumoAppBase app;
        app.m_windowed = row.windowed;
        app.m_want_3d = row.want_3d;
        app.init();
        ASSERT_NE(app.m_display, nullptr);
        EXPECT_TRUE(app.m_display->m_initialized);
        EXPECT_EQ(app.m_running_windowed, row.running_windowed);
        // The request is overwritten with the mode that really runs, so both members agree after a
        // fallback.
        EXPECT_EQ(app.m_windowed, row.running_windowed);
        EXPECT_EQ(app.m_force_fullscreen, row.force_fullscreen);
        EXPECT_EQ(app.m_force_windowed, row.force_windowed);
        EXPECT_FALSE(app.m_display->m_is_3d);
        // Says something in the 3D row alone, the one that starts with 3D wanted.
        EXPECT_FALSE(app.m_want_3d);
        unregister_classes();
    }
    EXPECT_TRUE(boxes().empty());
}

// Here the fallback is used up or the fault persists, so init shows a fatal box and ends the
// process with code 1.
TEST_F(DisplayFallbackTest, StartUpFailuresWithNoWayOutExitWithCodeOne) {
    struct Row {
        const char* name;
        std::function<void(Lumo::LumoAppBase&)> fault;
        // A regular expression matched against the child's stderr, which is why the brackets and
        // full stops are escaped.
        const char* box;
    } rows[] = {
        {"colour depth after falling back to a window",
         [](Lumo::LumoAppBase& app) {
             win::set_desktop_format(24);
             // Marks the window as already being a fallback, so the wrong colour depth can no
             // longer be answered by going full screen.
             app.m_force_windowed = true;
         },
         "\\[FATAL ERROR\\] Please set your desktop color depth to 16 bit\\."},
        {"DirectDraw not created",
         [](Lumo::LumoAppBase&) {
             // Fails on each call, so a retry does not help either.
             win::fail_ddraw_call_always("DirectDrawCreateEx", win::DDERR_GENERIC);
         },
         "\\[FATAL ERROR\\] Failed to initialize DirectDraw: RESULT_DD_CREATE_FAIL "
         "DirectDrawCreateEx: E_FAIL"},
        {"no clipper",
         [](Lumo::LumoAppBase&) {
             win::fail_ddraw_call_always("IDirectDraw::CreateClipper", win::DDERR_GENERIC);
         },
         "\\[FATAL ERROR\\] Failed to initialize DirectDraw: RESULT_FAIL CreateClipper Windowed: "
         "E_FAIL"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The statement runs in a child process, so its faults never reach this one and the rows
        // need no reset. If init returned, the child would not exit with code 1 and the row would
        // fail.
        EXPECT_EXIT(
            {
                print_boxes();
                Lumo::LumoAppBase app;
                app.m_want_3d = false;
                row.fault(app);
                app.init();
                std::fprintf(stderr, "still running\n");
            },
            ::testing::ExitedWithCode(1), row.box);
    }
}

// Starts from a working 2D display in a window, which the tests then break. The checks in SetUp
// guard that starting point, as lose_display uses m_display without testing it.
class RecoveryTest : public DisplayFallbackTest {
protected:
    void SetUp() override {
        DisplayFallbackTest::SetUp();
        m_app = std::make_unique<Lumo::LumoAppBase>();
        m_app->m_want_3d = false;
        m_app->init();
        ASSERT_TRUE(m_app->m_display->m_initialized);
        ASSERT_TRUE(m_app->m_running_windowed);
    }
    void TearDown() override {
        // Destroyed before the base class clears the loop state and the platform layers under it.
        m_app.reset();
        DisplayFallbackTest::TearDown();
    }
    // The next present fails: the display has lost its surfaces.
    void lose_display() { m_app->m_display->m_initialized = false; }

    std::unique_ptr<Lumo::LumoAppBase> m_app;
};

// An active, visible application retries at once. An inactive one retries in a window, and then
// not within a second of the last attempt: 500 ms is too soon, 1001 ms is enough. Minimised or
// inactive full screen means no attempt, however long ago the last one was.
TEST_F(RecoveryTest, AFailedPresentRecoversWhenVisibleAndActiveOrOncePerSecondInAWindow) {
    struct Row {
        const char* name;
        bool active;
        bool minimised;
        bool running_windowed;
        // Milliseconds, subtracted from the current tick count to fake the time of the last
        // attempt.
        std::uint32_t since_last_attempt;
        bool recovers;
    } rows[] = {
        {"active", true, false, true, 0, true},
        {"active but minimised", true, true, true, 5000, false},
        {"inactive window, attempt a moment ago", false, false, true, 500, false},
        {"inactive window, attempt over a second ago", false, false, true, 1001, true},
        {"inactive full screen", false, false, false, 5000, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Lumo::LoopState& state = Lumo::loop_state();
        state.display_lost = false;
        state.last_recovery_attempt = win::GetTickCount() - row.since_last_attempt;
        m_app->m_active = row.active;
        m_app->m_minimised = row.minimised;
        m_app->m_running_windowed = row.running_windowed;
        // Comparing the count before and after tells a real attempt from a display that was merely
        // left alone.
        const int inits = m_app->m_display->m_init_count;
        lose_display();
        const std::uint32_t before = win::GetTickCount();
        m_app->redraw(nullptr);
        // The loss is noted in every row, even where no recovery is tried.
        EXPECT_TRUE(state.display_lost);
        EXPECT_EQ(m_app->m_display->m_init_count, inits + (row.recovers ? 1 : 0));
        EXPECT_EQ(m_app->m_display->m_initialized, row.recovers);
        if (row.recovers) {
            // The attempt time must lie between the tick read before the redraw and the present
            // one, which shows it was renewed and not left at the faked value.
            EXPECT_GE(state.last_recovery_attempt, before);
            EXPECT_LE(state.last_recovery_attempt, win::GetTickCount());
        }
        // The next good present ends the loss.
        m_app->m_display->m_initialized = true;
        // Undoes the row's mode and minimised state, so the good present does not depend on them.
        m_app->m_running_windowed = true;
        m_app->m_minimised = false;
        m_app->redraw(nullptr);
        EXPECT_FALSE(state.display_lost);
        EXPECT_EQ(state.last_recovery_attempt, 0u);
    }
}

// What happens when the recovery itself fails. If the window cannot be kept, an active application
// goes full screen, unless the window was already a fallback; then it shows a box and asks to shut
// down. An inactive one stays in its window, and so does one that met any other failure.
TEST_F(RecoveryTest, AWindowThatCannotBeKeptGoesFullScreenOrEndsTheProgram) {
    struct Row {
        const char* name;
        std::function<void(Lumo::LumoAppBase&)> fault;
        bool active;
        bool windowed_after;
        bool shutdown;
    } rows[] = {
        {"screen no larger than the window", [](Lumo::LumoAppBase&) { win::desktop().width = 640; },
         true, false, false},
        {"same, after falling back to a window",
         [](Lumo::LumoAppBase& app) {
             // The logical screen is 640 wide, so a desktop of 640 leaves no room around the
             // window.
             win::desktop().width = 640;
             app.m_force_windowed = true;
         },
         true, true, true},
        {"colour depth, active", [](Lumo::LumoAppBase&) { win::set_desktop_format(24); }, true,
         false, false},
        {"colour depth, inactive", [](Lumo::LumoAppBase&) { win::set_desktop_format(24); }, false,
         true, false},
        {"any other failure",
         [](Lumo::LumoAppBase&) { win::fail_ddraw_call("DirectDrawCreateEx", win::DDERR_GENERIC); },
         true, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The old application has to go before its window classes and the DirectDraw state are
        // cleared for the next row.
        m_app.reset();
        unregister_classes();
        win::reset_ddraw();
        // Drops boxes recorded by earlier rows, since the checks below count them.
        m_box_script->clear();
        Lumo::loop_state().display_lost = false;
        Lumo::loop_state().last_recovery_attempt = 0;
        m_app = std::make_unique<Lumo::LumoAppBase>();
        m_app->m_want_3d = false;
        m_app->init();
        m_app->m_active = row.active;
        // Applied after init, so the start succeeds and the recovery is the first to meet the
        // fault.
        row.fault(*m_app);
        lose_display();
        m_app->redraw(nullptr);
        EXPECT_EQ(m_app->m_windowed, row.windowed_after);
        EXPECT_EQ(m_app->m_running_windowed, row.windowed_after);
        EXPECT_EQ(m_app->m_force_fullscreen, !row.windowed_after);
        // A failure in the loop asks for shutdown through this flag and returns, unlike the same
        // failure at start-up, which exits the process.
        EXPECT_EQ(m_app->m_shutdown, row.shutdown);
        if (row.shutdown) {
            ASSERT_EQ(boxes().size(), 1u);
            EXPECT_EQ(boxes()[0].text, "Please set your desktop color depth to 16 bit.");
        } else {
            EXPECT_TRUE(boxes().empty());
        }
        // Full screen again means a working display; a window stays lost until a retry works.
        EXPECT_EQ(m_app->m_display->m_initialized, !row.windowed_after);
        // Still true after a successful switch to full screen, because the flag is cleared by the
        // next good present, not by the recovery.
        EXPECT_TRUE(Lumo::loop_state().display_lost);
    }
}

// Notes the display hooks a recovery runs.
class HookedApp : public Lumo::LumoAppBase {
public:
    void on_before_display_init() override { m_hooks.push_back("before"); }
    void on_after_display_init() override { m_hooks.push_back("after"); }
    std::vector<std::string> m_hooks;
};

// A recovery that finds a different monitor must redo what depends on it: the hooks, the refresh
// rate, the mouse mapping, the viewport and the mode written to a running demo.
TEST_F(DisplayFallbackTest, ARecoveryThatChangesTheDisplayRunsTheWholeDisplayStart) {
    HookedApp app;
    app.m_want_3d = false;
    app.init();
    ASSERT_TRUE(app.m_display->m_initialized);
    // The first init ran the hooks too; clearing them leaves those of the recovery.
    app.m_hooks.clear();
    app.m_recording_demo = true;
    // While the display was gone the monitor changed, and the display now widens to 16:9.
    win::desktop().refresh_rate = 75;
    app.m_hack_aspect = true;
    app.m_aspect_ratio = {16, 9};
    app.m_display->m_initialized = false;
    // Length before the recovery, to show that it appended something to the demo.
    const int record_start = app.m_demo_buffer.get_data_len();
    app.redraw(nullptr);
    ASSERT_TRUE(app.m_display->m_initialized);
    EXPECT_EQ(app.m_hooks, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(app.m_refresh_rate, 75);
    // The 640 × 480 screen now lies in the middle of the 853 pixels of the wide display.
    const Lumo::WidgetManager::MouseRects rects = app.m_widget_manager->mouse_rects();
    EXPECT_EQ(rects.source.m_x, (853 - 640) / 2);
    EXPECT_EQ(rects.source.m_width, 640);
    EXPECT_EQ(rects.dest.m_width, 640);
    EXPECT_EQ(app.m_viewport.right - app.m_viewport.left, 640);
    // The bar to the left is (853 − 640) / 2 = 106 pixels wide, so display x 426 maps to 320, the
    // middle of the logical screen; y has no offset.
    int mapped_x = 106 + 320, mapped_y = 240;
    app.m_widget_manager->remap_mouse(mapped_x, mapped_y);
    EXPECT_EQ(mapped_x, 320);
    EXPECT_EQ(mapped_y, 240);
    // The demo holds the display mode it now runs in.
    ASSERT_GT(app.m_demo_buffer.get_data_len(), record_start);
    // A second application reads the recording back. The buffer is rewound, and the update count
    // is set to the recorder's so that the command is due when the header is read.
    Lumo::LumoAppBase player;
    player.m_playing_demo = true;
    player.m_demo_buffer = app.m_demo_buffer;
    player.m_demo_buffer.seek_front();
    player.m_update_count = app.m_update_count;
    player.read_demo_header();
    EXPECT_EQ(player.m_demo_command, static_cast<int>(Lumo::DemoCommand::display_mode));
    EXPECT_EQ(Lumo::read_demo_input(player.m_demo_buffer, false, player.m_demo_command).b, 75);
    // Both flags are cleared before the two applications are destroyed at the end of the scope.
    player.m_playing_demo = false;
    app.m_recording_demo = false;
}

// Both rows get a display 853 wide, but only the widened draw buffer moves the viewport. Rounding
// down instead of towards zero would give −107 on the left.
TEST_F(DisplayFallbackTest, ADisplayWiderThanTheScreenCentresItRoundingTowardsZero) {
    struct Row {
        const char* name;
        // True widens the draw buffer itself; false keeps the 640 × 480 picture, so its viewport
        // starts at 0.
        bool resize;
        win::RECT viewport;
    } rows[] = {
        // 480 · 16 / 9 = 853 wide: (640 − 853) / 2 = −106.5 becomes −106.
        {"draw buffer widened", true, {-106, 0, -106 + 853, 480}},
        {"picture kept, bars beside it", false, {0, 0, 640, 480}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        win::reset_ddraw();
        Lumo::LumoAppBase app;
        app.m_want_3d = false;
        app.m_hack_aspect = true;
        app.m_hack_aspect_resize = row.resize;
        app.m_aspect_ratio = {16, 9};
        app.init();
        ASSERT_TRUE(app.m_display->m_initialized);
        EXPECT_EQ(app.m_display->m_display_width, 853);
        EXPECT_EQ(app.m_viewport.left, row.viewport.left);
        EXPECT_EQ(app.m_viewport.top, row.viewport.top);
        EXPECT_EQ(app.m_viewport.right, row.viewport.right);
        EXPECT_EQ(app.m_viewport.bottom, row.viewport.bottom);
        unregister_classes();
    }
}

} // namespace

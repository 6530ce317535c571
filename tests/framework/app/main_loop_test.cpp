// The main loop on the headless virtual clock: every empty message look is a millisecond.
#include "framework/app/app_fixture.h"

#include "framework/app/loop_state.h"
#include "platform/core/debug.h"
#include "platform/sys/clock.h"
#include "platform/sys/thread.h"
#include "platform/sys/virtual_clock.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/screen_saver.h"
#include "platform/win32/window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using lumo_test::AppTest;

class LoopApp : public Lumo::LumoAppBase {
public:
    void run_update() override {
        Lumo::LumoAppBase::run_update();
        if (m_stop_after && m_update_count >= m_stop_after)
            shutdown();
    }
    bool draw_dirty() override {
        m_draws.push_back(m_update_count);
        return Lumo::LumoAppBase::draw_dirty();
    }
    void redraw(const win::RECT*) override { m_presents.push_back(win::timeGetTime()); }

    int m_stop_after = 0;
    std::vector<int> m_draws;              // the update count at each draw attempt
    std::vector<std::uint32_t> m_presents; // clock at each present
};

class MainLoopTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        m_app = std::make_unique<LoopApp>();
        m_app->m_main_thread_id = win::GetCurrentThreadId();
        Lumo::loop_state().display_lost = false;
        Lumo::loop_state().idle_suspended = false;
    }
    void TearDown() override {
        m_app.reset();
        AppTest::TearDown();
    }
    // Steps the loop until the clock has moved on by the time.
    void run_for(std::uint32_t milliseconds) {
        std::uint32_t until = win::timeGetTime() + milliseconds;
        while (static_cast<std::int32_t>(win::timeGetTime() - until) < 0 && !m_app->m_shutdown)
            m_app->update_app_step(nullptr);
    }
    // Draw attempts' gaps in updates.
    std::vector<int> gaps() const {
        std::vector<int> out;
        for (std::size_t i = 1; i < m_app->m_draws.size(); ++i)
            out.push_back(m_app->m_draws[i] - m_app->m_draws[i - 1]);
        return out;
    }

    std::unique_ptr<LoopApp> m_app;
};

TEST_F(MainLoopTest, UpdatesFollowTheClockAndAStallCatchesUpOnly200Ms) {
    m_app->reset_timing();
    run_for(1000);
    EXPECT_NEAR(m_app->m_update_count, 100, 1);

    // A stall of five seconds: 200 ms are caught up at once, then the clock's pace again.
    win::headless::advance_virtual_time_ms(5000);
    int before = m_app->m_update_count;
    run_for(100);
    EXPECT_NEAR(m_app->m_update_count - before, 30, 1);
    EXPECT_LE(m_app->m_pending_time, 200);
}

TEST_F(MainLoopTest, OnceLoadedADrawFollowsEveryTenthUpdateScaledByTheMultiplier) {
    struct Row {
        double multiplier;
        int gap;
    } rows[] = {{1.0, 10}, {1.5, 15}, {0.25, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.multiplier);
        m_app->m_loaded = true;
        m_app->m_update_multiplier = row.multiplier;
        m_app->m_draws.clear();
        m_app->reset_timing();
        // The clock runs ahead of the updates, so an update is due on every pass: only the
        // draw rule breaks them up.
        for (int pass = 0; pass < 600; ++pass) {
            win::headless::advance_virtual_time_ms(50);
            m_app->update_app_step(nullptr);
        }
        std::vector<int> seen = gaps();
        ASSERT_GE(seen.size(), 2u);
        for (int gap : seen)
            EXPECT_EQ(gap, row.gap);
    }
}

TEST_F(MainLoopTest, PausedOrStoppedClockRunsNoUpdateButStillTakesMessages) {
    int dispatched = 0;
    static int* s_dispatched = nullptr;
    s_dispatched = &dispatched;
    win::WNDCLASSEXW window_class;
    window_class.lpfnWndProc = [](win::HWND, win::UINT message, win::WPARAM, win::LPARAM) {
        if (message == win::WM_USER)
            ++*s_dispatched;
        return message == win::WM_NCCREATE ? win::LRESULT{1} : win::LRESULT{0};
    };
    window_class.lpszClassName = L"LoopTestWindow";
    win::RegisterClassExW(&window_class);
    win::HWND window = win::CreateWindowExW(0, L"LoopTestWindow", L"", 0, 0, 0, 10, 10, nullptr,
                                            nullptr, nullptr, nullptr);
    for (int setting = 0; setting < 3; ++setting) {
        m_app->m_paused = setting == 0;
        m_app->m_update_multiplier = setting == 1 ? 0.0 : setting == 2 ? -1.0 : 1.0;
        m_app->reset_timing();
        int before = m_app->m_update_count;
        win::PostMessageW(window, win::WM_USER, 0, 0);
        run_for(100);
        win::PostMessageW(window, win::WM_USER, 0, 0);
        run_for(100);
        EXPECT_EQ(m_app->m_update_count, before) << setting;
    }
    EXPECT_EQ(dispatched, 6);
    win::DestroyWindow(window);
    win::UnregisterClassW(L"LoopTestWindow", nullptr);
}

TEST_F(MainLoopTest, StepModeGivesExactlyOneUpdateAndFrame) {
    m_app->m_step_mode = Lumo::StepMode::one_step;
    m_app->reset_timing();
    run_for(300);
    EXPECT_EQ(m_app->m_update_count, 1);
    EXPECT_EQ(m_app->m_draws.size(), 1u);
    EXPECT_EQ(m_app->m_step_mode, Lumo::StepMode::stopped_after_step);
    m_app->m_step_mode = Lumo::StepMode::one_step;
    run_for(300);
    EXPECT_EQ(m_app->m_update_count, 2);
    EXPECT_EQ(m_app->m_draws.size(), 2u);
}

TEST_F(MainLoopTest, ShutdownFromAWorkerReturnsAtOnceAndTheLoopEndsNextPass) {
    std::thread worker([this] { m_app->shutdown(); });
    worker.join();
    EXPECT_TRUE(m_app->m_shutdown_requested);
    EXPECT_FALSE(m_app->m_shutdown);
    bool more = true;
    for (int pass = 0; pass < 3 && more; ++pass)
        more = m_app->update_app_step(nullptr);
    EXPECT_TRUE(m_app->m_shutdown);
    EXPECT_FALSE(more);
}

TEST_F(MainLoopTest, NothingDrawnIsPresentedOnlyOnceASecondOrWhenForced) {
    m_app->m_last_present_time = win::timeGetTime();
    EXPECT_FALSE(m_app->Lumo::LumoAppBase::draw_dirty());
    EXPECT_TRUE(m_app->m_last_draw_skipped);
    m_app->m_force_draw = true;
    EXPECT_TRUE(m_app->Lumo::LumoAppBase::draw_dirty());
    EXPECT_FALSE(m_app->m_force_draw);
    win::headless::advance_virtual_time_ms(999);
    EXPECT_FALSE(m_app->Lumo::LumoAppBase::draw_dirty());
    win::headless::advance_virtual_time_ms(2);
    EXPECT_TRUE(m_app->Lumo::LumoAppBase::draw_dirty());
    EXPECT_EQ(m_app->m_presents.size(), 2u);
    EXPECT_EQ(m_app->m_draw_count, 2);

    // While the loading thread runs, presents keep at least 50 ms apart.
    m_app->m_loading_thread_started = true;
    m_app->m_presents.clear();
    for (int ms = 0; ms < 500; ++ms) {
        m_app->m_force_draw = true;
        m_app->Lumo::LumoAppBase::draw_dirty();
        win::headless::advance_virtual_time_ms(1);
    }
    ASSERT_GE(m_app->m_presents.size(), 9u);
    for (std::size_t i = 1; i < m_app->m_presents.size(); ++i)
        EXPECT_GE(m_app->m_presents[i] - m_app->m_presents[i - 1], 50u);
    m_app->m_loading_thread_completed = true;
}

TEST_F(MainLoopTest, RunStatisticsGoToTheDebugger) {
    for (bool measured : {false, true}) {
        SCOPED_TRACE(measured);
        std::string output;
        auto previous = win::set_debug_output_sink([&](std::string_view text) { output += text; });
        win::override_debugger_present(1);
        LoopApp app;
        app.m_stop_after = 5;
        if (measured) {
            app.m_draw_time = 30;
            app.m_screen_blt_time = 20;
            app.m_draw_count = 6; // plus whatever the loop presents
        }
        app.reset_timing();
        app.start();
        win::override_debugger_present(-1);
        win::set_debug_output_sink(std::move(previous));
        std::string expected_tail =
            "Update Count  = 5\r\nDraw Count    = " + std::to_string(app.m_draw_count) +
            "\r\nDraw Time     = " + std::to_string(app.m_draw_time) +
            "\r\nScreen Blt    = " + std::to_string(app.m_screen_blt_time) + "\r\n";
        if (measured)
            expected_tail += "Avg FPS       = " +
                             std::to_string(app.m_draw_count * 1000 /
                                            (app.m_draw_time + app.m_screen_blt_time)) +
                             "\r\n";
        EXPECT_NE(output.find("Seconds       = "), std::string::npos) << output;
        EXPECT_NE(output.find("Sleep Count   = 0\r\n" + expected_tail), std::string::npos)
            << output;
        EXPECT_EQ(output.find("Avg FPS") != std::string::npos, measured);
    }
}

// The idle suspension may begin while the loading has not completed. An update it refuses is no
// update: the loop still goes back to its messages, which move the clock on, and to its draws,
// whose idle watch ends the suspension once input is recent again.
TEST_F(MainLoopTest, AnIdleSuspensionBeforeTheLoadingCompletedStillReachesTheIdleWatch) {
    win::set_screen_saver_state({true, 1'000'000, false});   // the last input is recent enough
    m_app->m_loading_thread_started = true;                  // and never completed
    Lumo::loop_state().last_idle_watch = win::timeGetTime(); // the next watch a second away
    Lumo::loop_state().idle_suspended = true;
    m_app->reset_timing();
    // Counted in steps: a loop that never takes its messages again never moves the clock either.
    int step = 0;
    while (step < 20000 && Lumo::loop_state().idle_suspended) {
        m_app->update_app_step(nullptr);
        ++step;
    }
    EXPECT_FALSE(Lumo::loop_state().idle_suspended) << step << " steps";
    EXPECT_FALSE(m_app->m_draws.empty());
    EXPECT_EQ(m_app->m_update_count, 0);
    m_app->m_loading_thread_completed = true; // nothing for the destructor to wait for
    win::set_screen_saver_state({});
}

// Waiting for the loading thread is a wait of the main thread: on the headless backend its clock
// moves on, so a worker that waits for time to pass finishes.
TEST_F(MainLoopTest, TheHeadlessClockMovesWhileTheMainThreadWaitsForTheLoadingThread) {
    const win::ULONGLONG start = win::headless::virtual_time_ns();
    m_app->m_loading_thread_started = true;
    std::thread loader([&] {
        // A second of virtual time; a clock that stood still would leave this to the real limit.
        win::headless::wait_virtual_time(start + 1'000'000'000ull, 30'000'000'000ull);
        m_app->m_loading_thread_completed = true;
    });
    m_app->wait_for_loading_thread();
    loader.join();
    EXPECT_GE(win::headless::virtual_time_ns() - start, 1'000'000'000ull);
}

} // namespace

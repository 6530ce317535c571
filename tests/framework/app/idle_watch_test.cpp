// The idle watch against a scripted system screen saver, the product version of files through
// the version library, and the text a crash report tells of the running program.
#include "framework/app/app_fixture.h"

#include "framework/app/loop_state.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/core/module.h"
#include "platform/core/version_info.h"
#include "platform/sys/clock.h"
#include "platform/win32/input/InputRecord.h"
#include "platform/win32/screen_saver.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives idle_watch with hand-picked times. The watch's state and the suspended flag live in the
// global loop state, not in the application, so they are reset both before and after each test.
class IdleWatchTest : public lumo_test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        reset_watch();
    }
    // The widget belongs to the fixture and outlives the application, so it leaves the widget
    // manager while that manager still exists. The saver state, modules and input state are shared
    // by the whole process and are put back for the next test.
    void TearDown() override {
        if (m_app)
            m_app->m_widget_manager->remove_widget(&m_widget);
        m_app.reset();
        win::set_screen_saver_state({});
        win::restore_modules();
        win::input::reset_input_state();
        reset_watch();
        AppTest::TearDown();
    }
    // A last_query left over from an earlier test would delay the next look at the saver settings,
    // and a flag left set would make a test begin suspended.
    static void reset_watch() {
        Lumo::loop_state().idle_watch = {};
        Lumo::loop_state().idle_suspended = false;
    }
    // An application that sees no system input time: the test sets the last input itself.
    void make_app(bool with_last_input = false) {
        // The entry is taken away before the application is constructed. With it in place, the
        // watch would overwrite the m_last_input_time values that the tests set.
        if (!with_last_input)
            win::remove_module_symbol("user32.dll", "GetLastInputInfo");
        m_app = std::make_unique<Lumo::LumoAppBase>();
        m_app->m_widget_manager->add_widget(&m_widget);
        // Cleared after the widget is added, so that a dirty flag seen later can only come from
        // the watch resuming the loop.
        m_widget.m_dirty = false;
    }
    bool suspended() const { return Lumo::loop_state().idle_suspended; }

    std::unique_ptr<Lumo::LumoAppBase> m_app;
    Lumo::Widget m_widget;
    const std::uint32_t m_start = 50000; // past the first query's 10 s
};

TEST_F(IdleWatchTest, WithTheScreenSaverOffTheLoopIsNeverSuspended) {
    make_app();
    m_app->m_last_input_time = m_start;
    // Zero, one minute and one hour without input: with no active saver there is no limit to
    // exceed, however long the wait.
    for (std::uint32_t later : {0u, 60000u, 3600000u}) {
        m_app->idle_watch(m_start + later);
        EXPECT_FALSE(suspended()) << later;
    }
}

TEST_F(IdleWatchTest, InputFreeTimeAboveTheLimitSuspendsAndTheNextInputResumesAndRedraws) {
    win::set_screen_saver_state({true, 60, false});
    make_app();
    m_app->m_last_input_time = m_start;
    m_app->idle_watch(m_start);
    m_app->idle_watch(m_start + 58000); // the limit is 58 s: not above it yet
    EXPECT_FALSE(suspended());
    // A timeout of 60 s less 2 s gives 58000 ms, and the comparison is strict: 58000 does not
    // suspend, 58001 does.
    m_app->idle_watch(m_start + 58001);
    EXPECT_TRUE(suspended());
    EXPECT_FALSE(m_widget.m_dirty);

    // While the system's screen saver shows, input does not wake the program.
    win::set_screen_saver_state({true, 60, true});
    m_app->m_last_input_time = m_start + 59000;
    // The input is only 500 ms old, so the time limit alone would resume the loop; the showing
    // saver holds it back. That state must be noticed outside the ten-second query, since the last
    // one ran at 58000, only 1500 ms earlier.
    m_app->idle_watch(m_start + 59500);
    EXPECT_TRUE(suspended());

    win::set_screen_saver_state({true, 60, false});
    // The input is now 600 ms old and the saver is no longer showing, so the loop resumes and the
    // widget is marked for redrawing.
    m_app->idle_watch(m_start + 59600);
    EXPECT_FALSE(suspended());
    EXPECT_TRUE(m_widget.m_dirty);
}

TEST_F(IdleWatchTest, TheLimitIsTheTimeoutLessTwoSecondsAtLeastOneAndAskedAgainAfterTenSeconds) {
    // Two seconds less two would be a limit of 0, which is raised to 1 s. So 1000 ms without input
    // does not suspend and 1001 ms does.
    win::set_screen_saver_state({true, 2, false});
    make_app();
    m_app->m_last_input_time = m_start;
    m_app->idle_watch(m_start + 1000);
    EXPECT_FALSE(suspended());
    m_app->idle_watch(m_start + 1001);
    EXPECT_TRUE(suspended());

    // A longer timeout is seen only at the next query, more than 10 s after this one.
    win::set_screen_saver_state({true, 600, false});
    m_app->m_last_input_time = m_start + 1001;
    // The first query was at 1000, so the old limit of 1 s still holds here. Input at 1001 is 499
    // ms old and resumes the loop; at 2600 it is 1599 ms old and suspends it again.
    m_app->idle_watch(m_start + 1500);
    EXPECT_FALSE(suspended());
    m_app->idle_watch(m_start + 2600);
    EXPECT_TRUE(suspended());
    m_app->idle_watch(m_start + 1000 + 10001); // re-queried: the limit is 598 s
    m_app->m_last_input_time = m_start + 11000;
    m_app->idle_watch(m_start + 11002);
    EXPECT_FALSE(suspended());
    // Exactly 598000 ms after the input at 11000, which is the new limit itself and so still not
    // above it.
    m_app->idle_watch(m_start + 11000 + 598000);
    EXPECT_FALSE(suspended());

    // The saver switched off clears a suspension at the next query.
    Lumo::loop_state().idle_suspended = true;
    win::set_screen_saver_state({false, 600, false});
    m_app->idle_watch(m_start + 700000);
    EXPECT_FALSE(suspended());
}

TEST_F(IdleWatchTest, NothingHappensInFullScreenOrScreenSaverMode) {
    win::set_screen_saver_state({true, 60, false});
    make_app();
    m_app->m_last_input_time = m_start;
    m_app->m_running_windowed = false;
    // 100 s without input is well over the 58 s limit, so only the full-screen mode keeps the loop
    // from being suspended.
    m_app->idle_watch(m_start + 100000);
    EXPECT_FALSE(suspended());
    m_app->m_running_windowed = true;
    m_app->m_screensaver_mode = true;
    m_app->idle_watch(m_start + 100000);
    EXPECT_FALSE(suspended());
    EXPECT_EQ(Lumo::loop_state().idle_watch.last_query, 0u); // the system was not asked
}

TEST_F(IdleWatchTest, TheSystemsLastInputTimeIsTakenAndClampedToNow) {
    win::set_screen_saver_state({true, 60, false});
    // The system's last input time stays available here, and the watch copies it into
    // m_last_input_time.
    make_app(true);
    win::input::InputRecord key;
    key.kind = win::input::InputKind::key_down;
    key.time = m_start - 5000;
    win::input::feed(nullptr, key);
    m_app->idle_watch(m_start);
    EXPECT_EQ(m_app->m_last_input_time, m_start - 5000);

    key.kind = win::input::InputKind::key_up;
    // This input lies 10 s after the time given to the watch. Unclamped, 80000 - 90000 in unsigned
    // 32-bit arithmetic would wrap to about 4.29 billion ms and suspend the loop at once; clamped,
    // the idle time is 0.
    key.time = m_start + 90000;
    win::input::feed(nullptr, key);
    m_app->idle_watch(m_start + 80000);
    EXPECT_EQ(m_app->m_last_input_time, m_start + 80000);
    EXPECT_FALSE(suspended());
}

TEST_F(IdleWatchTest, TheDrawingPassRunsItAtMostOnceASecond) {
    win::set_screen_saver_state({true, 60, false});
    make_app(true);
    // Each run takes the system's last input time; 0 in between shows whether it ran.
    auto ran_after = [&](std::uint32_t wait) {
        win::Sleep(wait);
        m_app->m_last_input_time = 0;
        m_app->draw_dirty();
        return m_app->m_last_input_time != 0;
    };
    // The result is ignored: this call only makes the watch run, so that the waits below are
    // counted from a known moment.
    ran_after(1001);
    EXPECT_FALSE(ran_after(500));
    EXPECT_FALSE(ran_after(500)); // 1000 ms since the last run: not more than a second yet
    // 500 + 500 + 1 makes 1001 ms since the last run, the first value above a second. That run
    // starts the count again, so the call after it, with no wait, does not run the watch.
    EXPECT_TRUE(ran_after(1));
    EXPECT_FALSE(ran_after(0));
}

// --- Product versions.

class ProductVersionTest : public lumo_test::AppTest {
protected:
    // The version source and the module table belong to the process, so a test that replaced them
    // must not leave them to the next.
    void TearDown() override {
        win::set_version_source({});
        win::restore_modules();
        AppTest::TearDown();
    }
};

TEST_F(ProductVersionTest, TheProgramsOwnVersionIsTheBuildsAndOtherFilesHaveNone) {
    Lumo::LumoAppBase app;
    EXPECT_EQ(app.m_product_version, win::program_product_version());
    EXPECT_EQ(app.get_product_version("C:\\Windows\\system32\\ddraw.dll"), "");
}

TEST_F(ProductVersionTest, TheUnicodeTableIsAskedFirstThenTheWesternOne) {
    struct Row {
        win::VersionValues values;
        const char* expected;
    };
    // The eight digits are a language and a code page: 0409 is US English, 04B0 Unicode and 04E4
    // Windows Western. With both tables present the Unicode one wins. The third row has only a
    // German table, which is not searched, and the last row has version data without any values.
    const Row rows[] = {
        {{{"\\StringFileInfo\\040904B0\\ProductVersion", "1.2"},
          {"\\StringFileInfo\\040904E4\\ProductVersion", "3.4"}},
         "1.2"},
        {{{"\\StringFileInfo\\040904E4\\ProductVersion", "3.4"}}, "3.4"},
        {{{"\\StringFileInfo\\040704B0\\ProductVersion", "5.6"}}, ""},
        {{}, ""},
    };
    Lumo::LumoAppBase app;
    for (const Row& row : rows) {
        // The source refers to this pass's row, so it is replaced on each pass. For any path but
        // x.dll it reports no version data.
        win::set_version_source([&](const std::string& path) -> std::optional<win::VersionValues> {
            if (path == "x.dll")
                return row.values;
            return std::nullopt;
        });
        EXPECT_EQ(app.get_product_version("x.dll"), row.expected);
    }
}

TEST_F(ProductVersionTest, WithoutTheLibraryOrOneOfItsEntriesTheVersionIsEmpty) {
    win::set_version_source([](const std::string&) -> std::optional<win::VersionValues> {
        return win::VersionValues{{"\\StringFileInfo\\040904B0\\ProductVersion", "1.2"}};
    });
    // The source still offers 1.2 for every file, so an empty result can only come from the
    // missing library. Even the program's own version, read during construction, is then empty.
    win::remove_module("version.dll");
    {
        Lumo::LumoAppBase app;
        EXPECT_EQ(app.m_product_version, "");
        EXPECT_EQ(app.get_product_version("x.dll"), "");
    }
    win::restore_modules();
    // The library is back but lacks one function. The lookup must give up as a whole, not call an
    // entry that was not found.
    win::remove_module_symbol("version.dll", "VerQueryValueA");
    Lumo::LumoAppBase app;
    EXPECT_EQ(app.get_product_version("x.dll"), "");
}

// --- Crash information.

TEST_F(ProductVersionTest, TheCrashInformationCountsHoursPastADay) {
    Lumo::LumoAppBase app;
    app.m_product_name = "Hidden Rooms";
    app.m_product_version = "1.2.3";
    app.m_main_thread_id = 0x1a2b;
    // 26 x 3600 + 7 is 93607 s, expected as 26:00:07: the hours run on past 24 and do not turn
    // into days.
    app.m_time_loaded = win::GetTickCount() - (26u * 3600 + 7) * 1000;
    EXPECT_EQ(app.get_crash_info(),
              "Product: Hidden Rooms\r\nVersion: 1.2.3\r\nTime Loaded: 26:00:07\r\n"
              "Fullscreen: No\r\nPrimary ThreadId: 1A2B\r\n");
    app.m_windowed = false;
    EXPECT_NE(app.get_crash_info().find("\r\nFullscreen: Yes\r\n"), std::string::npos);
    // The base class adds nothing of its own: the extra text is empty and the report's fields come
    // back as they were passed in.
    EXPECT_EQ(app.get_crash_extra_info(), "");
    std::map<std::string, std::string> fields{{"a", "b"}};
    app.add_crash_report_fields(fields);
    EXPECT_EQ(fields, (std::map<std::string, std::string>{{"a", "b"}}));
}

} // namespace

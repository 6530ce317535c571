// The application's cursor: the number → cursor table as the layer records it, image cursors,
// the override cursor, the arrow outside; the cursor thread's passes on the virtual clock and its
// start and end; the loading thread; the two made cursors and the main window's icon.
#include "framework/app/display_app_fixture.h"

#include "framework/display/directdraw/CursorDrawer.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/services/resources/ResourceManager.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/debug.h"
#include "platform/sys/clock.h"
#include "platform/sys/thread.h"
#include "platform/testing/PresentRecorder.h"
#include "platform/win32/cursor.h"
#include "platform/win32/cursor_object.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window.h"
#include "platform/win32/window_geometry.h"
#include "support/thread_wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using lumo_test::DisplayAppTest;
using Log = std::vector<std::string>;

// Taking the log also empties it, so a call returns what was recorded since the one before. Called
// for that effect alone, it drops lines a test does not want to see.
Log cursor_log() {
    return static_cast<win::HeadlessBackend&>(win::headless_backend()).take_cursor_log();
}

// The last cursor the layer was told to show.
std::string shown_cursor() {
    // The name begins after the seven characters of "cursor ". As the log is used up, a second
    // call without a change in between gives "(nothing shown)".
    std::string last = "(nothing shown)";
    for (const std::string& line : cursor_log())
        if (line.rfind("cursor ", 0) == 0)
            last = line.substr(7);
    return last;
}

class CursorTest : public DisplayAppTest {
protected:
    void SetUp() override {
        DisplayAppTest::SetUp();
        m_app = std::make_unique<Lumo::LumoAppBase>();
        m_app->init();
        ASSERT_NE(m_app->m_display, nullptr);
        // The pointer counts as inside the window from here on. Otherwise the arrow would be shown
        // and no image drawn, whatever number is set.
        m_app->m_mouse_in = true;
        m_image = new Lumo::MemoryImage();
        m_image->Create(4, 4);
        // Drops what the start-up logged, so that a test sees its own changes first.
        cursor_log();
    }
    void TearDown() override {
        // The table of cursor images may still refer to the image deleted next, so its handles are
        // emptied first. The image then goes before the application, whose set of memory images it
        // has to leave. A test may have destroyed the application already, hence the check.
        if (m_app)
            m_app->m_cursor_images.fill(Lumo::SharedImageHandle());
        delete m_image;
        m_app.reset();
        cursor_log();
        DisplayAppTest::TearDown();
    }
    // The image the display now draws as the cursor; null for none.
    Lumo::Image* drawn_image() const {
        // The cast gives null both when there is no drawer and when the drawer is of another kind,
        // so either case reads as no image.
        auto* drawer =
            dynamic_cast<Lumo::CursorImageDrawer*>(m_app->m_display->get_cursor_drawer().get());
        return drawer ? drawer->m_image : nullptr;
    }
    std::string name_of(win::HCURSOR cursor) const { return win::detail::cursor_name(cursor); }

    std::unique_ptr<Lumo::LumoAppBase> m_app;
    Lumo::MemoryImage* m_image = nullptr; // a cursor image, deleted before the application
};

TEST_F(CursorTest, EachNumberShowsItsSystemCursorAndNoImage) {
    namespace number = Lumo::cursor_number;
    // The two hands made by the application have no system name and are compared by the name the
    // layer gives their handles. The last two rows, 13 and -1, are numbers without a cursor of
    // their own and fall back to the arrow.
    const struct {
        int number;
        std::string cursor;
    } table[] = {
        {number::arrow, "IDC_ARROW"},
        {number::hand, name_of(m_app->m_hand_cursor)},
        {number::dragging, name_of(m_app->m_dragging_cursor)},
        {number::text, "IDC_IBEAM"},
        {number::system_hand, "IDC_HAND"},
        {number::size_all, "IDC_SIZEALL"},
        {number::size_nesw, "IDC_SIZENESW"},
        {number::size_ns, "IDC_SIZENS"},
        {number::size_nwse, "IDC_SIZENWSE"},
        {number::size_we, "IDC_SIZEWE"},
        {number::wait, "IDC_WAIT"},
        {number::none, "none"},
        {number::always_image, "none"},
        {13, "IDC_ARROW"},
        {-1, "IDC_ARROW"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.number);
        // Cleared in each round, so that the mark checked below must come from this change of
        // cursor.
        m_app->m_force_draw = false;
        m_app->set_cursor(row.number);
        EXPECT_EQ(m_app->get_cursor(), row.number);
        EXPECT_EQ(shown_cursor(), row.cursor);
        EXPECT_EQ(drawn_image(), nullptr);
        EXPECT_TRUE(m_app->m_force_draw); // the display reports each new drawer as a change
    }
}

TEST_F(CursorTest, ImageCursorsApplyWhenOnForTwelveAndDuringPlayback) {
    namespace number = Lumo::cursor_number;
    win::HCURSOR override_cursor = win::LoadCursorW(nullptr, win::IDC_WAIT);
    // The rows give the order of choice. An image is drawn if the number has one and image cursors
    // are on, or the number is twelve, or a demo plays. Failing that, the override cursor is
    // shown, and failing that the number's own system cursor. When an image is drawn the system
    // cursor is hidden, except in playback, where the real pointer stays visible beside it.
    const struct {
        const char* what;
        int number;
        bool custom, playing, imaged, overridden;
        const char* cursor;
        bool image_drawn;
    } cases[] = {
        {"no image", number::text, true, false, false, false, "IDC_IBEAM", false},
        {"image cursors off", number::text, false, false, true, false, "IDC_IBEAM", false},
        {"image cursors on", number::text, true, false, true, false, "none", true},
        {"twelve with image cursors off", number::always_image, false, false, true, false, "none",
         true},
        {"playback", number::text, false, true, true, false, "IDC_ARROW", true},
        {"override", number::text, false, false, false, true, "IDC_WAIT", false},
        {"override under an image", number::text, true, false, true, true, "none", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_app->m_custom_cursors = c.custom;
        m_app->m_playing_demo = c.playing;
        m_app->m_override_cursor = c.overridden ? override_cursor : nullptr;
        // The slot is filled or emptied before set_cursor, which chooses from the table as it is
        // at that moment.
        m_app->m_cursor_images[c.number] = c.imaged ? m_image : nullptr;
        m_app->set_cursor(c.number);
        EXPECT_EQ(shown_cursor(), c.cursor);
        EXPECT_EQ(drawn_image(), c.image_drawn ? m_image : nullptr);
        m_app->m_cursor_images[c.number] = static_cast<Lumo::MemoryImage*>(nullptr);
    }
    m_app->m_playing_demo = false;
}

TEST_F(CursorTest, DuringPlaybackTheRealPointerIsAHandInsideAndAnArrowOutside) {
    m_app->m_playing_demo = true;
    // No number is set in this test, so the slot of number 0, the one in force after the start, is
    // used.
    m_app->m_cursor_images[0] = m_image;
    win::POINT origin{0, 0};
    win::ClientToScreen(m_app->m_hwnd, &origin);
    // Offsets from the left edge of a client area 640 wide: 639 is the last column inside and 640
    // the first outside. The image is drawn in all four cases, as it does not depend on where the
    // real pointer is.
    for (const auto& [dx, cursor] : {std::pair{10, "IDC_HAND"}, std::pair{-10, "IDC_ARROW"},
                                     std::pair{639, "IDC_HAND"}, std::pair{640, "IDC_ARROW"}}) {
        SCOPED_TRACE(dx);
        win::SetCursorPos(origin.x + dx, origin.y + 10);
        m_app->update_cursor();
        EXPECT_EQ(shown_cursor(), cursor);
        EXPECT_EQ(drawn_image(), m_image);
    }
    m_app->m_cursor_images[0] = static_cast<Lumo::MemoryImage*>(nullptr);
    m_app->m_playing_demo = false;
}

TEST_F(CursorTest, OutsideOrAfterAFatalErrorTheArrowAndNoImage) {
    m_app->m_custom_cursors = true;
    m_app->m_cursor_images[Lumo::cursor_number::always_image] = m_image;
    m_app->set_cursor(Lumo::cursor_number::always_image);
    ASSERT_EQ(drawn_image(), m_image);
    // One cause at a time: the first round has the pointer outside and no error, the second has it
    // inside with the fatal error set. Each must be enough to take the image away, even for the
    // number that shows its image with image cursors off.
    for (bool fatal : {false, true}) {
        SCOPED_TRACE(fatal);
        m_app->m_mouse_in = fatal;
        m_app->m_fatal_error = fatal;
        m_app->m_force_draw = false;
        m_app->update_cursor();
        EXPECT_EQ(shown_cursor(), "IDC_ARROW");
        EXPECT_EQ(drawn_image(), nullptr);
        EXPECT_TRUE(m_app->m_force_draw);
    }
    m_app->m_fatal_error = false;
    m_app->m_cursor_images[Lumo::cursor_number::always_image] =
        static_cast<Lumo::MemoryImage*>(nullptr);
}

TEST_F(CursorTest, SetCustomCursorsStoresAndUpdates) {
    m_app->m_cursor_images[Lumo::cursor_number::text] = m_image;
    m_app->set_cursor(Lumo::cursor_number::text);
    EXPECT_EQ(shown_cursor(), "IDC_IBEAM");
    // The switch chooses the cursor anew by itself: the shown cursor changes although set_cursor
    // is not called again.
    m_app->set_custom_cursors(true);
    EXPECT_TRUE(m_app->m_custom_cursors);
    EXPECT_EQ(shown_cursor(), "none");
    EXPECT_EQ(drawn_image(), m_image);
    m_app->set_custom_cursors(false);
    EXPECT_EQ(shown_cursor(), "IDC_IBEAM");
    m_app->m_cursor_images[Lumo::cursor_number::text] = static_cast<Lumo::MemoryImage*>(nullptr);
}

TEST_F(CursorTest, InitMakesTheTwoHandsAndTheIconAndTheApplicationDestroysThem) {
    for (auto [cursor, hot_x, hot_y] :
         {std::tuple{m_app->m_hand_cursor, 11, 4}, std::tuple{m_app->m_dragging_cursor, 15, 10}}) {
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cursor->width, 32);
        EXPECT_EQ(cursor->height, 32);
        EXPECT_EQ(cursor->hot_x, hot_x);
        EXPECT_EQ(cursor->hot_y, hot_y);
        // One bit per pixel: 32 rows of 4 bytes make 128.
        EXPECT_EQ(cursor->and_plane.size(), 128u);
        // The hot spot lies on the shape's black outline.
        const int at = hot_y * 4 + hot_x / 8;
        // The leftmost pixel of a byte is its highest bit. The hand's hot spot (11, 4) is in byte
        // 4 * 4 + 1 = 17 under mask 0x10, the dragging hand's (15, 10) in byte 41 under mask 0x01.
        // A pixel whose bit is 0 in both planes is drawn black.
        const int bit = 0x80 >> (hot_x % 8);
        EXPECT_EQ(cursor->and_plane[at] & bit, 0);
        EXPECT_EQ(cursor->xor_plane[at] & bit, 0);
    }
    win::WNDCLASSEXW main_class;
    ASSERT_TRUE(win::GetClassInfoExW(nullptr, L"MainWindow", &main_class));
    EXPECT_EQ(main_class.hIcon, win::LoadIconW(nullptr, L"IDI_MAIN_ICON"));
    // The names are taken while the handles are still good; after the reset they are needed to
    // find the "forget" lines.
    const std::string hand = name_of(m_app->m_hand_cursor);
    const std::string dragging = name_of(m_app->m_dragging_cursor);
    // The image has to go before the application here too. Setting the pointer to null keeps
    // TearDown from deleting it a second time.
    delete m_image;
    m_image = nullptr;
    m_app.reset();
    const Log log = cursor_log();
    EXPECT_NE(std::find(log.begin(), log.end(), "forget " + hand), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "forget " + dragging), log.end());
}

// --- The cursor thread's passes, on the virtual clock.

class CursorThreadTest : public CursorTest {
protected:
    void SetUp() override {
        CursorTest::SetUp();
        m_display = m_app->m_display;
        // The display's time per frame plus 5 ms: the lateness a pass must exceed before it moves
        // the cursor itself.
        m_period = m_display->m_millis_per_frame + 5;
        win::ClientToScreen(m_app->m_hwnd, &m_origin);
    }
    // The real pointer at a client position.
    void point_at(int x, int y) { win::SetCursorPos(m_origin.x + x, m_origin.y + y); }
    // Virtual time so that `elapsed` ms have passed since the next allowed present.
    void since_next_draw(int elapsed) {
        // The difference is taken in unsigned numbers, so even if it wraps below 0, the current
        // tick minus this time still gives the elapsed value.
        m_app->m_next_draw_time = win::GetTickCount() - static_cast<std::uint32_t>(elapsed);
    }

    Lumo::DDInterface* m_display = nullptr;
    std::uint32_t m_period = 0;
    win::POINT m_origin{0, 0};
};

TEST_F(CursorThreadTest, TheCursorMovesOnlyWhenMovedAndLateEnoughElseWaitsForThePresent) {
    // Kept across the passes below, as it remembers the position handled last; with a new one each
    // time, the unmoved pointer could not be recognised.
    Lumo::LumoAppBase::CursorTrack track;
    const int period = static_cast<int>(m_period);
    // The limit itself is not late enough. At exactly one period the display is asked for 20 but
    // the drawn cursor stays at 10, left to the next present; one millisecond more and the pass
    // draws it at 30. The last row is late enough too, but the pointer has not moved.
    const struct {
        const char* what;
        int x, y, elapsed;
        int asked_x, drawn_x; // where the display is asked to and has drawn the cursor after
    } passes[] = {
        {"first position, late", 10, 10, period + 1, 10, 10},
        {"moved, just in time", 20, 10, period, 20, 10},
        {"moved, late", 30, 10, period + 1, 30, 30},
        {"not moved", 30, 10, period + 50, 30, 30},
    };
    for (const auto& pass : passes) {
        SCOPED_TRACE(pass.what);
        point_at(pass.x, pass.y);
        since_next_draw(pass.elapsed);
        m_app->cursor_thread_pass(track);
        EXPECT_EQ(m_display->m_cursor_x, pass.asked_x);
        EXPECT_EQ(m_display->m_cursor_drawn_x, pass.drawn_x);
    }
    // An unmoved pointer leaves the display alone.
    m_display->m_cursor_x = 99;
    m_app->cursor_thread_pass(track);
    EXPECT_EQ(m_display->m_cursor_x, 99);
}

TEST_F(CursorThreadTest, PositionsAreMappedToTheGameAndPlaybackUsesTheDemos) {
    Lumo::LumoAppBase::CursorTrack track;
    // The window's 320 by 240 stands for a game of 640 by 480, so positions double: the pointer at
    // (50, 20) is drawn at (100, 40).
    m_app->m_widget_manager->set_mouse_rects(Lumo::Rect(0, 0, 640, 480),
                                             Lumo::Rect(0, 0, 320, 240));
    point_at(50, 20);
    since_next_draw(static_cast<int>(m_period) + 1);
    m_app->cursor_thread_pass(track);
    EXPECT_EQ(m_display->m_cursor_drawn_x, 100);
    EXPECT_EQ(m_display->m_cursor_drawn_y, 40);
    m_app->m_playing_demo = true;
    // The demo's point is already in the game's coordinates. It is drawn at (7, 8) as it is,
    // without the doubling used for the real pointer, which has not moved.
    m_app->m_demo_last_x = 7;
    m_app->m_demo_last_y = 8;
    m_app->cursor_thread_pass(track);
    EXPECT_EQ(m_display->m_cursor_drawn_x, 7);
    EXPECT_EQ(m_display->m_cursor_drawn_y, 8);
    m_app->m_playing_demo = false;
}

TEST_F(CursorThreadTest, OnceAFramePresentedTheDisplaysDrawnPointIsTheOneComparedWith) {
    // The track claims that (1, 1) was sent last, while the display has drawn the cursor at (40,
    // 30), where the pointer is. Compared with the track the pointer would seem to have moved;
    // compared with the drawn point it has not.
    Lumo::LumoAppBase::CursorTrack track;
    track.x = 1; // what the thread sent last
    track.y = 1;
    track.sent = true;
    m_app->m_frame_presented = true;
    {
        // The drawn point is shared between the cursor thread and the presenting one, so it is
        // changed under the display's lock.
        Lumo::CriticalSectionLock guard(m_display->m_lock);
        m_display->m_cursor_drawn_x = 40; // the present drew it where the pointer is
        m_display->m_cursor_drawn_y = 30;
    }
    // A marker that a pass asking for a move would overwrite with the pointer's position.
    m_display->m_cursor_x = 99;
    point_at(40, 30);
    since_next_draw(static_cast<int>(m_period) + 1);
    m_app->cursor_thread_pass(track);
    EXPECT_EQ(m_display->m_cursor_x, 99); // nothing asked: it is already there
    EXPECT_EQ(track.x, 40);
}

TEST_F(CursorThreadTest, StartsOnceAndEndsAtShutdownClearingItsFlag) {
    m_app->start_cursor_thread();
    ASSERT_TRUE(m_app->m_cursor_thread_running);
    const win::HANDLE thread = m_app->m_cursor_thread;
    ASSERT_NE(thread, nullptr);
    // A second start while the thread runs must keep the same handle and not make another thread.
    m_app->start_cursor_thread();
    EXPECT_EQ(m_app->m_cursor_thread, thread);
    // Starting the cursor thread raises the priority of the thread that called it. This is the
    // test's own thread, so the normal priority is restored at the end for later tests.
    EXPECT_EQ(win::GetThreadPriority(win::GetCurrentThread()), win::THREAD_PRIORITY_ABOVE_NORMAL);
    m_app->shutdown();
    EXPECT_FALSE(m_app->m_cursor_thread_running);
    EXPECT_EQ(m_app->m_cursor_thread, nullptr);
    win::SetThreadPriority(win::GetCurrentThread(), win::THREAD_PRIORITY_NORMAL);
}

// --- The cursor thread on the 2D path: it draws the cursor on the primary, and the main thread
// presents what it drew.

class Cursor2DTest : public DisplayAppTest {
protected:
    void SetUp() override {
        DisplayAppTest::SetUp();
        // In place before the application exists, so that presents made during its start are
        // recorded too; the test counts from there.
        m_recorder = std::make_unique<win::testing::PresentRecorder>();
        m_app = std::make_unique<Lumo::LumoAppBase>();
        // Has to be set before init, which makes the display: the 2D path is chosen then.
        m_app->m_want_3d = false;
        m_app->init();
        ASSERT_NE(m_app->m_display, nullptr);
        ASSERT_FALSE(m_app->m_display->m_is_3d);
        m_app->m_mouse_in = true;
        m_image = new Lumo::MemoryImage();
        // 8 by 8 pixels of opaque red, a colour that is easy to find again in the presented
        // picture.
        const std::vector<std::uint32_t> red(64, 0xFFFF0000u);
        m_image->set_bits(red.data(), 8, 8, true);
    }
    void TearDown() override {
        if (m_app)
            m_app->m_cursor_images.fill(Lumo::SharedImageHandle());
        delete m_image;
        m_app.reset();
        m_recorder.reset();
        DisplayAppTest::TearDown();
    }

    std::unique_ptr<win::testing::PresentRecorder> m_recorder; // installed first, gone last
    std::unique_ptr<Lumo::LumoAppBase> m_app;
    Lumo::MemoryImage* m_image = nullptr;
};

TEST_F(Cursor2DTest, TheCursorThreadNeverPresentsTheMainThreadsNextLookShowsItsCursor) {
    m_app->m_cursor_images[0] = m_image;
    m_app->set_custom_cursors(true);
    win::POINT origin{0, 0};
    win::ClientToScreen(m_app->m_hwnd, &origin);
    win::SetCursorPos(origin.x + 200, origin.y + 150);
    m_app->m_next_draw_time = win::GetTickCount() - 1000; // long past: the cursor moves at once
    // The start may already have presented, so later counts are compared with this one.
    const std::size_t before = m_recorder->threads().size();
    // The pass runs on a thread of its own, so that a present made by it would carry a foreign
    // thread id. It is joined before the results are read.
    std::thread cursor([&] {
        Lumo::LumoAppBase::CursorTrack track;
        m_app->cursor_thread_pass(track);
    });
    cursor.join();
    EXPECT_EQ(m_app->m_display->m_cursor_drawn_x, 200); // drawn on the primary
    EXPECT_EQ(m_recorder->threads().size(), before);
    win::MSG msg;
    // A look at the queue is enough to make the main thread present what the cursor thread drew.
    // The message, if there is one, stays in the queue.
    win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_NOREMOVE);
    const std::vector<std::thread::id> presents = m_recorder->threads();
    for (const std::thread::id& thread : presents)
        EXPECT_EQ(thread, std::this_thread::get_id());
    // Exactly one new present, made by the main thread. The mask leaves out the alpha byte when
    // the pixel under the pointer is compared with red.
    ASSERT_EQ(presents.size(), before + 1);
    EXPECT_EQ(m_recorder->pixel(200, 150) & 0xFFFFFFu, 0xFF0000u);
}

// --- The loading thread.

class LoadingApp : public Lumo::LumoAppBase {
public:
    // Runs on the loading thread while the test may read the count, hence the atomic. It also
    // shows that the second start below does not load again.
    void load_in_thread() override { ++m_loads; }
    std::atomic<int> m_loads{0};
};

using LoadingThreadTest = lumo_test::AppTest;

TEST_F(LoadingThreadTest, TheLoadingThreadReportsItsTimeAndTryUpdateRestoresThePriority) {
    std::string output;
    auto previous = win::set_debug_output_sink([&](std::string_view text) { output += text; });
    // Makes the program believe a debugger is attached for the length of the test; -1 ends that
    // again further down.
    win::override_debugger_present(1);
    {
        LoadingApp app;
        // Moves the noted time back by 1000 ms. As the virtual clock stands still during the load,
        // the report must then say exactly 1000.
        app.m_time_loaded -= 1000; // loaded a second before
        app.start_loading_thread();
        app.start_loading_thread();
        EXPECT_TRUE(app.m_loading_thread_started);
        EXPECT_TRUE(app.m_loading_priority_boost);
        EXPECT_EQ(win::GetThreadPriority(win::GetCurrentThread()),
                  win::THREAD_PRIORITY_ABOVE_NORMAL);
        // Waited for without the main thread's waits, so that the virtual clock stands still.
        ASSERT_TRUE(lumo_test::wait_until([&] { return bool(app.m_loading_thread_completed); }))
            << "the loading thread";
        app.wait_for_loading_thread();
        EXPECT_EQ(app.m_loads, 1);
        EXPECT_EQ(app.m_loading_thread, nullptr);
        // The end of the loading thread does not yet make the application loaded. That step
        // belongs to try_update on the main thread, which also takes back the raised priority.
        EXPECT_FALSE(app.m_loaded);
        app.try_update();
        EXPECT_TRUE(app.m_loaded);
        EXPECT_FALSE(app.m_loading_priority_boost);
        EXPECT_EQ(win::GetThreadPriority(win::GetCurrentThread()), win::THREAD_PRIORITY_NORMAL);
    }
    win::override_debugger_present(-1);
    win::set_debug_output_sink(std::move(previous));
    EXPECT_NE(output.find("Resource Loading Time: 1000\r\n"), std::string::npos) << output;
}

} // namespace

namespace {

// A resource manager that notes, as it goes, whether the application's loading thread had
// completed.
class WatchedResources : public Lumo::ResourceManager {
public:
    WatchedResources(Lumo::LumoAppBase* app, int* completed_when_gone)
        : Lumo::ResourceManager(app), m_app(app), m_completed_when_gone(completed_when_gone) {}
    // Writes through a pointer to the test's variable, as neither the manager nor the application
    // is left to be asked afterwards. The application must still be readable here, since its flag
    // is what gets noted.
    ~WatchedResources() override { *m_completed_when_gone = m_app->m_loading_thread_completed; }

private:
    Lumo::LumoAppBase* m_app;
    int* m_completed_when_gone;
};

// Global and not members: the loading thread still uses them while the application is being
// destroyed.
std::atomic<bool> g_loading_entered{false};
std::atomic<bool> g_app_dying{false};
std::atomic<int> g_mouse_x_seen{0};

// Its main loop fails; its loading thread is still at work when the destruction begins, and
// then uses the widget manager. This derived part does not end the threads first, as a real
// one must, so the thread reaches only the base part.
class FailingStartApp : public Lumo::LumoAppBase {
public:
    explicit FailingStartApp(int* completed_when_gone) {
        // The base constructor has already made a manager, so that one is deleted before the
        // watching one takes its place.
        delete m_resource_manager;
        m_resource_manager = new WatchedResources(this, completed_when_gone);
    }
    // A derived destructor runs before that of its base. The flag therefore lets the loading go on
    // just as the base part is about to be taken down.
    ~FailingStartApp() override { g_app_dying = true; }
    void do_main_loop() override { throw std::runtime_error("the loop failed"); }
    void load_in_thread() override { load_(*this); }

private:
    // Takes the base class, so that what runs after the wait does not touch the derived part,
    // which is gone by then.
    static void load_(Lumo::LumoAppBase& app) {
        // The thread's call of the loading is behind it before the destruction begins: only
        // what the loading uses afterwards is at stake.
        g_loading_entered = true;
        EXPECT_TRUE(lumo_test::wait_until([] { return g_app_dying.load(); }))
            << "the application's destruction";
        // On the virtual clock, which only the main thread's waits move on.
        win::Sleep(1000);
        // Reads the widget manager late on purpose. If the base destructor deleted it before
        // waiting for this thread, the read would hit freed memory.
        g_mouse_x_seen = app.m_widget_manager->m_last_mouse_x;
    }
};

TEST_F(LoadingThreadTest, AnApplicationDestroyedAfterAFailedStartEndsItsLoadingThreadFirst) {
    // The flags are global, so they are set back in case the test is run again in the same
    // process.
    g_loading_entered = false;
    g_app_dying = false;
    // Stays -1 if the manager is never destroyed; 0 would mean it went while the loading was still
    // at work, and 1 that the loading had ended first.
    int completed_when_gone = -1;
    auto app = std::make_unique<FailingStartApp>(&completed_when_gone);
    // The loading thread is started before the main loop throws, so the exception leaves a running
    // thread behind for the destructor to deal with.
    EXPECT_THROW(app->start(), std::runtime_error);
    EXPECT_TRUE(app->m_loading_thread_started);
    ASSERT_TRUE(lumo_test::wait_until([] { return g_loading_entered.load(); }))
        << "the loading thread";
    // The destructor waits for the loading thread on the main thread. That wait moves the virtual
    // clock on, which is what ends the loading's sleep of 1000 ms.
    app.reset();
    EXPECT_EQ(completed_when_gone, 1);
    win::SetThreadPriority(win::GetCurrentThread(), win::THREAD_PRIORITY_NORMAL);
}

} // namespace

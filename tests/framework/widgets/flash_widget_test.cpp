// The Flash widget over the platform's scripted control (and its stand-in): states and pauses,
// invalidation and rendering through the surface's device context, mouse forwarding, cursors,
// events and the order of teardown.
#include "framework/app/display_app_fixture.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/services/files/paths.h"
#include "framework/services/text/strings.h"
#include "framework/widgets/ControlSite.h"
#include "framework/widgets/FlashSink.h"
#include "framework/widgets/FlashWidget.h"
#include "framework/widgets/FlashWidgetListener.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/ole/flash_control.h"
#include "platform/win32/cursor.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using lumo_test::DisplayAppTest;
using Log = std::vector<std::string>;

// Compared with the output of pixel(), which masks off the top byte, so the constants here carry
// no alpha. White marks the places where the scripted control has painted.
constexpr std::uint32_t k_white = 0xFFFFFF;
// The opaque blue background as the surface fill rounds it.
constexpr std::uint32_t k_blue = 0x0000FE;

// Turns each callback into one string, in the order of arrival, so a test can compare the whole
// history with a literal and notice a missing, repeated or extra event.
class Listener : public Lumo::FlashWidgetListener {
public:
    void flash_anim_ended(int id) override { m_events.push_back("ended " + std::to_string(id)); }
    void flash_command(int id, const std::string& command, const std::string& args) override {
        m_events.push_back("command " + std::to_string(id) + " " + command + " | " + args);
    }
    Log m_events;
};

// Each test runs a real application and drives one widget at a time. The test owns the widget and
// the manager is only given a raw pointer, so a widget has to leave the tree before it is
// destroyed.
class FlashWidgetTest : public DisplayAppTest {
protected:
    void SetUp() override {
        DisplayAppTest::SetUp();
        win::reset_flash_control();
        win::flash_control_script().scripted = true;
        m_app = std::make_unique<Lumo::LumoAppBase>();
        m_app->m_want_3d = false;
        m_app->init();
        // A fatal failure here skips the test body but TearDown still runs. That is harmless for
        // m_manager, which is still null then, because m_widget is null as well and is checked
        // first.
        ASSERT_NE(m_app->m_display, nullptr);
        m_app->m_mouse_in = true;
        m_manager = m_app->m_widget_manager;
    }
    void TearDown() override {
        // Some tests have already removed their widget and one never adds it, so membership is
        // read from the widget's own manager pointer. The widget goes before the application,
        // whose manager it was registered with.
        if (m_widget && m_widget->m_widget_manager)
            m_manager->remove_widget(m_widget.get());
        m_widget.reset();
        m_app.reset();
        win::restore_com_classes();
        win::reset_flash_control();
        DisplayAppTest::TearDown();
    }

    // The widget at (10, 20), 100 x 50, in the tree, over an opaque blue background.
    Lumo::FlashWidget& make_widget() {
        // The assignment destroys the previous widget, if there is one, so that widget must
        // already be out of the tree. References returned by earlier calls dangle from here on.
        m_widget = std::make_unique<Lumo::FlashWidget>(7, &m_listener);
        m_widget->resize(10, 20, 100, 50);
        m_widget->m_bk_color = Lumo::Color(0, 0, 255);
        m_manager->add_widget(m_widget.get());
        return *m_widget;
    }
    static Log log() { return win::flash_control_log(); }
    // Matches whole log entries, arguments included: count("Play") does not count "IsPlaying" or
    // "StopPlay", and a Draw with another rectangle is not counted either.
    static int count(const std::string& call) {
        const Log& all = win::flash_control_log();
        return static_cast<int>(std::count(all.begin(), all.end(), call));
    }
    // A pixel of the widget's image, as 0xRRGGBB.
    std::uint32_t pixel(int x, int y) {
        // Needs an existing image, so call it only after a draw that succeeded; before that
        // m_flash_image can be null.
        Lumo::DDImage& image = *m_widget->m_flash_image;
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(image.lock_surface());
        const win::DDSURFACEDESC& desc = image.m_lock_desc;
        // lPitch counts bytes and may be larger than four times the width, so the row is found
        // with byte arithmetic and only then read as 32-bit pixels.
        const auto* row = static_cast<const std::uint8_t*>(desc.lpSurface) +
                          static_cast<std::ptrdiff_t>(y) * desc.lPitch;
        const std::uint32_t value = reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
        // The value is copied out before the unlock, as the surface pointer is valid only while
        // locked. A surface left locked would also refuse the device context needed by the next
        // render.
        image.unlock_surface();
        return value;
    }
    // Calls the widget directly and not through the manager, so nothing shifts the Graphics to the
    // widget's position: the image lands at (0, 0) of the destination, not at (10, 20).
    void draw(Lumo::Image* destination) {
        Lumo::Graphics g(destination);
        m_widget->draw(&g);
    }

    Listener m_listener;
    std::unique_ptr<Lumo::LumoAppBase> m_app;
    Lumo::WidgetManager* m_manager = nullptr;
    std::unique_ptr<Lumo::FlashWidget> m_widget;
};

TEST_F(FlashWidgetTest, FlashOcxIsTriedBeforeTheClassTableAndWithoutEitherThereIsNoPlayer) {
    // The last row has both the library and the class and still expects no player: a factory that
    // fails is not made up for by the other route.
    const struct {
        const char* what;
        bool library;
        bool registered;
        win::HRESULT factory;
        bool player;
    } cases[] = {
        {"flash.ocx beside the program", true, true, win::S_OK, true},
        {"only the registered class", false, true, win::S_OK, true},
        {"neither", false, false, win::S_OK, false},
        {"a failing factory", true, true, win::E_OUTOFMEMORY, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Modules and classes are put back before each case removes its own. The third case takes
        // both away, and the fourth needs both again.
        win::restore_modules();
        win::restore_com_classes();
        if (!c.library)
            win::remove_module("flash.ocx");
        if (!c.registered)
            win::remove_com_class(win::ShockwaveFlashObjects::CLSID_ShockwaveFlash);
        win::flash_control_script().create_result = c.factory;
        win::clear_flash_control_log();
        Lumo::FlashWidget& widget = make_widget();
        // Follows the library alone, not the player: with the failing factory flash.ocx is still
        // loaded and asked once for its class object, although no control results.
        EXPECT_EQ(widget.m_flash_library != nullptr, c.library);
        EXPECT_EQ(widget.m_ole_object != nullptr, c.player);
        EXPECT_EQ(count("DllGetClassObject"), c.library ? 1 : 0);
        if (c.player) {
            // The order is part of the check: the site and the window mode are set before the
            // control is activated, and the rectangles come last. Both rectangles are
            // left,top-right,bottom in absolute coordinates, so 10 + 100 and 20 + 50 give 110,70.
            const Log expected{"CreateInstance",
                               "SetClientSite",
                               "put_WMode Transparent",
                               "DoVerb -5",
                               "release IConnectionPointContainer",
                               "Advise 1",
                               "SetObjectRects 10,20-110,70 10,20-110,70",
                               "release IOleInPlaceObjectWindowless"};
            Log made = log();
            // This entry appears only when the library is present. Dropping it lets one expected
            // sequence serve both cases that get a player.
            made.erase(std::remove(made.begin(), made.end(), "DllGetClassObject"), made.end());
            EXPECT_EQ(made, expected);
            EXPECT_NE(widget.m_flash_interface, nullptr);
            EXPECT_NE(widget.m_windowless_object, nullptr);
        } else {
            // Nothing the widget does reaches the missing control.
            EXPECT_EQ(win::flash_controls_alive(), 0);
            EXPECT_FALSE(widget.start_animation("movie.swf"));
            EXPECT_EQ(widget.m_state, 0);
            widget.pause_animation();
            widget.resume_animation();
            widget.update();
            widget.mouse_move(5, 5);
            widget.mouse_down(5, 5, 0, 1);
            widget.mouse_leave();
            auto screen = std::make_unique<Lumo::MemoryImage>();
            screen->Create(200, 200);
            draw(screen.get());
            // Without a control the draw still counts as a finished render: the flag is cleared
            // and the image holds just the background.
            EXPECT_FALSE(widget.m_needs_render);
            EXPECT_EQ(pixel(0, 0), k_blue);
        }
        m_manager->remove_widget(m_widget.get());
        m_widget.reset();
        // Checked in every case, so a control leaked by one way of creation is not blamed on the
        // next.
        EXPECT_EQ(win::flash_controls_alive(), 0);
    }
}

TEST_F(FlashWidgetTest, StartingPlaysTheMovieByItsFullPathAndAFailingPlayKeepsTheState) {
    Lumo::FlashWidget& widget = make_widget();
    win::clear_flash_control_log();
    win::flash_control_script().play_result = win::E_FAIL;
    EXPECT_FALSE(widget.start_animation("movies\\logo.swf"));
    // m_state is 0 before a start and during a pause, 1 after a successful start and 2 once the
    // movie is over. A refused Play leaves it as it was, even though the movie has already been
    // put.
    EXPECT_EQ(widget.m_state, 0);
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    EXPECT_EQ(log(), (Log{"put_Movie " + Lumo::get_full_path("movies\\logo.swf"), "Play"}));

    win::flash_control_script().play_result = win::S_OK;
    EXPECT_TRUE(widget.start_animation("movies\\logo.swf"));
    EXPECT_EQ(widget.m_state, 1);
    // The update asks the control whether it is still playing. The scripted one says yes until
    // flash_end_movie() is called.
    widget.update();
    EXPECT_EQ(widget.m_state, 1); // still playing
}

TEST_F(FlashWidgetTest, PausesNestAndOnlyTheOutermostStopsAndRestartsThePlayer) {
    Lumo::FlashWidget& widget = make_widget();
    ASSERT_TRUE(widget.start_animation("movie.swf"));
    win::clear_flash_control_log();
    // Two pauses need two resumes. The first pause logs StopPlay and the second logs nothing; the
    // first resume leaves one pause standing, so the state stays 0, and only the second logs Play.
    widget.pause_animation();
    widget.pause_animation();
    EXPECT_EQ(widget.m_state, 0);
    widget.resume_animation();
    EXPECT_EQ(widget.m_state, 0);
    EXPECT_EQ(log(), Log{"StopPlay"});
    widget.resume_animation();
    EXPECT_EQ(widget.m_state, 1);
    EXPECT_EQ(log(), (Log{"StopPlay", "Play"}));
}

TEST_F(FlashWidgetTest, LosingTheFocusStopsThePlayerOnceAndItsReturnStartsItAgain) {
    Lumo::FlashWidget& widget = make_widget();
    ASSERT_TRUE(widget.start_animation("movie.swf"));
    win::clear_flash_control_log();
    m_app->m_has_focus = false;
    // Cleared by hand, so that the check below shows whether update() marked the widget again. The
    // render is still pending because nothing has been drawn since make_widget().
    widget.m_dirty = false;
    widget.update();
    widget.update();
    EXPECT_EQ(widget.m_state, 0);
    // Remembers that the pause came from the lost focus. This keeps the second update from pausing
    // again and lets the returning focus undo exactly that one pause.
    EXPECT_TRUE(widget.m_paused_for_focus);
    // Away: one stop, no end check, no dirty marking though a render is pending.
    EXPECT_EQ(log(), Log{"StopPlay"});
    EXPECT_TRUE(widget.m_needs_render);
    EXPECT_FALSE(widget.m_dirty);

    m_app->m_has_focus = true;
    widget.update();
    EXPECT_EQ(widget.m_state, 1);
    EXPECT_FALSE(widget.m_paused_for_focus);
    // One update does both steps in this order: it restarts the player and then goes on to the end
    // check. Checking first would find a stopped player and take the movie for finished.
    EXPECT_EQ(log(), (Log{"StopPlay", "Play", "IsPlaying"}));
    EXPECT_TRUE(widget.m_dirty);
}

TEST_F(FlashWidgetTest, TheEndIsReportedOnceAndAnEndDuringAPauseIsFinalAndSilent) {
    Lumo::FlashWidget& widget = make_widget();
    ASSERT_TRUE(widget.start_animation("movie.swf"));
    widget.update();
    // The update before this saw the movie playing. The next one sees the end and reports it, and
    // the third must stay silent because the state is already 2.
    win::flash_end_movie();
    widget.update();
    widget.update();
    EXPECT_EQ(widget.m_state, 2);
    EXPECT_EQ(m_listener.m_events, Log{"ended 7"});
    // A pause and resume after the end must not bring the state back to 0 or 1, or the next update
    // would report the end again.
    widget.pause_animation();
    widget.resume_animation();
    EXPECT_EQ(widget.m_state, 2);

    // Started while paused: the player never plays, so the first update finds it over.
    m_listener.m_events.clear();
    // make_widget() destroys the old widget when it assigns the new one, so the old one has to
    // leave the tree first.
    m_manager->remove_widget(m_widget.get());
    Lumo::FlashWidget& paused = make_widget();
    paused.pause_animation();
    win::clear_flash_control_log();
    // The start succeeds and sets state 1, but Play is held back by the pause. The update then
    // finds nothing playing and moves to 2 without telling the listener, and the later resume
    // finds a finished movie and does not call Play.
    ASSERT_TRUE(paused.start_animation("movie.swf"));
    EXPECT_EQ(paused.m_state, 1);
    paused.update();
    EXPECT_EQ(paused.m_state, 2);
    paused.resume_animation();
    EXPECT_EQ(paused.m_state, 2);
    EXPECT_EQ(count("Play"), 0);
    EXPECT_TRUE(m_listener.m_events.empty());
}

TEST_F(FlashWidgetTest, TheStandInTakesTheMovieDrawsNothingAndEndsAtOnce) {
    // Set before make_widget(), which creates the control. The movie is accepted, but the first
    // update already finds it over, so a caller waiting for the end event is not left hanging.
    win::flash_control_script().scripted = false;
    Lumo::FlashWidget& widget = make_widget();
    ASSERT_TRUE(widget.start_animation("logo.swf"));
    widget.update();
    EXPECT_EQ(widget.m_state, 2);
    EXPECT_EQ(m_listener.m_events, Log{"ended 7"});
    auto screen = std::make_unique<Lumo::MemoryImage>();
    screen->Create(200, 200);
    draw(screen.get());
    EXPECT_EQ(pixel(50, 25), k_blue);
}

TEST_F(FlashWidgetTest, TheControlRedrawsOnlyTheUnionOfWhatItInvalidated) {
    Lumo::FlashWidget& widget = make_widget();
    auto screen = std::make_unique<Lumo::MemoryImage>();
    screen->Create(200, 200);
    // After the resize the whole widget is rendered.
    draw(screen.get());
    EXPECT_FALSE(widget.m_needs_render);
    EXPECT_EQ(pixel(0, 0), k_white);
    EXPECT_EQ(pixel(99, 49), k_white);
    // The top left pixel of the screen is enough to show that the image arrived, since draw() puts
    // it at the origin and a fresh MemoryImage reads as zero here.
    EXPECT_NE(screen->GetBits()[0] & 0xFFFFFF, 0u);
    // Nothing invalidated: the finished image is drawn and the control is not asked.
    win::clear_flash_control_log();
    draw(screen.get());
    EXPECT_EQ(count("Draw 1 1 0,0-100,50"), 0);

    // Two rectangles in the widget's own coordinates (it sits at (10, 20)).
    const win::RECT first{20, 30, 30, 40};
    const win::RECT second{50, 40, 60, 50};
    ASSERT_TRUE(win::flash_invalidate(&first));
    ASSERT_TRUE(win::flash_invalidate(&second));
    EXPECT_EQ(widget.m_dirty_rect, Lumo::Rect(20, 30, 40, 20));
    widget.m_dirty = false;
    widget.update();
    EXPECT_TRUE(widget.m_dirty);
    draw(screen.get());
    // The control is given the full bounds of the image even for a partial redraw. What limits the
    // painting to the union shows only in the pixels checked below.
    EXPECT_EQ(count("Draw 1 1 0,0-100,50"), 1);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) {
            // The union moved into image coordinates by subtracting (10, 20): x from 10 to 50 and
            // y from 10 to 30, the far edges excluded. The pixels outside were white after the
            // first draw and are blue now, so the background was filled again there too.
            const bool inside = x >= 10 && x < 50 && y >= 10 && y < 30;
            ASSERT_EQ(pixel(x, y), inside ? k_white : k_blue) << x << "," << y;
        }

    // Without a rectangle, or as a region: the whole widget.
    for (bool region : {false, true}) {
        SCOPED_TRACE(region ? "region" : "no rectangle");
        // A small rectangle comes first, so the test also shows that a request for everything
        // widens a dirty area that already exists.
        ASSERT_TRUE(win::flash_invalidate(&first));
        ASSERT_TRUE(region ? win::flash_invalidate_region() : win::flash_invalidate(nullptr));
        EXPECT_EQ(widget.m_dirty_rect, widget.get_rect());
        draw(screen.get());
        EXPECT_EQ(pixel(0, 0), k_white);
        EXPECT_EQ(pixel(99, 49), k_white);
    }
}

TEST_F(FlashWidgetTest, AFailedSurfaceOrDeviceContextDrawsNothingAndRetriesAtTheNextDraw) {
    const char* failures[] = {"IDirectDraw7::CreateSurface", "IDirectDrawSurface::GetDC"};
    // Each failure gets a new widget, because the surface is created during its first draw and a
    // widget that already had one would not reach CreateSurface again.
    for (const char* failure : failures) {
        SCOPED_TRACE(failure);
        Lumo::FlashWidget& widget = make_widget();
        auto screen = std::make_unique<Lumo::MemoryImage>();
        screen->Create(200, 200);
        win::clear_flash_control_log();
        win::fail_ddraw_call_always(failure, win::DDERR_OUTOFVIDEOMEMORY);
        draw(screen.get());
        // Lifts the failure, so that the second draw can succeed with nothing else changed.
        win::fail_ddraw_call(failure, 0, 0);
        // The flag must survive the failed draw, since it is what makes the next one try again.
        // The screen stays zero, so no half-made image was copied to it.
        EXPECT_TRUE(widget.m_needs_render);
        EXPECT_EQ(count("Draw 1 1 0,0-100,50"), 0);
        EXPECT_EQ(screen->GetBits()[0] & 0xFFFFFF, 0u);
        draw(screen.get());
        EXPECT_FALSE(widget.m_needs_render);
        EXPECT_EQ(count("Draw 1 1 0,0-100,50"), 1);
        EXPECT_NE(screen->GetBits()[0] & 0xFFFFFF, 0u);
        m_manager->remove_widget(m_widget.get());
        m_widget.reset();
    }
}

TEST_F(FlashWidgetTest, DrawingBeforeTheFirstResizeDrawsNothing) {
    // Built by hand, because make_widget() would resize it. It never enters the tree, which is why
    // TearDown asks the widget before removing it.
    m_widget = std::make_unique<Lumo::FlashWidget>(7, &m_listener);
    auto screen = std::make_unique<Lumo::MemoryImage>();
    screen->Create(20, 20);
    win::clear_flash_control_log();
    draw(screen.get());
    EXPECT_EQ(m_widget->m_flash_image, nullptr);
    EXPECT_TRUE(m_widget->m_needs_render);
    EXPECT_TRUE(log().empty());
}

TEST_F(FlashWidgetTest, TheLeftButtonReachesTheControlAsWindowMessagesAtAbsolutePositions) {
    make_widget();
    win::clear_flash_control_log();
    // Manager coordinates; the widget sits at (10, 20).
    m_manager->mouse_move(15, 25);
    m_manager->mouse_down(15, 25, 1);
    m_manager->mouse_move(40, 45); // a drag with the left button
    m_manager->mouse_up(40, 45, 1);
    m_manager->mouse_down(40, 45, -1); // the right button: nothing
    m_manager->mouse_move(41, 45);     // a drag without the left button: nothing
    m_manager->mouse_up(41, 45, -1);
    m_manager->mouse_down(41, 45, 3); // the middle button: nothing
    m_manager->mouse_up(41, 45, 3);
    m_manager->mouse_wheel(120);
    // The first number goes with the kind of event: 512 for a move, 513 for the press, 514 for the
    // release. The second is 1 while the left button is held. The manager hands the widget
    // relative positions, (5, 5) for the first, and the widget adds its own (10, 20) back to give
    // 15,25.
    const Log expected{
        "OnWindowMessage 512 0 15,25",
        "OnWindowMessage 513 1 15,25",
        "OnWindowMessage 512 1 40,45",
        "OnWindowMessage 514 0 40,45",
    };
    EXPECT_EQ(log(), expected);

    // Leaving sends (-1, -1) relative to the widget and gives the arrow back.
    win::clear_flash_control_log();
    // Sets up a foreign cursor by hand, so that leaving has something to undo.
    m_app->m_override_cursor = win::LoadCursorW(nullptr, win::IDC_HAND);
    m_app->set_cursor(1);
    m_manager->mouse_move(150, 150);
    // (-1, -1) plus the widget's position (10, 20) gives 9,19. The manager's own 150,150 is never
    // passed on.
    EXPECT_EQ(log(), Log{"OnWindowMessage 512 0 9,19"});
    EXPECT_EQ(m_app->m_override_cursor, nullptr);
    EXPECT_EQ(m_app->get_cursor(), 0);
}

TEST_F(FlashWidgetTest, LeavingAWidgetAtTheOriginPacksMinusOneIntoBothHalves) {
    m_widget = std::make_unique<Lumo::FlashWidget>(7, &m_listener);
    m_widget->resize(0, 0, 100, 50);
    m_manager->add_widget(m_widget.get());
    win::clear_flash_control_log();
    // At the origin the sum stays negative. Each coordinate travels in a 16-bit half and must be
    // read back as signed, or -1 would turn into 65535.
    m_widget->mouse_leave();
    EXPECT_EQ(log(), Log{"OnWindowMessage 512 0 -1,-1"});
}

TEST_F(FlashWidgetTest, TheControlsCursorReplacesTheApplicationsAndTheArrowIsCursorZero) {
    make_widget();
    const win::HCURSOR hand = win::LoadCursorW(nullptr, win::IDC_HAND);
    win::flash_control_script().cursor = hand;
    m_manager->mouse_move(15, 25);
    // Any cursor but the arrow is kept as the override together with cursor number 1. The arrow
    // clears the override and selects number 0, so no stale handle remains.
    EXPECT_EQ(m_app->m_override_cursor, hand);
    EXPECT_EQ(m_app->get_cursor(), 1);
    EXPECT_EQ(win::GetCursor(), hand);

    win::flash_control_script().cursor = win::LoadCursorW(nullptr, win::IDC_ARROW);
    m_manager->mouse_move(16, 25);
    EXPECT_EQ(m_app->m_override_cursor, nullptr);
    EXPECT_EQ(m_app->get_cursor(), 0);

    // A movie started under the pointer sees it at once.
    win::clear_flash_control_log();
    ASSERT_TRUE(m_widget->start_animation("movie.swf"));
    // No mouse call was made since the move to (16, 25): the widget sends the last known position
    // itself, as the final step of the start.
    EXPECT_EQ(log().back(), "OnWindowMessage 512 0 16,25");
}

TEST_F(FlashWidgetTest, FsCommandWithTwoStringsReachesTheListenerAndUnknownEventsAreRefused) {
    make_widget();
    auto text = [](const wchar_t* s) {
        win::VARIANT v;
        v.vt = win::VT_BSTR;
        v.bstrVal = win::SysAllocString(s);
        return v;
    };
    win::VARIANT number;
    number.vt = win::VT_I4;
    number.lVal = 3;
    // Only event 150 with exactly two strings becomes a command. The second string is not ASCII,
    // so the conversion from wide text is tested as well.
    EXPECT_EQ(win::flash_fire_event(150, {text(L"quit"), text(L"\x041F\x0440\x0438")}), win::S_OK);
    EXPECT_EQ(m_listener.m_events,
              Log{"command 7 quit | " + Lumo::wstring_to_string(L"\x041F\x0440\x0438")});
    m_listener.m_events.clear();
    // Any other shape is answered but reaches nobody.
    EXPECT_EQ(win::flash_fire_event(150, {text(L"quit")}), win::S_OK);
    EXPECT_EQ(win::flash_fire_event(150, {text(L"quit"), number}), win::S_OK);
    EXPECT_EQ(win::flash_fire_event(150, {text(L"a"), text(L"b"), text(L"c")}), win::S_OK);
    // These two events are known to the sink and accepted without effect, while 42 is not known
    // and gets an error.
    EXPECT_EQ(win::flash_fire_event(-609, {number}), win::S_OK);
    EXPECT_EQ(win::flash_fire_event(1958, {number}), win::S_OK);
    EXPECT_EQ(win::flash_fire_event(42, {}), win::DISP_E_MEMBERNOTFOUND);
    EXPECT_TRUE(m_listener.m_events.empty());
}

TEST_F(FlashWidgetTest, TeardownReleasesInOrderAndTheControlGoesWithIt) {
    Lumo::FlashWidget& widget = make_widget();
    ASSERT_TRUE(widget.start_animation("movie.swf"));
    m_manager->remove_widget(m_widget.get());
    // The widget is already out of the tree, so the log holds only what its destructor does.
    win::clear_flash_control_log();
    m_widget.reset();
    // Unadvise needs the connection point and therefore comes before its release, just as Close
    // comes before the release of the object it is called on. "destroyed" can follow only when no
    // reference is left, so one forgotten Release would remove that entry.
    const Log expected{
        "release IOleInPlaceObjectWindowless",
        "release IShockwaveFlash",
        "Unadvise 1",
        "release IConnectionPoint",
        "Close 1",
        "release IOleObject",
        "destroyed",
    };
    EXPECT_EQ(log(), expected);
    EXPECT_EQ(win::flash_controls_alive(), 0);
}

TEST_F(FlashWidgetTest, TheSiteAndTheSinkAnswerAsAWindowlessHostDoes) {
    Lumo::FlashWidget& widget = make_widget();
    auto* site = new Lumo::ControlSite(&widget);
    // A new site starts without references. This one keeps it alive through the queries below,
    // each of which adds a reference that is released again.
    site->AddRef();
    const win::IID primary[] = {win::IID_IUnknown, win::IID_IOleWindow, win::IID_IOleInPlaceSite,
                                win::IID_IOleInPlaceSiteEx, win::IID_IOleInPlaceSiteWindowless};
    for (const win::IID& iid : primary) {
        void* out = nullptr;
        ASSERT_EQ(site->QueryInterface(iid, &out), win::S_OK);
        // These five interfaces share one base and so one address, while IOleClientSite is another
        // base with its own. The cast matters because a void pointer is compared without any
        // adjustment.
        EXPECT_EQ(out, static_cast<win::IOleInPlaceSiteWindowless*>(site));
        site->Release();
    }
    void* out = nullptr;
    ASSERT_EQ(site->QueryInterface(win::IID_IOleClientSite, &out), win::S_OK);
    EXPECT_EQ(out, static_cast<win::IOleClientSite*>(site));
    site->Release();
    // Starts as a non-null value, so the check shows that a refused query really writes null.
    out = &widget;
    EXPECT_EQ(site->QueryInterface(win::IID_IOleInPlaceFrame, &out), win::E_NOTIMPL);
    EXPECT_EQ(out, nullptr);

    win::HWND window = m_app->m_hwnd;
    // The site gives out no window, although the application has one, and this together with the
    // consent to windowless activation keeps the control inside the widget's drawing and mouse
    // forwarding.
    EXPECT_EQ(site->GetWindow(&window), win::E_FAIL);
    EXPECT_EQ(site->RequestUIActivate(), win::S_FALSE);
    EXPECT_EQ(site->CanWindowlessActivate(), win::S_OK);
    EXPECT_EQ(site->GetCapture(), win::S_FALSE);
    EXPECT_EQ(site->SetCapture(win::TRUE), win::S_FALSE);
    EXPECT_EQ(site->GetFocus(), win::S_OK);
    win::HDC dc = nullptr;
    EXPECT_EQ(site->GetDC(nullptr, 0, &dc), win::E_INVALIDARG);
    EXPECT_EQ(site->ReleaseDC(dc), win::E_INVALIDARG);
    win::RECT rect;
    EXPECT_EQ(site->AdjustRect(&rect), win::S_OK);
    EXPECT_EQ(site->AdjustRect(nullptr), win::E_INVALIDARG);
    EXPECT_EQ(site->OnDefWindowMessage(0, 0, 0, nullptr), win::S_FALSE);
    EXPECT_EQ(site->SaveObject(), win::S_OK);
    win::IMoniker* moniker = nullptr;
    EXPECT_EQ(site->GetMoniker(0, 0, &moniker), win::E_NOTIMPL);
    win::IOleContainer* container = nullptr;
    EXPECT_EQ(site->GetContainer(&container), win::E_NOINTERFACE);
    EXPECT_EQ(site->ShowObject(), win::E_NOTIMPL);
    EXPECT_EQ(site->RequestNewObjectLayout(), win::E_NOTIMPL);

    win::IOleInPlaceFrame* frame = nullptr;
    win::IOleInPlaceUIWindow* document = nullptr;
    win::RECT position;
    win::RECT clip;
    win::OLEINPLACEFRAMEINFO info;
    info.cb = sizeof info;
    // Filled with values that must not survive: the call has to overwrite both fields, while cb,
    // which the caller sets, keeps its value.
    info.fMDIApp = win::TRUE;
    info.cAccelEntries = 9;
    EXPECT_EQ(site->GetWindowContext(&frame, &document, &position, &clip, &info), win::S_OK);
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(document, nullptr);
    EXPECT_EQ(position.left, 10);
    EXPECT_EQ(position.bottom, 70);
    EXPECT_EQ(clip.right, 110);
    EXPECT_EQ(info.cb, sizeof info);
    EXPECT_EQ(info.fMDIApp, win::FALSE);
    EXPECT_EQ(info.cAccelEntries, 0u);
    // Zero shows that every successful query above was matched by one release and that no other
    // call kept a reference.
    EXPECT_EQ(site->Release(), 0u);

    auto* sink = new Lumo::FlashSink;
    sink->AddRef();
    out = nullptr;
    ASSERT_EQ(sink->QueryInterface(win::IID_IDispatch, &out), win::S_OK);
    static_cast<win::IDispatch*>(out)->Release();
    // out still holds the pointer from the query before, so the null afterwards must have been
    // written by this call.
    EXPECT_EQ(sink->QueryInterface(win::IID_IOleObject, &out), win::E_NOTIMPL);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(sink->GetTypeInfoCount(nullptr), win::E_NOTIMPL);
    // A null control yields 0 and leaves no reference behind, as the final release reaching zero
    // confirms.
    EXPECT_EQ(sink->connect(nullptr), 0);
    EXPECT_EQ(sink->Release(), 0u);
}

} // namespace

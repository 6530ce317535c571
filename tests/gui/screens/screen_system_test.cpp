// The game screen system's step: the controller's start and update, the game's own cursor and
// its alpha through a change of screens, the debug time factor, and its end.
#include "gui/screens/screens_fixture.h"

#include "gui/screens/SingleSessionController.h"

#include "Core/cursors/CursorManager.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "gui/app/game_functions.h"
#include "lumo/a3d/animation_scenes.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/effects/ChangeScreenEffect.h"
#include "lumo/picture.h"
#include "platform/ddraw/desktop.h"
#include "platform/win32/cursor.h"
#include "platform/win32/window.h"
#include "platform/win32/window_geometry.h"
#include "zorva/io/files/FStream.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
using gui_test::Log;
using gui_test::NotedScreen;
using gui_test::ScreensTest;

// Drives the screen system one step at a time and checks what a step does to the game's cursor,
// the system cursor and the controller. Skin nodes and cursor pictures are written into the data
// before the application starts, so the code that adds them runs ahead of at_main_menu. Pushes and
// pops are queued and take effect in a later step, which is why the tests step first and look
// afterwards. ShowCursor's count and the desktop cursor's position are shared beyond a single
// test, so the tests place the cursor themselves.
constexpr std::uint32_t k_arrow_colour = 0xFFFF00FF;
// The drawing test's sample points depend on this size: with the hot spot at (200, 300) the square
// covers x 200 to 211 and y 300 to 311.
constexpr int k_arrow_size = 12;

// Notes its start and its updates.
class NotedController : public gui::SessionControllerBase {
public:
    NotedController(gui::ScreenSystem& system, zorva::game::core::ProfilesList& profiles, Log* log)
        : SessionControllerBase(system, profiles), m_log(log) {}
    void start() override { m_log->push_back("start"); }
    void on_update() override { m_log->push_back("update"); }

private:
    // Not owned, so the log has to outlive the controller; OwnScreenSystem keeps it in the fixture
    // while the screen system is a local of the test.
    Log* m_log;
};

// ShowCursor's count now, left as it was: 0 or more while the system cursor shows.
int show_count() {
    // ShowCursor returns the count after its change, so the count before is one less: from 0 the
    // call returns 1, and 1 - 1 gives 0. The call with FALSE then takes the count back down.
    const int count = win::ShowCursor(win::TRUE) - 1;
    win::ShowCursor(win::FALSE);
    return count;
}

// Offers two ways to place the mouse: put_cursor moves the desktop cursor alone, move_mouse also
// sends the message from which the screen system learns the position.
class GameScreens : public ScreensTest {
protected:
    // TearDown runs after a failed ASSERT too, so the factor of 2 from the time factor test goes
    // back to 1 however that test ends.
    void TearDown() override {
        zorva::lumo::app_config().set("debug/@game_time_k", 1.0f);
        zorva::lumo::app_config().sync_values();
        ScreensTest::TearDown();
    }

    // The pointer cursor of the common skin, a square with its hot spot at its corner.
    void with_arrow_cursor() {
        // Has to come before the start, as the fixture's skin helpers do. The offset 0;0 puts the
        // hot spot on the picture's top-left pixel.
        add_to_common_skin("<cursors><cursor_0 id=\"pointer\" image_fname=\"arrow.png\" "
                           "offset=\"0;0\"/></cursors>");
        const fs::path file = program() / "data/gui/cursors/arrow.png";
        fs::create_directories(file.parent_path());
        auto image = ImageLib::Image::create(k_arrow_size, k_arrow_size);
        for (std::int64_t i = 0; i < image->pixel_count(); ++i)
            image->m_bits[static_cast<std::size_t>(i)] = k_arrow_colour;
        ASSERT_TRUE(ImageLib::write_png(file.string(), *image));
    }
    static void set_custom_cursors(const std::string& text) {
        zorva::lumo::user_config().set<std::string>("screen/@custom_cursors", text);
    }
    // The desktop cursor at a point of the window's client area.
    void put_cursor(int x, int y) const {
        win::POINT point{x, y};
        // ClientToScreen changes the point in place, and SetCursorPos takes screen coordinates, so
        // the conversion cannot be left out unless the client area begins at the screen's origin.
        ASSERT_TRUE(win::ClientToScreen(m_app->m_hwnd, &point));
        win::SetCursorPos(point.x, point.y);
    }
    // The input's idea of the mouse, as a moved mouse leaves it.
    void move_mouse(int x, int y) const {
        // WM_MOUSEMOVE carries x in the low word and y in the high word: (30, 40) becomes 40 *
        // 65536 + 30 = 2621470. The mask keeps the upper bits of a negative x out of y.
        screens().translate(win::WM_MOUSEMOVE, 0,
                            static_cast<std::int32_t>((y << 16) | (x & 0xFFFF)));
        put_cursor(x, y);
    }
};

TEST_F(GameScreens, NoControllerHasStartedBeforeTheFirstStep) {
    // started() makes no step of the screen system, so this is the state between the application's
    // start and its first step.
    zorva::game::GameApp& app = started();
    EXPECT_FALSE(screens().controller_started());
    EXPECT_TRUE(screens().empty());
    EXPECT_FALSE(app.should_quit()) << "an empty stack before any start does not end the game";
    step();
    EXPECT_TRUE(screens().controller_started());
}

// The alpha each step gives the game's cursor while a change of screens covers the old screen
// and uncovers the new one: a real change effect over an animation of four steps.
TEST_F(GameScreens, TheCursorFadesOutAndInWithAChangeOfScreens) {
    at_main_menu();
    zorva::game::CursorManager& cursors = screens().cursor_manager();
    // A marker put in before each step: if it is still there afterwards, the step set no alpha. It
    // differs from the 191, 0, 127 and 255 expected below, so the two cannot be confused.
    constexpr int k_untouched = 7;
    struct Row {
        int state;
        float progress;
        int alpha;
    };
    auto step_and_note = [&] {
        cursors.set_alpha(k_untouched);
        step();
        // Read after the step, so that state and progress are the ones that belong to the alpha
        // noted beside them. A state of -1 stands for no effect at all.
        const auto effect = screens().change_screen_effect();
        return Row{effect ? effect->state() : -1, effect ? effect->progress() : 0.0f,
                   cursors.alpha()};
    };
    EXPECT_EQ(step_and_note().alpha, k_untouched) << "no effect and no override: nothing set";

    auto effect = std::make_shared<zorva::lumo::ChangeScreenEffect>(
        screens(), a3d_test::animation_of_length(0.128f));
    screens().set_change_screen_effect(effect);
    EXPECT_EQ(step_and_note().alpha, k_untouched) << "an idle effect sets nothing";
    controller().push_screen(noted("next"));
    std::vector<Row> rows;
    // The push is still queued here and the effect not yet running, so the empty check lets the
    // first step through. The loop ends right after the step in which the effect stops, which
    // makes that step the last row; the limit of 20 ends it if the effect never stops.
    for (int i = 0; i < 20 && (rows.empty() || effect->is_running()); ++i)
        rows.push_back(step_and_note());
    const Row after_stop = step_and_note();
    const Row next = step_and_note();

    auto find = [&](int state, float progress) -> const Row* {
        // Progress is a sum of float steps, so it is compared with a tolerance. The returned
        // pointer stays valid because rows no longer grows.
        for (const Row& row : rows)
            if (row.state == state && std::fabs(row.progress - progress) < 1e-4f)
                return &row;
        return nullptr;
    };
    const Row* covering = find(1, 0.25f);
    ASSERT_NE(covering, nullptr) << "the covering never reached a quarter";
    // The alpha falls as the covering proceeds: 255 * (1 - 0.25) = 191.25, cut to 191.
    EXPECT_EQ(covering->alpha, 191);
    const Row* covered = find(2, 1.0f);
    ASSERT_NE(covered, nullptr);
    EXPECT_EQ(covered->alpha, 0);
    const Row* uncovering = find(3, 0.5f);
    ASSERT_NE(uncovering, nullptr) << "the uncovering never reached half way";
    // The uncovering runs the other way, and half way gives 255 * 0.5 = 127.5, cut to 127.
    EXPECT_EQ(uncovering->alpha, 127);
    EXPECT_EQ(rows.back().state, 0) << "the effect ended";
    EXPECT_EQ(rows.back().alpha, 255) << "the first step after the effect restores the alpha";
    EXPECT_EQ(after_stop.alpha, k_untouched) << "and only once";
    EXPECT_EQ(next.alpha, k_untouched);
}

TEST_F(GameScreens, WithCustomCursorsOffTheSystemCursorShowsEvenThroughAChange) {
    with_arrow_cursor();
    at_main_menu();
    set_custom_cursors("false");
    screens().set_change_screen_effect(std::make_shared<zorva::lumo::ChangeScreenEffect>(
        screens(), a3d_test::animation_of_length(0.128f)));
    // Inside the client area, where the custom cursor would show if the setting were on.
    put_cursor(100, 100);
    controller().push_screen(noted("next"));
    // Twelve steps leave room for the four of the covering and the four of the uncovering, so the
    // cursor is checked in both halves of the change.
    for (int i = 0; i < 12; ++i) {
        step();
        EXPECT_FALSE(screens().custom_cursor_shown()) << "step " << i;
        EXPECT_GE(show_count(), 0) << "step " << i;
    }
}

TEST_F(GameScreens, TheCustomCursorShowsInsideTheClientAreaEdgesIncluded) {
    with_arrow_cursor();
    at_main_menu();
    set_custom_cursors("true");
    win::RECT client{};
    ASSERT_TRUE(win::GetClientRect(m_app->m_hwnd, &client));
    struct Case {
        const char* name;
        int x, y;
        bool inside;
    };
    // The right and bottom edges of the client rectangle count as inside: with a width of 1024, x
    // = 1024 is inside and 1025 is not. The last case returns from outside, so the system cursor
    // has to be hidden a second time.
    const Case cases[] = {
        {"in the middle", 500, 400, true},
        {"on the right edge", client.right, 400, true},
        {"on the bottom edge", 500, client.bottom, true},
        {"on the top-left corner", 0, 0, true},
        {"just right of it", client.right + 1, 400, false},
        {"just below it", 500, client.bottom + 1, false},
        {"just left of it", -1, 400, false},
        {"back inside", 10, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_cursor(c.x, c.y);
        EXPECT_EQ(gui::cursor_in_client_area(), c.inside);
        step();
        EXPECT_EQ(screens().custom_cursor_shown(), c.inside);
        // The count and the custom cursor are opposites: a count of 0 or more outside, below 0
        // inside.
        EXPECT_EQ(show_count() >= 0, !c.inside) << "the system cursor shows exactly outside";
    }
}

// The setting is the player's file: a text other than "true" or "1" is false and never raises.
TEST_F(GameScreens, AHandEditedCustomCursorsValueReadsAsFalse) {
    with_arrow_cursor();
    at_main_menu();
    put_cursor(100, 100);
    for (const char* text : {"yes", "", "TRUE"}) {
        SCOPED_TRACE(text);
        set_custom_cursors(text);
        EXPECT_NO_THROW(step());
        EXPECT_FALSE(screens().custom_cursor_shown());
    }
    // The pointer has not moved since the loop, so the cursor showing now proves that the texts,
    // not the position, kept it hidden before.
    set_custom_cursors("1");
    step();
    EXPECT_TRUE(screens().custom_cursor_shown());
}

// Without a picture for the cursor, hiding the system cursor would leave the player none.
TEST_F(GameScreens, CustomCursorsWithoutAPictureKeepTheSystemCursor) {
    at_main_menu(); // the demo's common skin describes no cursors
    set_custom_cursors("true");
    put_cursor(100, 100);
    zorva::testing::LogCapture log;
    // Two steps, because a message written at each step would be counted twice below.
    step();
    step();
    EXPECT_FALSE(screens().custom_cursor_shown());
    EXPECT_GE(show_count(), 0);
    EXPECT_EQ(log.count("the system cursor stays"), 1u) << "told once";
    EXPECT_EQ(zorva::lumo::user_config().get<std::string>("screen/@custom_cursors", ""), "true")
        << "the setting is left as it is";
}

TEST_F(GameScreens, TheDebugTimeFactorSpeedsTheCursorNotTheScreens) {
    add_to_common_skin("<cursors><cursor_0 id=\"pointer\" image_fname=\"spin.a3d\"/></cursors>");
    {
        // The block closes the stream before at_main_menu starts the application, so the animation
        // is complete on disk when the cursor is loaded.
        const fs::path file = program() / "data/gui/cursors/spin.a3d";
        fs::create_directories(file.parent_path());
        zorva::io::OFStream out;
        ASSERT_TRUE(out.open(file.string().c_str(), 0x12, 13));
        a3d_test::animation_of_length(10.0f)->write(out);
    }
    at_main_menu();
    zorva::lumo::app_config().set("debug/@game_time_k", 2.0f);
    // Follows the set, as in TearDown, before the steps that are measured.
    zorva::lumo::app_config().sync_values();
    const auto descriptions = screens().cursor_manager().all_cursor_data();
    ASSERT_EQ(descriptions.size(), 1u);
    // Held by reference, so that the two readings of time() below see the same drawer before and
    // after a step.
    const zorva::game::lib::UniversalDrawer& drawer = descriptions.front()->drawer;
    ASSERT_NE(drawer.animation_render(), nullptr);
    auto screen = noted("watching");
    // Taken before the move; the controller keeps the pushed screen alive, so the pointer stays
    // good.
    NotedScreen* watching = screen.get();
    controller().push_screen(std::move(screen));
    // Runs the queued push, so that the screen is on the stack during the measured step.
    step();
    const float before = drawer.time();
    step();
    const std::uint64_t step_ms = screens().step_ms();
    // With a step of 0 the comparison below would hold whatever the factor was.
    ASSERT_GT(step_ms, 0u);
    // For a step of 32 ms the cursor's time has to move by 2 * 32 / 1000 = 0.064 seconds, while
    // the screen still sees 32.
    EXPECT_NEAR(drawer.time() - before, 2.0f * static_cast<float>(step_ms) / 1000.0f, 1e-5f);
    EXPECT_EQ(watching->m_seen_step_ms, step_ms) << "the screen's own step is the plain one";
}

TEST_F(GameScreens, TheMousePositionMovesTheSystemCursor) {
    at_main_menu();
    // The position is given in client coordinates, and the desktop cursor is expected at the
    // matching screen point.
    screens().set_mouse_position({100, 50});
    win::POINT expected{100, 50};
    ASSERT_TRUE(win::ClientToScreen(m_app->m_hwnd, &expected));
    win::POINT now{};
    ASSERT_TRUE(win::GetCursorPos(&now));
    EXPECT_EQ(now.x, expected.x);
    EXPECT_EQ(now.y, expected.y);
    move_mouse(30, 40);
    EXPECT_EQ(screens().mouse_position(), zorva::math::Point2<int>(30, 40));
    EXPECT_EQ(zorva::game::gui::mouse_position(), zorva::math::Point2<int>(30, 40))
        << "the application's screen system";
}

// A screen system of its own over the started application, with a controller that only notes.
class OwnScreenSystem : public GameScreens {
protected:
    // Needs the application started first, since it borrows the application's objects. The
    // controller holds a reference to the new system, which stays valid as the pointer is returned
    // because the object itself does not move.
    std::unique_ptr<gui::ScreenSystem> make_own() {
        auto own = std::make_unique<gui::ScreenSystem>(
            m_app->m_widget_manager, m_app->resource_manager(), m_app->profiles(), *m_app);
        own->install_controller(
            std::make_shared<NotedController>(*own, m_app->profiles(), &m_controller_log));
        return own;
    }
    Log m_controller_log;
};

TEST_F(OwnScreenSystem, AnInstalledControllerStartsAtTheNextStepBeforeItsFirstUpdate) {
    at_main_menu();
    std::unique_ptr<gui::ScreenSystem> own = make_own();
    EXPECT_TRUE(m_controller_log.empty()) << "nothing before the step";
    EXPECT_FALSE(own->controller_started());
    // One step both starts and updates the controller; the second step below only updates it.
    own->calculate();
    EXPECT_EQ(m_controller_log, (Log{"start", "update"}));
    EXPECT_TRUE(own->controller_started());
    own->calculate();
    EXPECT_EQ(m_controller_log, (Log{"start", "update", "update"}));
}

TEST_F(OwnScreenSystem, ItsEndPopsAndTellsEveryScreenAlsoWithAChangeEffect) {
    at_main_menu();
    for (const bool with_effect : {false, true}) {
        SCOPED_TRACE(with_effect ? "with a change effect" : "without one");
        std::unique_ptr<gui::ScreenSystem> own = make_own();
        own->calculate();
        std::vector<std::shared_ptr<NotedScreen>> kept;
        for (const char* name : {"A", "B"}) {
            // Made directly and not through noted(), which would tie the screen to the
            // application's screen system. Keeping a share in kept holds back the destroyed notes
            // until after the comparison.
            kept.push_back(std::make_shared<NotedScreen>(*own, name, &m_log));
            own->session_controller()->push_screen(kept.back());
        }
        own->calculate();
        if (with_effect) {
            // Set once A and B are on the stack, so that C's push is the one the effect covers.
            own->set_change_screen_effect(std::make_shared<zorva::lumo::ChangeScreenEffect>(
                *own, a3d_test::animation_of_length(0.128f)));
            kept.push_back(std::make_shared<NotedScreen>(*own, "C", &m_log));
            own->session_controller()->push_screen(kept.back());
            own->calculate();
            own->calculate();
            ASSERT_EQ(own->change_screen_effect()->state(),
                      zorva::lumo::ChangeScreenEffect::k_covering);
        }
        // Drops the notes of the pushes, and in the second pass also those of the first pass's
        // screens being destroyed.
        take();
        own.reset();
        Log expected;
        for (const char* name : {"B", "A"})
            expected.push_back(std::string(name) + " popped");
        // C was pushed last and its change is still covering, yet it is popped too, and first: the
        // order runs from the top down.
        if (with_effect)
            expected = {"C popped", "B popped", "A popped"};
        EXPECT_EQ(take(), expected);
    }
}

// The game's cursor lies over everything the frame shows, and moves without a trace.
TEST_F(GameScreens, TheGameCursorIsDrawnOverTheFrame) {
    with_arrow_cursor();
    zorva::game::GameApp& app = at_main_menu();
    set_custom_cursors("true");
    move_mouse(200, 300);
    step();
    ASSERT_TRUE(screens().custom_cursor_shown());
    app.draw_dirty();
    const win::PresentedFrame first = win::presented_frame();
    move_mouse(600, 100);
    step();
    app.draw_dirty();
    const win::PresentedFrame second = win::presented_frame();
    ASSERT_EQ(second.width, 1024);
    ASSERT_GT(second.count, first.count) << "a moved cursor is presented";
    auto at = [](const win::PresentedFrame& frame, int x, int y) {
        // Pixels lie row by row, so (205, 305) in a frame 1024 wide is at 305 * 1024 + 205 =
        // 312525. The alpha byte is forced to full so that the value compares with the opaque
        // arrow colour.
        return frame.pixels[static_cast<std::size_t>(y * frame.width + x)] | 0xFF000000u;
    };
    EXPECT_EQ(at(first, 205, 305), k_arrow_colour);
    // A square centred on (200, 300) would reach from 194 to 205 and cover x = 195, so this point
    // tells a corner hot spot from a centred one.
    EXPECT_NE(at(first, 195, 295), k_arrow_colour) << "the hot spot is the picture's corner";
    EXPECT_EQ(at(second, 605, 105), k_arrow_colour);
    EXPECT_NE(at(second, 205, 305), k_arrow_colour) << "no trace where it was";
    EXPECT_TRUE(gui_test::write_look_picture("game_cursor_over_menu.png", second.pixels.data(),
                                             second.width, second.height));
}

} // namespace

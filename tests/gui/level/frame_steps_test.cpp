// The desktop's four frame steps (the cursor speed, the scrolling, the cursor choice with the
// ghosts and the cursor-hiding foul, the need-item hint) and the accessors beside them, on a
// pushed field level whose first plane is wider than the screen.
#include "gui/level/desktop_fixture.h"

#include "Core/cursors/CursorManager.h"
#include "framework/app/LumoAppBase.h"
#include "framework/app/app_pointer.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/widgets/WidgetManager.h"
#include "gui/level/interface/Interface.h"
#include "gui/level/overlays/ChangeLocationManager.h"
#include "gui/renderers/characters/GhostRenderer.h"
#include "gui/screens/ScreenSystem.h"
#include "logic/game/Plane.h"
#include "logic/game/game/GameTestAccess.h"
#include "logic/objdata/candle_lighter_obj_name.h"
#include "logic/objdata/level/BadClicks.h"
#include "logic/objects/material/MaterialObj.h"
#include "lumo/controls/Tooltip.h"
#include "platform/win32/window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using zorva::math::Box2;
using zorva::math::Point2;

// The cursors the tests choose, with a picture each under "menu/cursors".
const char* const k_test_cursors[] = {"pointer", "hand", "candle", "ghost_aiming", "ghost_kicking"};

// A ghost that says whether it is aimed at. It lets go of game input while it lives, so that the
// game's own cursor shows beside it.
class AimedGhost : public gui::GhostRenderer {
public:
    // The base class is given a fresh ghost, then one hold on game input is released. The
    // destructor takes the hold back before the base destructor runs, so the two calls pair up and
    // the desktop's hold count ends as the base class left it.
    explicit AimedGhost(gui::GameDesktop& desktop)
        : GhostRenderer(desktop, std::make_shared<gui::Ghost>(desktop, 0.0f)) {
        desktop.release_game_input_off();
    }
    ~AimedGhost() override { desktop->hold_game_input_off(); }
    bool is_vulnerable() const override { return vulnerable; }
    bool hit(const Point2<int>&) const override { return under_mouse; }

    // Both flags start true, so a new ghost counts as aimed at until a test clears one of them.
    // They are read through the two overrides, and a test may flip them between two updates.
    bool vulnerable = true;
    bool under_mouse = true;
};

// The fixture works in two stages. SetUp only prepares files, and field() then starts the
// application and pushes the level. A test therefore calls field() first, because impl() and
// plane_x() reach the desktop through m_screen, which is not there before a level is pushed.
class FrameStepsTest : public gui_test::DesktopTest {
protected:
    // The base SetUp has to come first, since m_sandbox and program() are used right after it.
    // m_game_nodes is spliced into the skin here, so a value set any later has no effect on the
    // file.
    void SetUp() override {
        DesktopTest::SetUp();
        // Builds one node per cursor, numbered in the order of the array: "pointer" becomes
        // cursor_0 with pointer.png, "ghost_kicking" becomes cursor_4. The picture is written
        // under the same name, so that the node and the file agree.
        std::string cursors;
        for (int i = 0; i < static_cast<int>(std::size(k_test_cursors)); ++i) {
            const std::string name = k_test_cursors[i];
            put_cursor_picture(name, 0xFFFFFFFFu);
            cursors += "<cursor_" + std::to_string(i) + " id=\"" + name + "\" image_fname=\"" +
                       name + ".png\"/>";
        }
        // The whole skin is replaced, not extended, so all that these tests need from it stands in
        // this string. It is written before field() calls start().
        m_sandbox->write_file((program() / "data/common_skin.xml").string(),
                              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<menu><game "
                              "score_initial=\"0\" visible_pixel_alpha=\"0.5\">" +
                                  m_game_nodes + "</game><cursors>" + cursors +
                                  "</cursors></menu>\n");
    }
    // The field level, its first plane 3000 px wide and scrolled to x = -1000.
    gui::GameDesktop& field() {
        start();
        gui::GameDesktop& desktop = pushed_level("0;0");
        auto& planes = logic::GameTestAccess::planes(desktop.game());
        // A level that brings no plane of its own gets one, so that front() below and index 0 in
        // plane_x() have something to refer to.
        if (planes.empty())
            planes.push_back(std::make_shared<logic::Plane>());
        // With a plane of 3000 px on a screen of 1024 px, x = -1000 leaves 1000 px of scene hidden
        // on the left and 976 px on the right. The steps of a few pixels made below stay far from
        // both ends.
        planes.front()->position = {-1000.0f, 0.0f};
        planes.front()->size = {3000.0f, 768.0f};
        return desktop;
    }
    gui::GameDesktop::Impl_& impl() { return Access::impl(m_screen->desktop()); }
    // The value falls when the scene scrolls right, so the tests compute before less after:
    // positive means right, negative means left.
    float plane_x() {
        return logic::GameTestAccess::planes(m_screen->desktop().game())[0]->position.x;
    }
    std::string cursor() const { return screens().cursor_manager().current_id(); }

    std::string m_game_nodes; // set before SetUp by a derived fixture
};

// The steps show a speed of 100 px/s: 0.032 s gives 3.2 px. Three such steps cover 9.6 of the 10
// px, and the fourth takes only the 0.4 px left over instead of another full 3.2.
TEST_F(FrameStepsTest, ACameraMoveStepsBySpeedTimesDtAndEndsExactly) {
    field();
    impl().m_camera_moving = true;
    impl().m_camera_remaining = 10.0f;
    std::vector<float> steps;
    // The limit of 5 is one more than the move needs. A move that fails to stop then shows up as a
    // wrong number of steps, not as a test that never ends.
    for (int i = 0; i < 5 && impl().m_camera_moving; ++i) {
        const float before = plane_x();
        impl().update_scrolling(true, 0.032f);
        steps.push_back(before - plane_x());
    }
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_NEAR(steps[0], 3.2f, 1e-4f);
    EXPECT_NEAR(steps[1], 3.2f, 1e-4f);
    EXPECT_NEAR(steps[2], 3.2f, 1e-4f);
    EXPECT_NEAR(steps[3], 0.4f, 1e-4f);
    EXPECT_FALSE(impl().m_camera_moving);
    // Compared exactly, unlike the steps: the last step must use up the remainder and leave no
    // rounding residue that would keep a move alive.
    EXPECT_EQ(impl().m_camera_remaining, 0.0f);
    EXPECT_NEAR(plane_x(), -1010.0f, 1e-3f);
}

// The rows try the last pixel inside and the first pixel outside each zone. With the area from 0
// to 1024 and zones of 200 px, the left zone covers 0 to 199 and the right one 824 to 1023. The
// key rows put the mouse at 500, outside both zones, so that only the keys can scroll.
TEST_F(FrameStepsTest, TheEdgeZonesAndTheArrowKeysScrollTheScene) {
    gui::GameDesktop& desktop = field();
    const Box2<int> area = desktop.playfield_rect();
    ASSERT_EQ(area, Box2<int>(0, 0, 1024, 700)) << "the demo's display is a band along the bottom";
    struct Case {
        const char* what;
        int x;
        bool left_key;
        bool right_key;
        bool running;
        float scrolled; // plane x before less after, at 100 px/s for 0.1 s
    } const cases[] = {
        {"x0 + 199", 199, false, false, true, -10.0f},
        {"x0 + 200", 200, false, false, true, 0.0f},
        {"x1 - 200", 824, false, false, true, 10.0f},
        {"x1 - 201", 823, false, false, true, 0.0f},
        {"both keys", 500, true, true, true, 0.0f},
        {"the left key", 500, true, false, true, -10.0f},
        {"not running", 10, true, true, false, 0.0f},
    };
    // Each row sets the mouse and both key flags afresh and measures from the plane's present
    // position, because the plane is not moved back between rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        move_mouse(c.x, 300);
        impl().m_scroll_left_key = c.left_key;
        impl().m_scroll_right_key = c.right_key;
        const float before = plane_x();
        impl().update_scrolling(c.running, 0.1f);
        EXPECT_NEAR(before - plane_x(), c.scrolled, 1e-3f);
        // In this row the keys would cancel each other, but the mouse at 10 lies in the left zone
        // and would scroll by -10 if the step ran. A step that is not running must also drop the
        // key flags, or a key held before the pause would go on scrolling after it.
        if (!c.running) {
            EXPECT_FALSE(impl().m_scroll_left_key);
            EXPECT_FALSE(impl().m_scroll_right_key);
        }
    }
    // Both keys scroll left and right within the one update.
    impl().m_scroll_left_key = impl().m_scroll_right_key = true;
    // The mouse is still at x = 10 from the last row, inside the left zone. Left is therefore
    // asked for by the zone and by the key, yet it must count once: 10 px left and 10 px right
    // bring the plane back to where it was.
    const float before = plane_x();
    impl().update_scrolling(true, 0.1f);
    EXPECT_NEAR(plane_x(), before, 1e-3f);

    // A display along the bottom takes its rows off the area: the mouse over it is outside.
    const Box2<int> with_display =
        gui::playfield_of(Box2<int>(0, 0, 1024, 768), Box2<int>(0, 668, 1024, 768));
    // The area ends at y = 668 here. The point (10, 700) has an x inside the left zone but lies
    // below the area, so neither zone is hit, while (10, 600) with the same x hits the left one.
    const gui::ScrollZones over_display = gui::scroll_zones_hit(with_display, {10, 700}, 200);
    EXPECT_FALSE(over_display.left);
    EXPECT_FALSE(over_display.right);
    EXPECT_TRUE(gui::scroll_zones_hit(with_display, {10, 600}, 200).left);
}

// The mouse moves 10 px in each 0.1 s, which is 100 px/s. The measured speed approaches that value
// over several calls instead of jumping to it, hence the 60 rounds and the tolerance of 0.5.
TEST_F(FrameStepsTest, TheCursorSpeedSettlesAtTheDistancePerSecondAndStaysFinite) {
    field();
    // The starting point lies on the row the mouse moves along, so the first distance is 10 px
    // like all the later ones.
    impl().m_last_mouse_position = {0, 300};
    impl().m_cursor_speed = 0.0f;
    for (int i = 1; i <= 60; ++i) {
        move_mouse(10 * i, 300);
        impl().measure_cursor_speed(0.1f);
    }
    EXPECT_NEAR(m_screen->desktop().cursor_speed(), 100.0f, 0.5f);
    // A time of 0 with a mouse that has not moved would make distance by time 0 / 0. The second
    // call starts from the result of the first, so a value that is not finite would be carried on
    // and noticed.
    impl().measure_cursor_speed(0.0f);
    impl().measure_cursor_speed(0.0f);
    EXPECT_TRUE(std::isfinite(m_screen->desktop().cursor_speed()));
    EXPECT_LT(m_screen->desktop().cursor_speed(), 100.0f) << "no movement lowers it";
}

// The sources are tried one over another: the game's name is the base, the display's index
// overrides it, and a recent kick or an aimed ghost overrides it as well. Each part below removes
// its own source again, because the next part relies on the game's name "candle" showing through.
TEST_F(FrameStepsTest, TheCursorComesFromTheGameTheDisplayTheTooltipsAndTheGhosts) {
    gui::GameDesktop& desktop = field();
    // Both exist only for a level inside the campaign, which is why field() uses the id "0;0".
    ASSERT_TRUE(desktop.interface());
    ASSERT_TRUE(impl().m_change_location_manager);
    desktop.game().set_cursor_id("hand");
    impl().update_cursor(true);
    EXPECT_EQ(cursor(), "hand") << "the game's name";

    desktop.game().set_cursor_id("candle");
    // With game input off the new name "candle" is not taken up, and the cursor shown last stays.
    // That is why "hand" is expected though the game already names another one.
    desktop.set_game_input_enabled(false);
    impl().update_cursor(true);
    EXPECT_EQ(cursor(), "hand") << "no game cursor without game input";
    desktop.set_game_input_enabled(true);

    desktop.interface()->set_cursor_index(0);
    impl().update_cursor(true);
    EXPECT_EQ(cursor(), "pointer") << "the display's type wins over the game's name";
    // An index of -1 means that the display asks for no cursor, so the game's name counts again.
    desktop.interface()->set_cursor_index(-1);

    // A kick at 10.0 shows the kicking cursor up to 10.5 inclusive.
    auto ghost = std::make_shared<AimedGhost>(desktop);
    desktop.add_renderer(ghost);
    // add_game_time takes a difference, not a point in time. Adding 10.0 less the present time
    // brings the clock to 10.0, and the kick noted next is dated with that moment.
    desktop.game().add_game_time(10.0f - desktop.game_time());
    desktop.note_ghost_kick();
    struct Case {
        float time;
        bool aimed;
        const char* cursor;
    } const cases[] = {
        {10.0f, false, "ghost_kicking"},
        {10.5f, false, "ghost_kicking"},
        {10.51f, true, "ghost_aiming"},
        {10.6f, false, "candle"},
    };
    // The rows must stay in rising order of time, since each adds the difference to the row
    // before. The first two expect the kicking cursor with no ghost under the mouse, so the kick
    // alone decides; at 10.51 it has run out and the aim counts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        desktop.game().add_game_time(c.time - desktop.game_time());
        ghost->under_mouse = c.aimed;
        impl().update_cursor(true);
        EXPECT_EQ(cursor(), c.cursor);
    }
    // At this time the kick is over, so only the aim could change the cursor. The mouse is on the
    // ghost, which shows that being hit is not enough without being vulnerable.
    ghost->vulnerable = false;
    ghost->under_mouse = true;
    impl().update_cursor(true);
    EXPECT_EQ(cursor(), "candle") << "a ghost that is not vulnerable is not aimed at";
}

// The numbers 7 and 3 only need to differ. 7 is the cursor that must be remembered, and 3 is put
// in its place before each check, so that reading 7 again proves a restore and not a value left
// untouched.
TEST_F(FrameStepsTest, TheApplicationsCursorIsSavedOnceAndRestoredByAnEmptyName) {
    gui::GameDesktop& desktop = field();
    Lumo::g_app->set_cursor(7);
    // Clearing the flag makes the next update save again, so that it takes the 7 set just above
    // whatever was saved while the level was being pushed.
    impl().m_cursor_saved = false;
    desktop.game().set_cursor_id("hand");
    impl().update_cursor(true);
    EXPECT_TRUE(impl().m_cursor_saved);
    EXPECT_EQ(impl().m_saved_cursor_id, 7);
    // With the flag already set, the second update must not save this 3. Otherwise the later reset
    // would bring back the wrong cursor.
    Lumo::g_app->set_cursor(3);
    impl().update_cursor(true);
    EXPECT_EQ(impl().m_saved_cursor_id, 7) << "once";
    desktop.game().set_cursor_id("");
    impl().update_cursor(true);
    EXPECT_EQ(Lumo::g_app->get_cursor(), 7) << "the empty name ran the reset";
    Lumo::g_app->set_cursor(3);
    desktop.game().set_cursor_id("hand");
    // The game names "hand" again, so a running update would choose it. With false the name is
    // passed over and the application's cursor comes back.
    impl().update_cursor(false);
    EXPECT_EQ(Lumo::g_app->get_cursor(), 7) << "not running: only the reset";
}

// The alpha is (1 - error / threshold) * 255 with the fraction cut off: 2.5 of 5 gives 127.5 and
// so 127. A threshold of 0 or below allows no error at all, so error 0 keeps 255 and an error of 1
// gives 0.
TEST(CursorHideAlphaTest, TheCursorFadesWithTheErrorAndStaysWithinRange) {
    struct Case {
        float error;
        float threshold;
        int alpha;
    } const cases[] = {
        {0.0f, 5.0f, 255},
        {2.5f, 5.0f, 127},
        {5.0f, 5.0f, 0},
        // An error above the threshold gave a negative alpha, a threshold of 0 a division by 0.
        {7.0f, 5.0f, 0},
        {0.0f, 0.0f, 255},
        {1.0f, 0.0f, 0},
        {1.0f, -2.0f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gui::cursor_hide_alpha(c.error, c.threshold), c.alpha)
            << c.error << " of " << c.threshold;
}

class CursorHideFoulTest : public FrameStepsTest {
protected:
    // The node is set in the constructor because googletest constructs the fixture before it calls
    // SetUp, and SetUp is where the skin is written.
    CursorHideFoulTest() { m_game_nodes = "<fouls type=\"cursor_hide\" value=\"1\"/>"; }
};

TEST_F(CursorHideFoulTest, TheCursorFadesAsTheLevelsErrorGrows) {
    gui::GameDesktop& desktop = field();
    zorva::game::CursorManager& cursor_manager = screens().cursor_manager();
    impl().update_cursor(true);
    EXPECT_EQ(cursor_manager.alpha(), 255);
    logic::GameTestAccess::bad_clicks(desktop.game()).add_error(false); // "click_error" 2.0
    impl().update_cursor(true);
    EXPECT_EQ(cursor_manager.alpha(), 153) << "(1 - 2 / 5) * 255";
    // Three more errors of 2.0 make 8 against the threshold of 5. The plain formula would give (1
    // - 8 / 5) * 255 = -153 here.
    for (int i = 0; i < 3; ++i)
        logic::GameTestAccess::bad_clicks(desktop.game()).add_error(false);
    impl().update_cursor(true);
    EXPECT_EQ(cursor_manager.alpha(), 0) << "held at 0 beyond the threshold";
}

// The test runs as one sequence on a single level: the hint for a missing candle, the one for a
// missing match, then the ways in which a hint goes away. The order matters, because the lighting
// of the box and the items held carry over from one hover to the next.
TEST_F(FrameStepsTest, AnObjectThatNeedsAnItemShowsItsHintWhileTheMouseIsOnIt) {
    gui::GameDesktop& desktop = field();
    logic::Game& game = desktop.game();
    ASSERT_TRUE(game.campaign_data()) << "the player's campaign holds the items";
    // The plane as the screen again, so that the objects stand where the field put them.
    auto& plane = *logic::GameTestAccess::planes(game).front();
    plane.position = {0.0f, 0.0f};
    plane.size = {1024.0f, 768.0f};
    // The ring stands for the empty candlestick, the box for the unlit one.
    auto names = std::make_shared<logic::CandleLighterObjName>();
    // The ring is both the candlestick and its empty presentation, so it lacks the candle. The box
    // is the lit presentation, so it lacks the match as long as its lighting is off.
    names->candle = "candle_item";
    names->candlestick = "ring";
    names->match = "match_item";
    names->empty_candlestick_presentation = "ring";
    names->lit_candlestick_presentation = "box";
    impl().m_candle_names = names;
    impl().m_candle_names_asked = true;
    auto hint_text = [&]() -> std::wstring {
        return impl().m_need_item_hint ? impl().m_need_item_hint->text() : L"";
    };
    // The step between the move and the update lets the desktop find the object under the new
    // mouse position, which the hint depends on. Without it the hint would answer for the object
    // of the previous hover.
    auto hover = [&](int x, int y) {
        move_mouse(x, y);
        step();
        impl().update_need_item_hint();
    };

    hover(285, 300); // the ring, beside its hole
    ASSERT_TRUE(desktop.obj_under_cursor());
    EXPECT_EQ(desktop.obj_under_cursor()->obj_data_id().str(), "ring");
    EXPECT_EQ(hint_text(), L"menu/tips/need_candle");
    // This shared pointer keeps the first control alive to the end of the test. It serves to tell
    // a kept control from a new one, and to read the parent after the desktop has let the control
    // go.
    const std::shared_ptr<zorva::lumo::TextTooltip> shown = impl().m_need_item_hint;
    EXPECT_EQ(shown->parent(), &desktop);
    // The control is built from the mouse position and its own size, so the four checks make sure
    // that the whole box stays on the 1024 by 768 screen.
    const Box2<int> box(shown->position(), shown->dimensions());
    EXPECT_GE(box.left, 0);
    EXPECT_GE(box.top, 0);
    EXPECT_LE(box.right, 1024);
    EXPECT_LE(box.bottom, 768);
    hover(290, 300);
    EXPECT_EQ(impl().m_need_item_hint, shown) << "the same text keeps the same control";

    hover(600, 200); // the box, unlit
    EXPECT_EQ(hint_text(), L"menu/tips/need_match");
    desktop.game().find_obj(zorva::BasicStrDup("box"))->set_lighting_is_on(true);
    hover(601, 201);
    EXPECT_EQ(impl().m_need_item_hint, nullptr) << "a lit one needs no match";
    // Unlit again, because the later hover at (600, 200) needs the box to ask for its match once
    // more.
    desktop.game().find_obj(zorva::BasicStrDup("box"))->set_lighting_is_on(false);

    // Only the candle is handed over. The ring has nothing left to ask for, while the box still
    // lacks its match and can show a hint below.
    game.campaign_add_obj(zorva::BasicStrDup("candle_item"));
    hover(285, 300);
    EXPECT_EQ(impl().m_need_item_hint, nullptr) << "the player holds the candle";

    hover(600, 200);
    ASSERT_NE(impl().m_need_item_hint, nullptr);
    hover(900, 600); // no object
    EXPECT_NE(impl().m_need_item_hint, nullptr) << "with no object nothing changes";
    hover(150, 550); // the bar needs nothing
    EXPECT_EQ(impl().m_need_item_hint, nullptr) << "moving off the object removes the hint";
    // This is the control of the first hint. The test still owns it, so a null parent means that
    // it was taken off the desktop and not merely hidden.
    EXPECT_EQ(shown->parent(), nullptr);
}

// The modes and locks are undone before the next check, since all these accessors read the same
// desktop.
TEST_F(FrameStepsTest, TheAccessorsAnswerForTheLevel) {
    gui::GameDesktop& desktop = field();
    EXPECT_TRUE(desktop.has_level());
    EXPECT_TRUE(desktop.is_playing_level());
    desktop.game().set_marking_mode(1);
    EXPECT_FALSE(desktop.is_playing_level()) << "in the level editor's mode";
    desktop.game().set_marking_mode(0);
    EXPECT_FALSE(desktop.game_locked());
    desktop.lock_game();
    EXPECT_TRUE(desktop.game_locked());
    desktop.unlock_game();
    EXPECT_TRUE(desktop.tooltips_allowed());
    EXPECT_TRUE(desktop.tutor_allowed());
    EXPECT_TRUE(desktop.is_active());

    std::vector<std::string> calls;
    // The callback is handed on to the display, and on_campaign() stands in for the player's click
    // that would run it.
    desktop.set_hud_leave_callback([&] { calls.push_back("leave"); });
    desktop.interface()->on_campaign();
    EXPECT_EQ(calls, std::vector<std::string>{"leave"});

    // A desktop made with an empty id has no display to keep the callback. Setting it must do
    // nothing, and the count of 1 shows that the new callback was not run either.
    gui::GameDesktop& outside = loose_desktop("");
    EXPECT_FALSE(outside.has_level());
    EXPECT_FALSE(outside.is_playing_level());
    outside.set_hud_leave_callback([&] { calls.push_back("outside"); }); // no display: nothing
    EXPECT_EQ(calls.size(), 1u);
}

// The point is given in the desktop's own coordinates, while GetCursorPos answers in screen
// coordinates. The expected value goes through manager_to_screen, which changes x and y in place,
// so the test does not depend on where the window stands. It moves the real mouse cursor.
TEST_F(FrameStepsTest, TheSystemCursorMovesToALogicalPoint) {
    gui::GameDesktop& desktop = field();
    gui::set_mouse_position(desktop, {123, 234});
    win::POINT point{};
    ASSERT_TRUE(win::GetCursorPos(&point));
    int x = 123;
    int y = 234;
    screens().widget_manager()->manager_to_screen(x, y);
    EXPECT_EQ(point.x, x);
    EXPECT_EQ(point.y, y);
}

} // namespace

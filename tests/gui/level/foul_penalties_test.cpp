// The cursor take-away and the blots over a campaign level of the field, stepped by the
// application with the real input translation: the cursor dragged and faded and given back, the
// blots laid by the growth of their settings, rubbed off under the mouse with the eraser cursor,
// and their faults mended: no blot picture, a blot wider than the scene, an eraser without a size.
#include "gui/level/desktop_fixture.h"

#include "Core/cursors/CursorManager.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/effects/BrushEffect.h"
#include "gui/effects/FoulBlot.h"
#include "gui/effects/FoulCursorTakeAway.h"
#include "gui/effects/RegionPath.h"
#include "gui/screens/ScreenSystem.h"
#include "logic/game/game/Game.h"
#include "lumo/picture.h"
#include "platform/crt/stdlib.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/window.h"
#include "platform/win32/window_geometry.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

// Several tests need more than one application, for a new skin or new pictures, and call
// TearDown() and SetUp() themselves in mid-test. References to a desktop or its blots end with
// that TearDown().
class FoulPenaltiesTest : public gui_test::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // Each test sees only the blot pictures it puts itself, and the test without any depends
        // on this. After a second SetUp() in the same test the pictures must be put again.
        clear_blot_pictures();
        put_sound("foul");
        put_cursor_picture("blot_eraser", 0xFF00FF00u);
    }
    gui::GameDesktop& level(const std::string& foul_type, const std::string& settings = "") {
        // The settings become children of the fouls element, which is how a test passes a FoulBlot
        // element. Both cursors share one picture, so they can be told apart only by id. The skin
        // is written before start().
        set_common_skin("<fouls type=\"" + foul_type + "\">" + settings + "</fouls>",
                        "<cursors><cursor_0 id=\"pointer\" image_fname=\"blot_eraser.png\"/>"
                        "<cursor_1 id=\"blot_eraser\" image_fname=\"blot_eraser.png\"/>"
                        "</cursors>");
        start();
        gui::GameDesktop& desktop = pushed_level("0;0");
        // Seeded once the level stands: how many draws its making takes depends on what earlier
        // tests in the same process left in the caches, and where the blots fall must not.
        win::srand(1);
        return desktop;
    }
    // Hands the desktop the foul action directly. The penalty begins within this call, before any
    // step is run.
    void foul(gui::GameDesktop& desktop) const {
        desktop.on_game_action(std::make_shared<logic::GameAction>(logic::k_foul));
    }
    // The tests put their pictures before they call level().
    void put_blot(int index, int width, int height, bool disc = false) const {
        put_blot_picture(index, width, height, disc);
    }
    static gui::FoulBlot& blots(gui::GameDesktop& desktop) {
        return Access::impl(desktop).m_foul_blot;
    }
    // The box of the blots' visible pixels, in the picture's coordinates, or on the desktop.
    static zorva::math::Box2<int> visible_box(const gui::FoulBlot& foul_blot,
                                              bool on_desktop = false) {
        // Needs blots on the scene: once they are gone painted() is null.
        const std::shared_ptr<Lumo::MemoryImage> laid = foul_blot.painted();
        // Starts inside out, so that the first visible pixel sets all four sides. With no visible
        // pixel it stays so and rub() makes no move. Right and bottom are the last visible column
        // and row, not one past them.
        zorva::math::Box2<int> box(10000, 10000, -1, -1);
        // The top byte is the alpha, and a pixel counts from 100 up: 0x64000000 has alpha 100 and
        // counts, 0x63FFFFFF has 99 and does not.
        for (int y = 0; y < laid->get_height(); ++y)
            for (int x = 0; x < laid->get_width(); ++x)
                if (laid->GetBits()[y * laid->get_width() + x] >> 24 >= 100)
                    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                           std::max(box.bottom, y)};
        // The picture's own corner lies at position(), so adding that to each side gives the
        // places that move_mouse() takes.
        if (on_desktop)
            box = {box.left + foul_blot.position().x, box.top + foul_blot.position().y,
                   box.right + foul_blot.position().x, box.bottom + foul_blot.position().y};
        return box;
    }
    // The eraser goes over the box row by row, the rows that far apart, a step per move.
    void rub(const zorva::math::Box2<int>& box, int row_gap, int column_gap,
             const std::function<bool()>& until = nullptr) const {
        // Both ends are included, as in the box. A box from 0 to 10 with a row gap of 8 gets rows
        // 0 and 8, and what lies between or after them is reached only by the width of the brush.
        for (int y = box.top; y <= box.bottom; y += row_gap)
            for (int x = box.left; x <= box.right; x += column_gap) {
                move_mouse(x, y);
                run_one_step();
                // Asked after each step, so that a caller can check every state on the way. The
                // return leaves both loops at once.
                if (until && until())
                    return;
            }
    }
};

TEST_F(FoulPenaltiesTest, TheTakeAwayDragsAndFadesTheCursorAndGivesItBackOnlyOnceFadedIn) {
    gui::GameDesktop& desktop = level("cursor_take_away");
    // This place is the centre of the bounds checked further down. The step lets the application
    // take it in before the foul.
    move_mouse(500, 400);
    run_one_step();
    zorva::game::CursorManager& cursor = screens().cursor_manager();
    ASSERT_EQ(cursor.alpha(), 255);
    foul(desktop);
    const gui::FoulCursorTakeAway& take_away = Access::impl(desktop).m_foul_cursor_take_away;
    ASSERT_TRUE(take_away.running());
    // Clicks are off at once, before any step has run.
    EXPECT_FALSE(desktop.game_input_enabled());

    const float start = desktop.game_time();
    struct Seen {
        float time;
        int alpha;
        bool input;
        zorva::math::Point2<int> mouse;
    };
    std::vector<Seen> seen;
    // The limit of eight seconds of game time turns a take-away that never ends into a failed
    // check below instead of an endless loop.
    while (take_away.running() && desktop.game_time() - start < 8.0f) {
        run_one_step();
        // The system cursor, back in the window's coordinates.
        win::POINT system = {};
        win::GetCursorPos(&system);
        // GetCursorPos answers in screen coordinates. ClientToScreen turns the client area's (0,
        // 0) into its screen place, and the difference is the cursor's place within the window.
        win::POINT origin = {};
        win::ClientToScreen(m_app->m_hwnd, &origin);
        seen.push_back({desktop.game_time() - start,
                        cursor.alpha(),
                        desktop.game_input_enabled(),
                        {system.x - origin.x, system.y - origin.y}});
    }
    ASSERT_FALSE(take_away.running());
    // The loop stops right after the step that ended the take-away, so the last sample holds its
    // end. There is at least one sample, as the take-away was running before the loop.
    const float end = seen.back().time;
    EXPECT_NEAR(end, 6.0f, 0.05f) << "five seconds away and one to come back";
    EXPECT_EQ(cursor.alpha(), 255);
    EXPECT_TRUE(desktop.game_input_enabled());
    // The extremes start inside out, so the first sample sets them.
    int left = 1000, right = 0, top = 1000, bottom = 0;
    for (const Seen& s : seen) {
        SCOPED_TRACE(s.time);
        // The last sample is left out, as clicks are on again by then. The small margin keeps
        // float rounding from letting it in.
        if (s.time + 1e-3f < end) {
            EXPECT_FALSE(s.input) << "clicks off until the cursor is back";
        }
        // At half a second the alpha should be about 127, and at 5.5 seconds about 127 again.
        // Samples close to one and five seconds match no branch, because a single step there may
        // cross from one phase to the next.
        if (s.time <= 0.98f) {
            EXPECT_NEAR(s.alpha, 255.0f * (1.0f - s.time), 3.0f) << "fading out in a second";
        } else if (s.time >= 1.01f && s.time < 4.99f) {
            EXPECT_EQ(s.alpha, 0) << "away";
        } else if (s.time > 5.02f && s.time + 1e-3f < end) {
            EXPECT_NEAR(s.alpha, 255.0f * (s.time - 5.0f), 4.0f) << "fading in";
        }
        left = std::min(left, s.mouse.x);
        right = std::max(right, s.mouse.x);
        top = std::min(top, s.mouse.y);
        bottom = std::max(bottom, s.mouse.y);
    }
    // The system cursor dragged about the square of the radius around where it was.
    // The curves through the square's points may swing a little beyond them.
    EXPECT_GE(left, 440);
    // The cursor stood at (500, 400), so these bounds allow it 60 pixels to each side.
    EXPECT_LE(right, 560);
    EXPECT_GE(top, 340);
    EXPECT_LE(bottom, 460);
    // A cursor that never moved would keep within the bounds above. The spread shows that it was
    // dragged both ways.
    EXPECT_GT(right - left, 30);
    EXPECT_GT(bottom - top, 30);

    // The drag and the fade for a person: the cursor's places, brighter as it shows more.
    Lumo::MemoryImage frame;
    lumo_test::fill_chequer(frame, 120, 120, 10, 0xFF202830u, 0xFF283038u);
    for (const Seen& s : seen) {
        // The frame covers the allowed square, whose corner is (440, 340). The far bound of 560
        // would give column 120, one past the last, so the clamp keeps the write inside the
        // picture.
        const int x = std::clamp(s.mouse.x - 440, 0, 119);
        const int y = std::clamp(s.mouse.y - 340, 0, 119);
        // At least 40, so that the places passed while the cursor was away still show. Alpha 0
        // gives 0xFF2828FF, a blue, and alpha 255 gives white.
        const std::uint32_t level = static_cast<std::uint32_t>(std::max(s.alpha, 40));
        frame.GetBits()[y * 120 + x] = 0xFF000000u | level << 16 | level << 8 | 0xFFu;
    }
    frame.bits_changed();
    EXPECT_TRUE(lumo_test::write_picture("cursor_take_away.png", frame));
    // Samples are drawn in order and a later one covers an earlier one on the same pixel, so the
    // pixel of the last sample must be white.
    EXPECT_EQ(frame.GetBits()[std::clamp(seen.back().mouse.y - 340, 0, 119) * 120 +
                              std::clamp(seen.back().mouse.x - 440, 0, 119)],
              0xFFFFFFFFu)
        << "the last place at full alpha";
}

TEST_F(FoulPenaltiesTest, ATakeAwayStoppedMidWayGivesTheCursorBackAtOnce) {
    gui::GameDesktop& desktop = level("cursor_take_away");
    move_mouse(300, 300);
    run_one_step();
    // Both ways run on the same desktop, so the second round also shows that a take-away can start
    // again after being stopped.
    for (const bool by_deactivation : {true, false}) {
        SCOPED_TRACE(by_deactivation ? "the screen deactivated" : "a fresh level start");
        foul(desktop);
        // Two seconds lie in the part where the cursor is fully away, between the first and the
        // fifth second.
        run_for(2.0f);
        ASSERT_EQ(screens().cursor_manager().alpha(), 0);
        ASSERT_FALSE(desktop.game_input_enabled());
        if (by_deactivation)
            desktop.on_screen_deactivated();
        else
            Access::impl(desktop).m_fouls.reset_for_fresh_start();
        // No step is run after the stop, so the cursor and the clicks must be given back within
        // the call itself.
        EXPECT_EQ(screens().cursor_manager().alpha(), 255);
        EXPECT_TRUE(desktop.game_input_enabled());
        EXPECT_FALSE(Access::impl(desktop).m_foul_cursor_take_away.running());
        // Undoes the deactivation, as the second round goes on with this desktop.
        if (by_deactivation)
            desktop.on_screen_activated();
    }
}

TEST(FoulBlotGrowthTest, TheFirstThreePenaltiesBringOneTwoThreeBlotsThenThreeOfGrowingScale) {
    const gui::FoulBlotGrowth growth;
    // The count of blots follows the count of penalties up to three. From the fourth penalty the
    // scale grows by a quarter each time and stops at 1: the fifth has 0.25 + 2 * 0.25 = 0.75, the
    // ninth still 1.
    struct Row {
        int count;
        int blots;
        float scale;
    } const rows[] = {{1, 1, 0.25f}, {2, 2, 0.25f}, {3, 3, 0.25f}, {4, 3, 0.5f},
                      {5, 3, 0.75f}, {6, 3, 1.0f},  {9, 3, 1.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        EXPECT_EQ(growth.blots(row.count), row.blots);
        EXPECT_FLOAT_EQ(growth.scale(row.count), row.scale);
    }
}

TEST_F(FoulPenaltiesTest, EachPenaltyLaysItsBlotsOverTheSceneAndHoldsClicksOff) {
    put_blot(0, 40, 40);
    gui::GameDesktop& desktop = level("blot");
    move_mouse(2, 2);
    run_one_step();
    const zorva::math::Box2<int> scene = desktop.playfield_rect();
    // Squares of 40 at the scale, few enough on the scene that they rarely meet: each penalty's
    // picture shows the growth's count of them.
    const int expected[][2] = {{1, 10}, {2, 10}, {3, 10}, {3, 20}, {3, 30}, {3, 40}};
    // The six fouls fall on one desktop and nothing is rubbed in between. The side is 40 times the
    // scale, so the fourth penalty, at 0.5, shows 3 * 20 * 20 = 1200 pixels.
    for (const auto& [n, side] : expected) {
        SCOPED_TRACE(testing::Message() << n << " of " << side);
        foul(desktop);
        gui::FoulBlot& foul_blot = blots(desktop);
        ASSERT_TRUE(foul_blot.rubbing());
        EXPECT_FALSE(desktop.game_input_enabled());
        EXPECT_EQ(foul_blot.position(), scene.position());
        ASSERT_TRUE(foul_blot.painted());
        EXPECT_EQ(foul_blot.painted()->get_width(), scene.right - scene.left);
        // The exact count holds only for squares that do not overlap, which is why the seed in
        // level() matters. It also shows that a new penalty replaces the old blots: the second has
        // 2 * 100 pixels, not 300.
        EXPECT_EQ(foul_blot.initial_visible_pixels(), n * side * side);
        EXPECT_EQ(foul_blot.visible_pixels(), foul_blot.initial_visible_pixels());
    }
}

TEST_F(FoulPenaltiesTest, TheBlotsEndWhenThePartNeededIsRubbedOutAndOnlyThenTakeClicks) {
    put_blot(0, 120, 120, true);
    // Each round needs an application of its own, because the part needed is read from the skin.
    for (const float need : {1.0f, 0.5f}) {
        SCOPED_TRACE(need);
        gui::GameDesktop& desktop =
            level("blot", "<FoulBlot erased_part_need=\"" + std::to_string(need) +
                              "\"><BrushParams size=\"24\" smooth_len=\"0\"/>"
                              "<blot_scale start_value=\"1\"/></FoulBlot>");
        move_mouse(5, 5);
        run_one_step();
        gui::FoulBlot& foul_blot = blots(desktop);
        foul(desktop);
        ASSERT_TRUE(foul_blot.rubbing());
        const int initial = foul_blot.initial_visible_pixels();
        // With the start scale at 1 the first penalty lays its one blot in full size, at most 120
        // * 120 = 14400 pixels. The floor makes sure there is enough to rub for the shares below
        // to mean something.
        ASSERT_GT(initial, 8000);
        const zorva::math::Box2<int> box = visible_box(foul_blot, true);
        int last_visible = initial;
        // The brush size of 24 is three times the row gap, so neighbouring strokes overlap and
        // leave no strip between them. The round that needs every pixel gone depends on this.
        rub(box, 8, 4, [&] {
            // Asked first: the step that ends the blots also turns clicks on again, and the checks
            // below hold only while blots are left.
            if (!foul_blot.rubbing())
                return true;
            EXPECT_LE(foul_blot.visible_pixels(), last_visible) << "the count only falls";
            last_visible = foul_blot.visible_pixels();
            EXPECT_FALSE(desktop.game_input_enabled()) << "clicks off while blots are left";
            // While the rubbing lasts, more than the allowed rest must be visible. With 10000
            // pixels at first and a need of 0.5, it goes on above 5000 and ends at 5000 or fewer.
            EXPECT_GT(static_cast<float>(foul_blot.visible_pixels()), (1 - need) * initial);
            return false;
        });
        EXPECT_FALSE(foul_blot.rubbing()) << "rubbed out";
        EXPECT_TRUE(desktop.game_input_enabled());
        EXPECT_LE(static_cast<float>(foul_blot.visible_pixels()), (1 - need) * initial);
        if (need == 1.0f) {
            EXPECT_EQ(foul_blot.visible_pixels(), 0);
        } else {
            // One step rubs past the mark by a little at most, so more than a quarter must be left
            // when half was asked for.
            EXPECT_GT(foul_blot.visible_pixels(), initial / 4) << "it ends at half, not later";
        }
        EXPECT_FALSE(foul_blot.painted()) << "gone";
        // The desktop and the blots referred to above are gone after this. SetUp() also clears the
        // pictures, so the blot is put again for the next round. After the last round the fixture
        // is left set up for the TearDown() that the test framework calls.
        TearDown();
        SetUp();
        put_blot(0, 120, 120, true);
    }
}

TEST_F(FoulPenaltiesTest, TheRealMouseRubsTheBlotsWithTheEraserCursor) {
    put_blot(0, 200, 200, true);
    put_blot(1, 160, 100, true);
    gui::GameDesktop& desktop =
        level("blot", "<FoulBlot><BrushParams size=\"40\" smooth_len=\"0\"/>"
                      "<blot_scale start_value=\"1\"/></FoulBlot>");
    const zorva::math::Box2<int> scene = desktop.playfield_rect();
    const int w = scene.right - scene.left;
    const int h = scene.bottom - scene.top;
    // The moves and the button go through the window's input here, not through move_mouse().
    win::testing::ScriptedInput input(m_app->m_hwnd);
    input.move(scene.left + 600, scene.top + 20);
    run_one_step();
    // Kept from before the foul, to compare once the blots are gone.
    const std::string before = screens().cursor_manager().current_id();
    foul(desktop);
    gui::FoulBlot& foul_blot = blots(desktop);
    ASSERT_TRUE(foul_blot.rubbing());
    const int initial = foul_blot.visible_pixels();
    // The picture before the rubbing, for the sheet.
    Lumo::MemoryImage sheet;
    // Two scenes high: the upper half takes the blots as laid, the lower half what is left after
    // the rubbing.
    lumo_test::fill_chequer(sheet, w, h * 2, 16, 0xFFE8E0D0u, 0xFFD8D0C0u);
    {
        Lumo::Graphics g(&sheet);
        g.draw_image(foul_blot.painted().get(), 0, 0);
    }
    // Press, a zigzag over the whole scene, release.
    input.button_down(0, scene.left + 20, scene.top + 20);
    run_one_step();
    // Odd rows run from right to left, so the mouse does not jump back across the scene: y = 20 is
    // row 0 and starts at the left, y = 70 is row 1 and starts at the right.
    for (int y = 20; y < h; y += 50)
        for (int x = 20; x < w; x += 25) {
            input.move(scene.left + ((y / 50) % 2 ? w - x : x), scene.top + y);
            run_one_step();
            // The break ends only the current row. Once the blots are gone, each later row still
            // makes one move and one step before it stops.
            if (!foul_blot.rubbing())
                break;
            EXPECT_EQ(screens().cursor_manager().current_id(), "blot_eraser");
        }
    input.button_up(0, scene.left + 20, scene.top + 20);
    run_one_step();
    EXPECT_LT(foul_blot.visible_pixels(), initial / 2) << "the rubbing took most of them";
    // The blots may or may not be gone by now. If they are, there is no picture to draw and the
    // lower half stays plain chequer.
    if (foul_blot.rubbing()) {
        Lumo::Graphics g(&sheet);
        g.draw_image(foul_blot.painted().get(), 0, h);
        // Off the scene the cursor is the player's again.
        input.move(scene.right + 5, scene.bottom + 5);
        run_one_step();
    }
    EXPECT_TRUE(lumo_test::write_picture("blots_rubbed.png", sheet));
    // Where the zigzag passed, the rubbed half shows the chequer; the first half still shows
    // the blots somewhere.
    int dark_before = 0, dark_after = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The chequer's blue bytes are 0xD0 and 0xC0, so only pixels darkened by a blot fall
            // below 0x80. The comparison adds 0 or 1, and the second line reads the same pixel h
            // rows further down.
            dark_before += (sheet.GetBits()[y * w + x] & 0xFF) < 0x80;
            dark_after += (sheet.GetBits()[(y + h) * w + x] & 0xFF) < 0x80;
        }
    EXPECT_GT(dark_before, initial / 2);
    EXPECT_LT(dark_after, dark_before / 2);
    if (!foul_blot.rubbing()) {
        EXPECT_EQ(screens().cursor_manager().current_id(), before) << "the cursor given back";
    }
}

TEST_F(FoulPenaltiesTest, WithoutABlotPictureAPenaltyLaysNoneAndSaysSoOnce) {
    gui::GameDesktop& desktop = level("blot");
    // Listens from here on, across both fouls, so the single message expected below stands for two
    // penalties.
    zorva::testing::LogCapture log;
    foul(desktop);
    foul(desktop);
    run_one_step();
    // A penalty is counted even when it can lay nothing.
    EXPECT_EQ(blots(desktop).count(), 2);
    EXPECT_FALSE(blots(desktop).rubbing());
    EXPECT_FALSE(blots(desktop).painted());
    EXPECT_TRUE(desktop.game_input_enabled());
    EXPECT_EQ(log.count("No blot picture"), 1u);
}

TEST_F(FoulPenaltiesTest, ABlotAsWideOrTallAsTheSceneLiesAtItsEdge) {
    // This first level serves only to measure the scene. The box is a copy and outlives the
    // application, which is then restarted so that each case can put its picture before its own
    // level.
    const zorva::math::Box2<int> scene = level("blot").playfield_rect();
    const int w = scene.right - scene.left;
    const int h = scene.bottom - scene.top;
    TearDown();
    SetUp();
    struct Case {
        // Each case touches a different limit: past the width, exactly the height, and exactly the
        // width with one row too many in height.
        const char* what;
        int width, height;
    } const cases[] = {{"wider", w + 30, 50}, {"as tall", 60, h}, {"both", w, h + 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_blot(0, c.width, c.height);
        gui::GameDesktop& desktop =
            level("blot", "<FoulBlot><blot_scale start_value=\"1\"/></FoulBlot>");
        foul(desktop);
        ASSERT_TRUE(blots(desktop).painted());
        const zorva::math::Box2<int> box = visible_box(blots(desktop));
        // Such a blot leaves no room to choose a place along that side, so it has to start at 0.
        if (c.width >= w) {
            EXPECT_EQ(box.left, 0) << "from the left edge";
        }
        if (c.height >= h) {
            EXPECT_EQ(box.top, 0) << "from the top edge";
        }
        // What reaches past the scene is cut off: the wider blot shows w * 50 pixels, not (w + 30)
        // * 50.
        EXPECT_EQ(blots(desktop).visible_pixels(), std::min(c.width, w) * std::min(c.height, h));
        TearDown();
        SetUp();
    }
}

TEST_F(FoulPenaltiesTest, AnEraserWithoutASizeStillRubsTheBlotsOff) {
    put_blot(0, 100, 100);
    // Set up before the level, because the message about the size comes while the level is made
    // and not at the foul.
    zorva::testing::LogCapture log;
    // The brush element is there but names no size, which differs from leaving the element out.
    gui::GameDesktop& desktop =
        level("blot", "<FoulBlot><BrushParams alpha_max=\"255\"/><blot_scale start_value=\"1\"/>"
                      "</FoulBlot>");
    EXPECT_EQ(log.count("has no"), 1u);
    EXPECT_FLOAT_EQ(blots(desktop).brush_params().size, gui::FoulBlot::k_default_eraser_size);
    foul(desktop);
    gui::FoulBlot& foul_blot = blots(desktop);
    // Rubs with the size filled in for the missing one. An eraser of no size would leave the
    // blots, and the clicks would stay off.
    rub(visible_box(foul_blot, true), 8, 8, [&] { return !foul_blot.rubbing(); });
    EXPECT_FALSE(foul_blot.rubbing());
    EXPECT_TRUE(desktop.game_input_enabled());
}

} // namespace

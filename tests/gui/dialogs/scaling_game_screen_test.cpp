// The scene that closes a level: the display sliding out, the zoom into the box and its
// formulas, the clicks that hurry it on, the callback with and without popping by click, the
// screen that closes itself after a screen lay over it, and the boxes that leave nothing to zoom.
#include "gui/level/desktop_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/dialogs/LevelCompleteScreen.h"
#include "gui/dialogs/ScalingGameScreen.h"
#include "logic/game/game/GameTestAccess.h"
#include "lumo/spots/AnimationSpot.h"
#include "platform/win32/window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace {

namespace gui = zorva::game::gui;

// Packs a point as the lParam of a mouse message: y in the high word, x in the low one. (900, 100)
// gives 100 * 65536 + 900 = 6554500. The mask keeps the sign bits of a negative x out of the y
// half.
std::int32_t scaling_point(int x, int y) {
    return static_cast<std::int32_t>((y << 16) | (x & 0xFFFF));
}

// The default box is exactly half of the 1024 × 768 scene on both axes, which gives the round
// numbers the zoom test checks. A test overrides just the fields it is about.
struct ScalingSkin {
    std::string box_position = "100; 50";
    std::string box_dimensions = "512; 384";
    bool by_click = false;
};

class ScalingGameScreenTest : public gui_test::DesktopTest {
protected:
    // The screen's common-skin node beside "menu/game", a 200 × 100 display background in the
    // language skin, and the pictures they name; then the start and a level on top.
    gui::GameDesktop& level_with(const ScalingSkin& skin) {
        put_picture("data/gui/tests/scaling_background.png", 1024, 768, 0xFF102030u);
        put_picture("data/gui/tests/interface_background.png", 200, 100, 0xFF808080u);
        // The text first closes the game node it is put into and opens a new one at its end. That
        // makes ScalingGameScreen a sibling of game and keeps the whole document balanced.
        set_common_skin(std::string("</game><ScalingGameScreen "
                                    "background_fname=\"data/gui/tests/scaling_background\"") +
                        (skin.by_click ? " poping_type=\"poping_by_click\"" : "") +
                        "><interface><movement accel_abs=\"400\" speed_max_abs=\"400\" "
                        "back_accel_abs=\"400\"/></interface><game_image_box_dst position=\"" +
                        skin.box_position + "\" dimensions=\"" + skin.box_dimensions +
                        "\"/></ScalingGameScreen><game>");
        // The display's picture is 200 wide, which is where the bound of -200 for the sliding
        // display comes from.
        add_to_skin("<game><interface position=\"0; 668\" "
                    "background=\"data/gui/tests/interface_background\"/></game>");
        // Pictures and both skins are written before the start, so the level and the scene are
        // made with all of them in place.
        start();
        return pushed_level("0;0");
    }
    void put_picture(const std::string& relative, int width, int height,
                     std::uint32_t colour) const {
        // A failed ASSERT here returns from this helper alone and the caller carries on; the
        // failure is still recorded.
        ASSERT_TRUE(gui_test::write_solid_picture(program() / relative, width, height, colour));
    }
    // Pushed over the level as the hand-over pushes it.
    std::shared_ptr<gui::ScalingGameScreen> scaling(gui::GameDesktop& desktop) {
        // The callback holds the fixture's this pointer and only counts, so m_completed shows both
        // whether and how often the scene reported its completion.
        auto screen =
            gui::create_scaling_game_screen(screens(), desktop, [this] { ++m_completed; });
        controller().push_screen(screen);
        // One step lets the controller carry out the push; the tests then expect the screen on top
        // and the display already leaving.
        step();
        return screen;
    }
    // Sends the messages of a real click: a move to the point, the press with MK_LBUTTON (1) as
    // its wParam, and the release with 0. No step follows, so the tests see what the click alone
    // has changed.
    void click() const {
        const std::int32_t point = scaling_point(900, 100);
        screens().translate(win::WM_MOUSEMOVE, 0, point);
        screens().translate(win::WM_LBUTTONDOWN, 1, point);
        screens().translate(win::WM_LBUTTONUP, 0, point);
    }

    // Runs a scene whose box allows no zoom. It must reach the complete state with the callback
    // run once, and its scale and position must stay finite, since a division by zero would leave
    // an infinity or a NaN there.
    void expect_no_zoom(const ScalingSkin& skin) {
        auto screen = scaling(level_with(skin));
        screen->start_scaling();
        step();
        EXPECT_EQ(screen->state(), gui::ScalingGameScreen::k_complete);
        EXPECT_TRUE(std::isfinite(screen->zoom_spot().scale()));
        EXPECT_TRUE(std::isfinite(screen->zoom_spot().position_f().x));
        EXPECT_TRUE(std::isfinite(screen->zoom_spot().position_f().y));
        EXPECT_EQ(m_completed, 1);
        // Drawing has no expectation of its own: it has to get through in this state without a
        // zoom having run.
        Lumo::MemoryImage image;
        image.Create(1024, 768);
        Lumo::Graphics g(&image);
        screen->on_screen_control_draw(g);
    }

    // How many times the scene's callback has run in this test.
    int m_completed = 0;
};

TEST_F(ScalingGameScreenTest, ClicksHurryTheSceneOnAndTheCallbackRunsAtTheCompletion) {
    gui::GameDesktop& desktop = level_with({});
    auto screen = scaling(desktop);
    ASSERT_EQ(screens().top_screen(), screen.get());
    EXPECT_EQ(screen->state(), gui::ScalingGameScreen::k_interface_leaving);
    step();
    // After one more step the display is on its way but not yet out: its x lies between 0 and
    // minus its own width of 200. The first click therefore cuts a slide that is still running.
    EXPECT_LT(screen->interface_position().x, 0.0f) << "the display slides to the left";
    EXPECT_GT(screen->interface_position().x, -200.0f);
    click();
    EXPECT_EQ(screen->state(), gui::ScalingGameScreen::k_scaling) << "the zoom starts at once";
    click();
    EXPECT_EQ(screen->state(), gui::ScalingGameScreen::k_complete);
    EXPECT_EQ(m_completed, 1);
    // Going forward again in the complete state must not report the level a second time.
    screen->on_forward();
    EXPECT_EQ(m_completed, 1) << "completed once only";
    click();
    // The click does not close the screen on the spot, so two steps pass before it is expected to
    // be popped.
    step();
    step();
    EXPECT_TRUE(screen->is_popped());
    EXPECT_EQ(m_completed, 1) << "the closing click does not run it again";
}

TEST_F(ScalingGameScreenTest, PoppingByClickRunsTheCallbackAtTheClosingClick) {
    // Only by_click is named, so the box keeps its default position and size.
    gui::GameDesktop& desktop = level_with({.by_click = true});
    // The setting can be asked for without a screen: it is already true here, before scaling() has
    // made one.
    EXPECT_TRUE(gui::ScalingGameScreen::popping_by_click());
    auto screen = scaling(desktop);
    // The first click ends the slide and the second ends the zoom. In this mode reaching the
    // complete state leaves the count at 0, and the third click is the one that reports.
    click();
    click();
    EXPECT_EQ(screen->state(), gui::ScalingGameScreen::k_complete);
    EXPECT_EQ(m_completed, 0);
    click();
    EXPECT_EQ(m_completed, 1);
    step();
    step();
    EXPECT_TRUE(screen->is_popped());
}

TEST_F(ScalingGameScreenTest, AScreenOverItMakesItCloseOnReturn) {
    auto screen = scaling(level_with({}));
    controller().push_modal_screen(noted("pause"));
    step();
    step();
    EXPECT_TRUE(screen->covered());
    // No click is sent after the other screen has gone: having been covered is enough for the
    // scene to close itself within the next steps.
    controller().pop_screen();
    step();
    step();
    EXPECT_TRUE(screen->is_popped());
}

TEST_F(ScalingGameScreenTest, AScreenOverItLeavesItWaitingForTheClickWhenPoppingByClick) {
    // The same course as in the test before with only by_click changed, so the different ending
    // comes from that setting.
    auto screen = scaling(level_with({.by_click = true}));
    controller().push_modal_screen(noted("pause"));
    step();
    step();
    controller().pop_screen();
    step();
    step();
    EXPECT_FALSE(screen->is_popped());
    EXPECT_EQ(screens().top_screen(), screen.get());
}

TEST_F(ScalingGameScreenTest, TheZoomEndsWithTheSceneInTheBox) {
    gui::GameDesktop& desktop = level_with({});
    auto screen = scaling(desktop);
    // Called directly, this passes over the display's slide, and the zoom is caught at its very
    // beginning, before any step has moved it.
    screen->start_scaling();
    ASSERT_EQ(screen->state(), gui::ScalingGameScreen::k_scaling);
    // p 0: the scene at its full size where it was.
    EXPECT_FLOAT_EQ(screen->zoom_spot().scale(), 1.0f);
    EXPECT_FLOAT_EQ(screen->zoom_spot().position_f().x, 0.0f);
    EXPECT_FLOAT_EQ(screen->zoom_spot().position_f().y, 0.0f);
    // p 1: r = 2, scale 1/2 about the picture's centre, the corner on the box's.
    for (int i = 0; i < 200 && screen->state() == gui::ScalingGameScreen::k_scaling; ++i)
        step();
    // The loop stops after 200 steps at the latest, so a zoom that never ended would fail here and
    // not hang the test.
    EXPECT_EQ(screen->state(), gui::ScalingGameScreen::k_complete);
    EXPECT_FLOAT_EQ(screen->zoom_spot().scale(), 0.5f);
    // Scaling about the centre moves the corner inwards by half of what the scale takes away: 512
    // * (1 - 0.5) = 256 across and 384 * 0.5 = 192 down. For the corner to land on the box at
    // (100, 50), the position must be 100 - 256 = -156 and 50 - 192 = -142.
    EXPECT_NEAR(screen->zoom_spot().position_f().x, -156.0f, 1e-3f);
    EXPECT_NEAR(screen->zoom_spot().position_f().y, -142.0f, 1e-3f);
    Lumo::MemoryImage image;
    image.Create(1024, 768);
    image.clear();
    Lumo::Graphics g(&image);
    screen->zoom_spot().draw(g);
    ASSERT_TRUE(gui_test::write_look_picture("scaling_zoomed.png", image.m_bits.get(), 1024, 768));
    const auto at = [&](int x, int y) {
        return image.m_bits[static_cast<std::size_t>(y * 1024 + x)];
    };
    // The ring's left edge at (282, 300) of the scene lands at (100 + 141, 50 + 150).
    const std::uint32_t ring = gui_test::k_field_pictures[0].colour;
    // The sample at x = 242 lies one pixel inside the edge, which lands at 241. Smoothing blends
    // neighbouring pixels, hence the allowance of 8 in each channel.
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(static_cast<int>((at(242, 200) >> shift) & 0xFF),
                    static_cast<int>((ring >> shift) & 0xFF), 8)
            << "channel at bit " << shift << ", the scene drawn smoothed";
    // This point was on the ring at full size. After the zoom it shows the scene's point ((283 -
    // 100) * 2, (300 - 50) * 2) = (366, 500), where nothing is drawn, and the image was cleared to
    // 0 before.
    EXPECT_EQ(at(283, 300), 0u) << "nothing where the ring was";
}

// Both would divide by zero in the zoom's formulas.
TEST_F(ScalingGameScreenTest, ABoxOfTheScenesSizeSkipsTheZoom) {
    // Scene and box are equal, so the ratio r is 1024 / 1024 = 1 and there is no way left to
    // travel.
    expect_no_zoom({"0; 0", "1024; 768", false});
}

TEST_F(ScalingGameScreenTest, ABoxWithoutWidthSkipsTheZoom) {
    // Here r would be 1024 / 0. The height is an ordinary one, so a single empty side is enough to
    // skip the zoom.
    expect_no_zoom({"100; 50", "0; 384", false});
}

TEST_F(ScalingGameScreenTest, TheHandOverPushesItWhereTheSkinNamesABackground) {
    gui::GameDesktop& desktop = level_with({});
    int finished = 0;
    // Counts the level's own end, which the hand-over must hold back for as long as the scene is
    // on the screen.
    desktop.set_on_level_finished([&] { ++finished; });
    desktop.hand_over();
    step();
    EXPECT_TRUE(m_screen->is_popped());
    EXPECT_TRUE(dynamic_cast<gui::ScalingGameScreen*>(screens().top_screen()));
    EXPECT_EQ(finished, 0) << "the scene runs first";
}

TEST_F(ScalingGameScreenTest, ADifferencesLevelNeverGetsIt) {
    gui::GameDesktop& desktop = level_with({});
    // play_mode gives a reference, so this sets the mode of the running game. The skin is the same
    // as in the test before, so only the mode keeps the scene away.
    zorva::game::logic::GameTestAccess::play_mode(desktop.game()) = 2;
    int finished = 0;
    desktop.set_on_level_finished([&] { ++finished; });
    desktop.hand_over();
    step();
    EXPECT_TRUE(m_screen->is_popped());
    EXPECT_FALSE(dynamic_cast<gui::ScalingGameScreen*>(screens().top_screen()));
    // With no scene in between, the level's end is reported by the hand-over and one step.
    EXPECT_EQ(finished, 1);
}

} // namespace

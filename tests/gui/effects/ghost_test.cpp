// The ghost over a campaign level of the field, on the desktop's game time: its first path, its
// region, its growth to a new picture with the action that ends it, its fade, its kick, its
// constant speed along the curves, and its ripple drawn where the display renders in 3-D.
#include "gui/level/desktop_fixture.h"

#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/effects/Ghost.h"
#include "gui/effects/RegionPath.h"
#include "logic/game/game/Game.h"
#include "logic/objdata/curves/CubicInterpolator.h"
#include "lumo/picture.h"
#include "platform/crt/stdlib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using GhostPoint = zorva::math::Vector2<float>;

// One step of game time, a hundredth of a second. At a speed of 100 the ghost covers one pixel a
// step, which the distance checks below count on.
constexpr float k_ghost_dt = 0.01f;

// One flat ARGB colour over the whole picture, so any pixel found later in a frame can be told
// from the background by colour alone. The pixels are written straight into the buffer, so
// bits_changed() has to follow the fill.
std::shared_ptr<Lumo::MemoryImage> ghost_picture(int width, int height, std::uint32_t colour) {
    auto image = std::make_shared<Lumo::MemoryImage>();
    image->Create(width, height);
    std::fill_n(image->GetBits(), static_cast<std::size_t>(width) * height, colour);
    image->bits_changed();
    return image;
}

class GhostTest : public gui_test::DesktopTest {
protected:
    // The disappearing time and the 3-D flag are changed by single tests and are not held by the
    // fixture, so both are put back before the base class takes the desktop down. The display is
    // checked first, as a test may stop before there is one.
    void TearDown() override {
        set_config("game/@ghost_disappearing_time", "1");
        if (Lumo::g_app && Lumo::g_app->m_display)
            Lumo::g_app->m_display->m_is_3d = false;
        DesktopTest::TearDown();
    }
    // Seeded once the level stands: how many draws its making takes depends on what earlier
    // tests in the same process left in the caches, and the ghost's flight must not.
    gui::GameDesktop& level() {
        start();
        gui::GameDesktop& desktop = pushed_level("0;0");
        win::srand(1);
        return desktop;
    }
    // The game clock moves with each update, as the desktop's step moves it.
    static void update(gui::GameDesktop& desktop, gui::Ghost& ghost, float dt = k_ghost_dt) {
        // The clock goes first, so that whatever the ghost reads from the game's time already
        // includes this step.
        desktop.game().add_game_time(dt);
        ghost.update(dt);
    }
};

TEST_F(GhostTest, TheFirstUpdateEndsTheRestItWasBuiltWithAndBuildsThePathWithoutMoving) {
    gui::GameDesktop& desktop = level();
    gui::Ghost ghost(desktop, 0.0f);
    ghost.set_path(ghost_picture(20, 20, 0xFFFFFFFFu), 1.0f, {100, 100}, {600, 100}, {600, 500});
    const GhostPoint placed = ghost.place();
    // The region runs from x 100 to 600 and the picture is 20 wide. The centre stays half a
    // picture inside, from 110 to 590.
    EXPECT_GE(placed.x, 110.0f);
    EXPECT_LE(placed.x, 590.0f);
    EXPECT_TRUE(ghost.path().empty());
    EXPECT_TRUE(ghost.resting());
    update(desktop, ghost);
    EXPECT_FALSE(ghost.resting());
    EXPECT_FALSE(ghost.path().empty()) << "a path from where it was placed";
    EXPECT_EQ(ghost.path().path().keys().front().value, placed);
    EXPECT_EQ(ghost.place(), placed) << "no move in that update";
    ghost.set_speed(100.0f);
    update(desktop, ghost);
    // Speed 100 for 0.01 s is one pixel. The straight distance stands in for the length along the
    // curve, which over so short a move is nearly the same.
    EXPECT_NEAR((ghost.place() - placed).length(), 1.0f, 0.01f) << "moving from the next one";
}

TEST_F(GhostTest, ARegionNarrowerThanThePictureKeepsTheGhostOnTheEdgesCentreLine) {
    gui::GameDesktop& desktop = level();
    gui::Ghost ghost(desktop, 0.0f);
    // The region is 20 wide and the picture 40, so an inset of 20 from each side would put the
    // left limit (120) beyond the right one (100). The middle, x = 110, is held instead.
    ghost.set_path(ghost_picture(40, 40, 0xFFFFFFFFu), 1.0f, {100, 100}, {120, 100}, {120, 400});
    ghost.set_motion(200.0f, 0.0f, 0.0f, 6);
    // Both start beyond any real place, so the first sample replaces them.
    float y_low = 1e9f;
    float y_high = -1e9f;
    for (int i = 0; i < 500; ++i) {
        update(desktop, ghost);
        ASSERT_FLOAT_EQ(ghost.place().x, 110.0f);
        y_low = std::min(y_low, ghost.place().y);
        y_high = std::max(y_high, ghost.place().y);
    }
    // The height from 100 to 400, less 20 at each end for the picture, leaves 260 for the centre;
    // one pixel more is allowed for rounding.
    EXPECT_LT(y_high - y_low, 260.0f + 1.0f);
    EXPECT_GT(y_high - y_low, 50.0f) << "it still flies along the long edge";
}

TEST_F(GhostTest, ANewPictureIsGrownToOverTheScaleTimeAndTheGrowthEndsWithActionThirteen) {
    gui::GameDesktop& desktop = level();
    // Noted before the ghost exists, so that an action sent too early would be seen as well.
    note_kinds({logic::k_ghost_grown});
    gui::Ghost ghost(desktop, 2.0f);
    ghost.set_path(ghost_picture(40, 40, 0xFFFFFFFFu), 1.0f, {10, 10}, {200, 10}, {200, 60});
    EXPECT_FLOAT_EQ(ghost.scale(), 1.0f);
    EXPECT_FLOAT_EQ(ghost.appearance(), 1.0f);
    update(desktop, ghost);
    EXPECT_TRUE(m_kinds.empty()) << "the first picture is at its size at once";
    ghost.set_image_in_box(ghost_picture(160, 160, 0xFFFFFFFFu), 1.0f,
                           zorva::math::Box2<float>(0, 0, 1024, 700));
    // The old picture was 40 wide and the new one is 160: 40 / 160 = 0.25 shows it at the size it
    // had.
    EXPECT_FLOAT_EQ(ghost.scale(), 0.25f) << "its apparent size kept";
    EXPECT_FLOAT_EQ(ghost.appearance(), 0.0f);
    float elapsed = 0.0f;
    // The limit of 3 s makes a growth that never ends fail the checks below instead of hanging the
    // test.
    while (ghost.scale() < 1.0f && elapsed < 3.0f) {
        EXPECT_TRUE(m_kinds.empty());
        update(desktop, ghost);
        elapsed += k_ghost_dt;
        // The summed float steps need not hit 1.0 exactly, so the step within half a step of it is
        // taken. Half of the 2 s growth gives 0.25 + 0.75 / 2 = 0.625.
        if (std::abs(elapsed - 1.0f) < k_ghost_dt / 2) {
            EXPECT_NEAR(ghost.scale(), 0.625f, 0.01f) << "halfway";
        }
    }
    EXPECT_NEAR(elapsed, 2.0f, 1.5f * k_ghost_dt);
    EXPECT_FLOAT_EQ(ghost.appearance(), 1.0f);
    EXPECT_EQ(m_kinds, std::vector<int>{logic::k_ghost_grown});
    for (int i = 0; i < 100; ++i)
        update(desktop, ghost);
    EXPECT_EQ(m_kinds.size(), 1u) << "once";
}

TEST_F(GhostTest, AVanishingGhostIsGoneAfterTheDisappearingTime) {
    gui::GameDesktop& desktop = level();
    for (const float time : {1.0f, 0.5f}) {
        SCOPED_TRACE(time);
        // Set before the ghost is built, so the order holds whether the time is read at its making
        // or at vanish().
        set_config("game/@ghost_disappearing_time", std::to_string(time));
        gui::Ghost ghost(desktop, 0.0f);
        ghost.set_path(ghost_picture(20, 20, 0xFFFFFFFFu), 1.0f, {10, 10}, {200, 10}, {200, 60});
        ghost.set_motion(50.0f, 0.0f, 0.0f, 4);
        update(desktop, ghost, 0.5f);
        EXPECT_FALSE(ghost.is_finished());
        ghost.vanish();
        // Rounded, not cut: the float quotient may fall just under 100 or 50, and a cut would lose
        // a step.
        const int steps = static_cast<int>(std::lround(time / k_ghost_dt));
        for (int i = 0; i + 1 < steps; ++i)
            update(desktop, ghost);
        EXPECT_FALSE(ghost.is_finished());
        // One step before the end a linear fade has one share left: 255 / 100 = 2.55 for 1 s, 255
        // / 50 = 5.1 for 0.5 s.
        EXPECT_NEAR(ghost.alpha(), 255.0f / static_cast<float>(steps), 0.5f);
        update(desktop, ghost);
        update(desktop, ghost); // float steps may leave a trace of alpha for one more
        EXPECT_TRUE(ghost.is_finished());
        EXPECT_EQ(ghost.alpha(), 0.0f);
    }
}

TEST_F(GhostTest, AKickDoublesTheSpeedWithoutRestsAndZeroBringsBothBack) {
    gui::GameDesktop& desktop = level();
    gui::Ghost ghost(desktop, 0.0f);
    ghost.set_path(ghost_picture(20, 20, 0xFFFFFFFFu), 1.0f, {10, 10}, {300, 10}, {300, 200});
    ghost.set_motion(50.0f, 1.0f, 2.0f, 3);
    // Fly to the first rest.
    for (int i = 0; i < 5000 && !ghost.resting(); ++i)
        update(desktop, ghost);
    // Everything after this needs a ghost at rest, so the test stops here if 50 s of flight
    // brought none.
    ASSERT_TRUE(ghost.resting());
    const GhostPoint rested = ghost.place();
    update(desktop, ghost);
    EXPECT_EQ(ghost.place(), rested) << "at rest";
    ghost.set_error_level(1.0f);
    EXPECT_FLOAT_EQ(ghost.speed(), 100.0f);
    EXPECT_FALSE(ghost.rests());
    EXPECT_FALSE(ghost.resting()) << "the rest ends";
    // Thirty seconds at the doubled speed, some 3000 pixels of flight, leave ample room for a rest
    // to show if one were still allowed.
    for (int i = 0; i < 3000; ++i) {
        update(desktop, ghost);
        ASSERT_FALSE(ghost.resting()) << i;
    }
    ghost.set_error_level(0.0f);
    EXPECT_FLOAT_EQ(ghost.speed(), 50.0f);
    EXPECT_TRUE(ghost.rests());
    for (int i = 0; i < 5000 && !ghost.resting(); ++i)
        update(desktop, ghost);
    EXPECT_TRUE(ghost.resting()) << "resting again";
}

TEST_F(GhostTest, TheGhostFliesAtItsSpeedAlongTheCurvesAndSwaysInItsRipple) {
    gui::GameDesktop& desktop = level();
    gui::Ghost ghost(desktop, 0.0f);
    const int width = 400;
    const int height = 300;
    auto body = ghost_picture(24, 32, 0xC0FF2020u);
    ghost.set_path(body, 1.0f, {0, 0}, {static_cast<float>(width), 0},
                   {static_cast<float>(width), static_cast<float>(height)});
    ghost.set_motion(100.0f, 0.0f, 0.0f, 3);
    // The first update only builds the path, so it is spent before any distance is measured.
    update(desktop, ghost);

    // Equal times, equal distances along the curves: a pixel each hundredth of a second
    // (measured in tenths, so that the turns do not shorten it) within 1 %, save where a new
    // path begins.
    std::vector<GhostPoint> trail{ghost.place()};
    int new_paths = 0;
    for (int i = 0; i < 600; ++i) {
        float moved = 0.0f;
        bool new_path = false;
        for (int tenth = 0; tenth < 10; ++tenth) {
            const float before = ghost.path().path_time();
            const GhostPoint from = ghost.place();
            update(desktop, ghost, k_ghost_dt / 10.0f);
            // The path time falls back only when a new path starts. One such tenth marks the whole
            // hundredth, which is then left out of the speed check.
            new_path = new_path || ghost.path().path_time() < before;
            moved += (ghost.place() - from).length();
        }
        trail.push_back(ghost.place());
        if (new_path) {
            ++new_paths;
            continue;
        }
        ASSERT_NEAR(moved, 1.0f, 0.01f) << i;
    }
    // Without a change of path the skipping above would never have been tried.
    EXPECT_GE(new_paths, 1);

    // The trail in white, then the ghost in its ripple at four places of it.
    Lumo::MemoryImage frame;
    lumo_test::fill_chequer(frame, width, height, 20, 0xFF303848u, 0xFF283040u);
    // The centre keeps half the 24 × 32 body away from the region's edges, so these indices stay
    // inside the frame.
    for (const GhostPoint& p : trail)
        frame.GetBits()[static_cast<int>(p.y) * width + static_cast<int>(p.x)] = 0xFFFFFFFFu;
    frame.bits_changed();
    // The ripple is drawn only on a 3-D display, so the flag is set before the wave is asked for
    // and drawn.
    Lumo::g_app->m_display->m_is_3d = true;
    ghost.set_wave(true);
    ASSERT_TRUE(ghost.wave()) << "the demo skin has the ripple";
    Lumo::Graphics g(&frame);
    std::vector<GhostPoint> drawn;
    for (int k = 1; k <= 4; ++k) {
        // Forty steps at speed 100 carry the ghost about 40 pixels on, so the four drawings stand
        // apart along the path.
        for (int i = 0; i < 40; ++i)
            update(desktop, ghost);
        drawn.push_back(ghost.place());
        ghost.draw(g);
    }
    EXPECT_TRUE(lumo_test::write_picture("ghost_flight.png", frame));
    // Each strip of 4 rows is shifted sideways on its own: the left edge of the red body differs
    // from strip to strip, and every strip still holds it.
    for (const GhostPoint& at : drawn) {
        SCOPED_TRACE(testing::Message() << at.x << ", " << at.y);
        std::vector<int> left_edges;
        // The third row of each strip, away from the strip's borders: rows 2, 6 and so on to 30,
        // eight samples for a body 32 high.
        for (int row = 2; row < 32; row += 4) {
            // The place is the body's centre, so its top row lies 16 above.
            const int y = static_cast<int>(at.y) - 16 + row;
            if (y < 0 || y >= height)
                continue;
            int left = -1;
            // The body reaches 12 pixels left of its centre; starting at 20 leaves 8 for the sway.
            // High red with low green picks out the body: the blue-grey chequer has too little
            // red, and the white trail too much green. Over the chequer the body's alpha of 0xC0
            // gives a red near 0xCB and a green near 0x26.
            for (int x = std::max(0, static_cast<int>(at.x) - 20); x < width; ++x)
                if (const std::uint32_t pixel = frame.GetBits()[y * width + x];
                    (pixel >> 16 & 0xFF) >= 0xB0 && (pixel >> 8 & 0xFF) < 0x60) {
                    left = x;
                    break;
                }
            // A strip without red is kept as -1, which the last loop reports.
            left_edges.push_back(left);
        }
        // Rows off the frame are skipped, so at least half of the eight must remain. This also
        // keeps the two searches below from reading an empty list.
        ASSERT_GE(left_edges.size(), 4u);
        EXPECT_NE(*std::min_element(left_edges.begin(), left_edges.end()),
                  *std::max_element(left_edges.begin(), left_edges.end()))
            << "the strips sway apart";
        for (int left : left_edges)
            EXPECT_GE(left, 0) << "the body is drawn in every strip";
    }
}

} // namespace

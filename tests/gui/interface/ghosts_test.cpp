// The ghost driver over the tests' field level: no ghost without "speed_average", as many as
// the player's progress reports, kept when the desktop takes one, and faster without rests while
// the bad-click level is above 0.
#include "gui/level/desktop_fixture.h"

#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/game_functions.h"
#include "gui/effects/Ghost.h"
#include "gui/level/interface/GhostsManager.h"
#include "logic/game/game/Game.h"
#include "logic/game/game/GameTestAccess.h"
#include "logic/objdata/level/BadClicks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

// The three points are corners of the box that position and dimensions give: left 10, top 20,
// right 210, bottom 80. The speed of 40 is the base for the speed checks.
const std::string k_ghost_node =
    "<game><interface><fouls position=\"10; 20\" dimensions=\"200; 60\" p0=\"10; 20\" "
    "p1=\"210; 20\" p2=\"210; 80\"><ghost speed_average=\"40\" scale_time=\"0.5\" "
    "wait_time_min=\"1\" wait_time_max=\"2\" time_animation=\"1\" num_rows=\"1\"/></fouls>"
    "</interface></game>";

// Each test builds its own driver over the desktop and steps it with frame(), so the number of
// ghosts changes only when the test says so.
class GhostsTest : public gui_test::DesktopTest {
protected:
    // Without the ghost node the skin has no speed for the driver to find.
    gui::GameDesktop& level_with_fouls(int fouls, bool with_ghost = true) {
        if (with_ghost)
            add_to_skin(k_ghost_node);
        start();
        gui::GameDesktop& desktop = pushed_level("0;0");
        auto& progress = *zorva::game::current_campaign_player()->progress();
        // add_fouls_left takes a difference, so the current count is subtracted first: with 5 left
        // and 3 wanted it adds -2.
        progress.add_fouls_left(0, fouls - progress.fouls_left(0));
        return desktop;
    }
    // The driver updates and draws in one call, so a picture is needed even where only the update
    // matters. It is thrown away afterwards.
    void frame(gui::GhostsManager& ghosts, float dt = 0.1f) const {
        Lumo::MemoryImage image;
        image.Create(320, 120);
        Lumo::Graphics g(&image);
        ghosts.update_and_draw(g, dt);
    }
};

// A frame is run first, so the empty list is the driver's decision and not just its state before
// any update. Taking a ghost from an empty list answers false.
TEST_F(GhostsTest, WithoutTheGhostsSpeedThereIsNoGhostAndNoArea) {
    gui::GameDesktop& desktop = level_with_fouls(3, false);
    gui::GhostsManager ghosts(desktop);
    frame(ghosts);
    EXPECT_FALSE(ghosts.enabled());
    EXPECT_TRUE(ghosts.ghosts().empty());
    EXPECT_EQ(ghosts.area(), zorva::math::Box2<int>());
    EXPECT_FALSE(ghosts.pop_last());
}

// A frame only fills up to the reported count. With 3 ghosts and 2 reported, the surplus one stays
// until pop_last takes it, and the next frame then finds 2 of 2 and adds none.
TEST_F(GhostsTest, TheDriverKeepsAsManyGhostsAsTheProgressReports) {
    gui::GameDesktop& desktop = level_with_fouls(3);
    ASSERT_EQ(desktop.game().lives_left(), 3);
    gui::GhostsManager ghosts(desktop);
    EXPECT_EQ(ghosts.area(), zorva::math::Box2<int>(10, 20, 210, 80));
    frame(ghosts);
    EXPECT_EQ(ghosts.ghosts().size(), 3u) << "on the first frame";
    EXPECT_TRUE(ghosts.pop_last()) << "the desktop's penalty takes one";
    frame(ghosts);
    EXPECT_EQ(ghosts.ghosts().size(), 3u) << "3 still reported: one more";
    zorva::game::current_campaign_player()->progress()->subtract_fouls_left(0, 1);
    frame(ghosts);
    EXPECT_EQ(ghosts.ghosts().size(), 3u) << "never removed by the driver";
    ghosts.pop_last();
    frame(ghosts);
    EXPECT_EQ(ghosts.ghosts().size(), 2u);
}

// One bad click raises the sum to 2 and the speed to three times the skin's, 40 to 120, and
// switches the rests off.
TEST_F(GhostsTest, BadClicksSpeedEveryGhostUpWithoutRestsUntilTheLevelIsZero) {
    gui::GameDesktop& desktop = level_with_fouls(3);
    gui::GhostsManager ghosts(desktop);
    frame(ghosts);
    for (const auto& ghost : ghosts.ghosts()) {
        EXPECT_FLOAT_EQ(ghost->speed(), 40.0f);
        EXPECT_TRUE(ghost->rests());
    }
    logic::BadClicks& bad_clicks = logic::GameTestAccess::bad_clicks(desktop.game());
    bad_clicks.add_error(false);
    ASSERT_FLOAT_EQ(bad_clicks.sum(), 2.0f);
    // Far enough for every ghost to pass corners: none rests on them.
    for (int i = 0; i < 40; ++i)
        frame(ghosts);
    // Forty frames of 0.1 at speed 120 make a way of about 480, more than twice the area's longer
    // side of 200.
    for (const auto& ghost : ghosts.ghosts()) {
        EXPECT_FLOAT_EQ(ghost->speed(), 120.0f);
        EXPECT_FALSE(ghost->resting());
    }
    // After 1.5 seconds the sum has fallen but is still above 0, which shows that the hurry does
    // not fade with it. Only the reset to 0 brings speed and rests back, on the next frame.
    bad_clicks.update(1.5f);
    ASSERT_GT(bad_clicks.sum(), 0.0f);
    frame(ghosts);
    EXPECT_FALSE(ghosts.ghosts().front()->rests()) << "above 0 the ghosts still hurry";
    bad_clicks.reset();
    frame(ghosts);
    for (const auto& ghost : ghosts.ghosts()) {
        EXPECT_FLOAT_EQ(ghost->speed(), 40.0f);
        EXPECT_TRUE(ghost->rests());
    }
}

} // namespace

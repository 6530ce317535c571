// The demo's walk "walk_1" as the recipe wrote it: its walls and guards, and its first frame,
// where the walls cut both guards' sight cones.
#include "lumo/picture.h"
#include "minigames/walk/walk_game_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/rasterizer/triangle_drawers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace walk_demo_test {

using namespace walk_game_test;

// Plays the demo's own data instead of a description made up for the test, so a change to the
// walls, guards or background in the data directory has to be followed by the numbers below.
class DemoWalkTest : public WalkGameTest {
protected:
    // Builds the game in the fixture's m_game and returns a reference to it; a second call would
    // replace the game and leave the first reference dangling.
    Walk& demo_walk() {
        // The path points are checked against the logical screen, which the game's
        // configuration gives.
        set_config("screen/@lx", "1024");
        set_config("screen/@ly", "768");
        // The recursive copy creates the Walk1 folder itself but not the folders above it.
        std::filesystem::create_directories(native("data/Gui/MiniGames"));
        std::filesystem::copy(std::string(LUMO_DATA_DIR) + "/Gui/MiniGames/Walk1",
                              native("data/Gui/MiniGames/Walk1"),
                              std::filesystem::copy_options::recursive);
        zorva::lumo::XmlAttributesReader values;
        EXPECT_TRUE(values.load(std::string(LUMO_DATA_DIR) + "/logic/levels/mini_games.xml"));
        m_settings = std::make_shared<WalkSettings>();
        m_settings->load(values, "walk_1");
        m_game = std::make_unique<Walk>();
        m_game->create(m_settings, nullptr);
        return *m_game;
    }
};

TEST_F(DemoWalkTest, TheCourtyardHasEightWallsAGuardOnALoopAndOneTurningOnTheSpot) {
    Walk& walk = demo_walk();
    EXPECT_EQ(m_log.count("EXPECT"), 0u) << m_log.messages();
    // Fatal, as are the counts of persons and the picture checks below: what follows relies on
    // them.
    ASSERT_EQ(walk.collisions().segments().size(), 8u);
    int hedges = 0;
    // Counts the walls that let sight through; with eight walls in all, seven block it.
    for (const CollisionSegment& wall : walk.collisions().segments())
        hedges += wall.blocks_vision ? 0 : 1;
    EXPECT_EQ(hedges, 1) << "the hedge stops walking, not sight";
    // The hero and two guards, which enemy(0) and enemy(1) then reach by index.
    ASSERT_EQ(walk.persons().size(), 3u);
    EXPECT_EQ(hero().position(), Point(150, 140));
    EXPECT_TRUE(enemy(0).path().circular);
    EXPECT_EQ(enemy(0).path().points.size(), 4u);
    EXPECT_FALSE(enemy(1).path().circular);
    EXPECT_EQ(enemy(1).path().points[0].rotations.size(), 2u);
    EXPECT_FALSE(walk.is_hero_seen());
    EXPECT_FALSE(walk.complete());
}

TEST_F(DemoWalkTest, TheFirstFrameShowsBothSightConesCutByTheWalls) {
    Walk& walk = demo_walk();
    Lumo::init_triangle_drawers();
    Lumo::MemoryImage frame;
    // The frame has the size of the configured screen, so a logical position is also a pixel
    // position.
    frame.Create(1024, 768);
    {
        // The block ends the drawing object before the frame is saved and its pixels are read.
        Lumo::Graphics g(&frame);
        walk.draw(g);
    }
    ASSERT_TRUE(lumo_test::write_picture("walk_demo_start.png", frame));
    const auto background =
        ImageLib::read_png(std::string(LUMO_DATA_DIR) + "/Gui/MiniGames/Walk1/background.png");
    ASSERT_TRUE(background);
    // A channel moved by more than the drawing's rounding.
    const auto tinted = [&](int x, int y) {
        // Rows lie one after another at a width of 1024: (450, 80) is pixel 80 * 1024 + 450 =
        // 82370.
        const std::uint32_t plain = background->m_bits[static_cast<std::size_t>(y * 1024 + x)];
        const std::uint32_t shown = frame.get_pixel(x, y).to_argb();
        // Covers the three colour channels; alpha, at shift 24, is left out. The casts to int keep
        // the difference signed.
        for (const int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((plain >> shift) & 0xFF) -
                         static_cast<int>((shown >> shift) & 0xFF)) > 6)
                return true;
        return false;
    };
    // Ahead of each guard the cone tints the ground; past the wall it would reach, nothing.
    struct Spot {
        int x, y;
        bool tinted;
    };
    // The spots come in pairs, one in the cone and one beyond the wall, such as (870, 640) and
    // (870, 690); the last is a place no cone reaches.
    for (const Spot& spot : {Spot{450, 80, true}, Spot{560, 25, false}, Spot{870, 640, true},
                             Spot{870, 690, false}, Spot{200, 400, false}}) {
        SCOPED_TRACE(std::to_string(spot.x) + "," + std::to_string(spot.y));
        EXPECT_EQ(tinted(spot.x, spot.y), spot.tinted);
    }
}

} // namespace walk_demo_test

// The rotating tiles on a 2 × 2 board of 40-pixel cells, each tile lying 32 × 32 and lifted
// 40 × 40 (so its rise starts at the scale 0.8): the settings' keys, a turn's rise, turn and fall
// under 3-D acceleration and without it, clicks during a turn, a left and a right click undoing
// each other, a solved board, and boards that never start solved.
#include "lib/images_fixture.h"
#include "zorva/log_count.h"

#include "framework/app/LumoAppBase.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "lib/images/ImagesCache.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "minigames/base/MiniGamePrecomputeDataBase.h"
#include "minigames/base/MiniGameSettingsBase.h"
#include "minigames/puzzle_rotation/PuzzleRotation.h"
#include "minigames/puzzle_rotation/PuzzleRotationElement.h"
#include "minigames/puzzle_rotation/PuzzleRotationSettings.h"
#include "platform/crt/stdlib.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Named: the folder's tests share one unit.
namespace tiles_test {
namespace {

using zorva::puzzle_rotation::PuzzleRotation;
using zorva::puzzle_rotation::PuzzleRotationElement;
using zorva::puzzle_rotation::PuzzleRotationSettings;
using Point = zorva::math::Point2<int>;

// Plays PuzzleRotation through its press, release and update calls on a display and pictures made
// for each test. The settings helper builds a board whose callbacks read m_mouse and count into
// m_actions_20, and created starts a game from it. The helpers left and right place m_mouse and
// then click, since the game asks for the position through its callback. A click only starts a
// turn, so tests step the clock themselves or call settle, which updates until the tile is idle.
// Starting turns are random, so checks compare with the turns read beforehand or click until they
// reach 0.
class TilesTest : public lib_test::ImagesTest {
protected:
    void SetUp() override {
        ImagesTest::SetUp();
        m_display = std::make_unique<Lumo::DDInterface>(m_app.get());
        m_app->m_display = m_display.get();
        put_sound("data/sound/game/game/rotation.wav");
        put_picture("data/tiles/background", 100, 100);
        for (int column = 0; column < 2; ++column)
            for (int row = 0; row < 2; ++row) {
                // The column comes first in the name: 1_0 is the second column's upper tile.
                const std::string name =
                    "data/tiles/Elements/" + std::to_string(column) + "_" + std::to_string(row);
                put_picture(name + "_down", 32, 32);
                put_picture(name + "_down_active", 32, 32);
                put_picture(name + "_up", 40, 40);
            }
    }
    void TearDown() override {
        // The app holds a plain pointer to the display, so it is cleared before the display is
        // destroyed. Both go before the base teardown, because the display was constructed with
        // the app's pointer.
        m_app->m_display = nullptr;
        m_display.reset();
        ImagesTest::TearDown();
    }
    void set_3d(bool on) const { m_display->m_is_3d = on; }

    void put_picture(const std::string& path, int width, int height) const {
        auto image = ImageLib::Image::create(width, height);
        for (int n = 0; n < width * height; ++n)
            image->m_bits[static_cast<std::size_t>(n)] = 0xFF808080u;
        const std::string file = native(path + ".png");
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        // A failed ASSERT_TRUE leaves only put_picture. SetUp goes on with the next picture, and
        // the test is still marked as failed.
        ASSERT_TRUE(ImageLib::write_png(file, *image));
    }

    // At (10, 20); a quarter turn in about a tenth of a second.
    std::shared_ptr<PuzzleRotationSettings> settings(int rows = 2, int columns = 2) {
        auto s = std::make_shared<PuzzleRotationSettings>();
        s->graphics_dir = "data/tiles";
        s->board_pos = {10, 20};
        // Rows come first here, so x holds the rows and y the columns, while in a tile's cell() x
        // is the column.
        s->board_rows_cols = {rows, columns};
        s->cell_size = {40, 40};
        s->time_up = 0.1f;
        s->time_down = 0.1f;
        s->rotation = {2000, 20, 2000};
        // The callbacks capture the fixture, so a game must not outlive it; the tests keep their
        // games in local variables.
        s->set_callbacks([this] { return m_mouse; }, [this] { ++m_actions_20; }, [] {});
        return s;
    }
    std::unique_ptr<PuzzleRotation> created(const std::shared_ptr<PuzzleRotationSettings>& s) {
        auto game = std::make_unique<PuzzleRotation>();
        game->create(s, nullptr);
        return game;
    }
    void left(PuzzleRotation& game, Point at) {
        m_mouse = at;
        game.select_press();
        game.select_release();
    }
    void right(PuzzleRotation& game, Point at) {
        m_mouse = at;
        game.context_press();
        game.context_release();
    }
    // Updates until the tile rests, at most two seconds.
    static int settle(PuzzleRotation& game, const PuzzleRotationElement& tile) {
        // The count is 0 for a tile already idle and 100 for one that has not come to rest within
        // the limit.
        int updates = 0;
        while (tile.turn_state() != PuzzleRotationElement::turn_idle && updates < 100) {
            game.update(0.02f);
            ++updates;
        }
        return updates;
    }

    std::unique_ptr<Lumo::DDInterface> m_display;
    Point m_mouse{0, 0};
    int m_actions_20 = 0;
};

TEST_F(TilesTest, TheSettingsAreReadAndTheMotionsPartsReported) {
    put("games.xml", "<root><tiles graphics_dir=\"data/tiles\" board_pos=\"10;20\" "
                     "board_rows_cols=\"3;4\" cell_size=\"96;80\" time_up=\"0.15\">"
                     "<rotation accel_abs=\"1\" speed_max_abs=\"2\"/></tiles></root>");
    zorva::lumo::XmlAttributesReader values;
    ASSERT_TRUE(values.load(native("games.xml")));
    PuzzleRotationSettings s;
    s.load(values, "tiles");
    EXPECT_EQ(s.graphics_dir, "data/tiles");
    EXPECT_EQ(s.board_pos, Point(10, 20));
    EXPECT_EQ(s.board_rows_cols, Point(3, 4));
    EXPECT_EQ(s.cell_size, Point(96, 80));
    EXPECT_FLOAT_EQ(s.time_up, 0.15f);
    // The description leaves out time_down and back_accel_abs. Both read as 0, and the log names
    // the motion's missing part by its full path.
    EXPECT_EQ(s.time_down, 0.0f);
    EXPECT_EQ(s.rotation, (zorva::game::lib::MotionParams{1, 2, 0}));
    EXPECT_EQ(
        zorva::testing::count_logged(m_log, "Not exists value for: tiles/rotation/@back_accel_abs"),
        1u);
}

TEST_F(TilesTest, ATurnRisesTurnsAndFallsAndClicksDuringItAreIgnored) {
    set_3d(true);
    const auto game = created(settings());
    ASSERT_EQ(game->tiles().size(), 4u);
    PuzzleRotationElement& tile = *game->tiles()[3]; // column 1, row 1
    EXPECT_EQ(tile.cell(), Point(1, 1));
    // The board covers x from 10 to 89 and y from 20 to 99. The three points are its last pixel,
    // one pixel past the right edge and one pixel before the left edge.
    EXPECT_EQ(game->tile_under({10 + 79, 20 + 79}), &tile);
    EXPECT_EQ(game->tile_under({10 + 80, 20 + 40}), nullptr);
    EXPECT_EQ(game->tile_under({9, 30}), nullptr);
    EXPECT_FLOAT_EQ(tile.base_scale(), 0.8f);
    const int before = tile.quarter_turns();

    left(*game, {70, 80});
    EXPECT_EQ(m_actions_20, 2) << "a started turn tells the move twice";
    EXPECT_EQ(tile.turn_state(), PuzzleRotationElement::turn_rising);
    // Half of the 0.1 s rise, so the scale is halfway between 0.8 and 1: 0.8 + 0.5 * 0.2 = 0.9.
    game->update(0.05f);
    EXPECT_EQ(tile.turn_state(), PuzzleRotationElement::turn_rising);
    EXPECT_NEAR(tile.scale(), 0.9f, 1e-5) << "halfway from the lying area to its own";
    left(*game, {70, 80});
    right(*game, {70, 80});
    // 2 from the started turn, plus one for the ignored left click and one for the ignored right
    // click.
    EXPECT_EQ(m_actions_20, 4) << "an ignored click tells it once";
    settle(*game, tile);
    // A left turn adds a quarter and wraps, so a tile that started at 3 ends at 0. The right turn
    // below takes the quarter back.
    EXPECT_EQ(tile.quarter_turns(), (before + 1) % 4);
    right(*game, {70, 80});
    settle(*game, tile);
    EXPECT_EQ(tile.quarter_turns(), before) << "left then right";
}

TEST_F(TilesTest, WithoutAccelerationOrARiseTimeTheRiseEndsAtOnce) {
    set_3d(false);
    auto s = settings();
    const auto game = created(s);
    PuzzleRotationElement& tile = *game->tiles()[0];
    left(*game, {20, 30});
    // An update of 0.001 s is far shorter than the 0.1 s rise still in the settings, so reaching
    // turn_turning shows that the rise time was not used.
    game->update(0.001f);
    EXPECT_EQ(tile.turn_state(), PuzzleRotationElement::turn_turning) << "no rise";
    int updates = 0;
    while (tile.turn_state() == PuzzleRotationElement::turn_turning && updates++ < 100)
        game->update(0.02f);
    EXPECT_EQ(tile.turn_state(), PuzzleRotationElement::turn_falling);
    game->update(0.001f);
    EXPECT_EQ(tile.turn_state(), PuzzleRotationElement::turn_idle) << "no fall";

    set_3d(true);
    // The game was created from this same shared object, and the new times have to reach it: with
    // 0.1 s still in force, the 0.001 s update below would not end the rise.
    s->time_up = 0;
    s->time_down = 0;
    left(*game, {20, 30});
    game->update(0.001f);
    EXPECT_EQ(tile.turn_state(), PuzzleRotationElement::turn_turning);
    EXPECT_FLOAT_EQ(tile.scale(), 1.0f);
    // The counter goes on from the first loop, hence the higher bound of 200.
    while (tile.turn_state() == PuzzleRotationElement::turn_turning && updates++ < 200)
        game->update(0.02f);
    // The loop stops as soon as the tile leaves turn_turning. With no fall time, one more short
    // update brings it to rest at the lying scale.
    game->update(0.001f);
    EXPECT_EQ(tile.turn_state(), PuzzleRotationElement::turn_idle);
    EXPECT_FLOAT_EQ(tile.scale(), 0.8f);
}

TEST_F(TilesTest, ClicksSolveTheBoardWhichNeverStartsSolved) {
    const auto game = created(settings());
    EXPECT_FALSE(game->complete());
    for (const auto& tile : game->tiles()) {
        // The middle of the tile's cell: column 1, row 0 gives (10 + 40 + 20, 20 + 0 + 20) = (70,
        // 40).
        const Point at{10 + tile->cell().x * 40 + 20, 20 + tile->cell().y * 40 + 20};
        while (tile->quarter_turns() != 0) {
            // Right turns count down: the fewer clicks for 1, left ones for 3.
            if (tile->quarter_turns() == 3)
                left(*game, at);
            else
                right(*game, at);
            // Clicks during a turn are ignored, so the tile has to rest before its quarter turns
            // are read again and the next click is made.
            settle(*game, *tile);
        }
    }
    EXPECT_TRUE(game->complete());

    // A single tile: eleven draws in a row of 0 happen about once in four million starts. Its
    // pictures loaded once and handed over as precompute data, so that the starts are quick.
    const auto bare = settings(1, 1);
    const auto loaded = std::make_shared<zorva::game::lib::MiniGamePrecomputeDataBase>();
    for (const char* suffix : {"_down", "_down_active", "_up"})
        loaded->images_cache().load_image(std::string("data/tiles/Elements/0_0") + suffix);
    // With one tile and four possible turns, a board that kept its first draw would start solved
    // in about 250 of these 1000 seeds.
    for (unsigned seed = 0; seed < 1000; ++seed) {
        win::srand(seed);
        auto one = std::make_unique<PuzzleRotation>();
        one->create(bare, loaded);
        ASSERT_FALSE(one->complete()) << seed;
    }

    // The game's own generator, which a recorded play pins: the C library's has no say.
    const auto board = [this](unsigned library_seed) {
        // This seed is the same on each call while library_seed changes, so equal lists show that
        // the turns do not depend on the C library's generator.
        win::srand(7);
        std::srand(library_seed);
        std::vector<int> turns;
        const auto game = created(settings());
        for (const auto& tile : game->tiles())
            turns.push_back(tile->quarter_turns());
        return turns;
    };
    const std::vector<int> first = board(1);
    EXPECT_EQ(board(2), first);
    EXPECT_EQ(board(3), first);
}

TEST_F(TilesTest, SettingsOfAnotherTypeMakeNoBoardAndAFinishedGame) {
    const auto game = std::make_unique<PuzzleRotation>();
    game->create(std::make_shared<zorva::game::lib::MiniGameSettingsBase>(), nullptr);
    EXPECT_TRUE(game->tiles().empty());
    EXPECT_TRUE(game->complete());
    EXPECT_EQ(zorva::testing::count_logged(
                  m_log, "EXPECT: dynamic_pointer_cast<PuzzleRotationSettings>(settings)"),
              1u);
    // On the usual board this point lies on the first tile. Here the press and the update have no
    // tile to act on, and the test only needs them to return.
    m_mouse = {20, 30};
    game->select_press();
    game->update(0.02f);
}

} // namespace
} // namespace tiles_test

// The carving hosted by the mini-game screen over the demo's main menu, from the demo description
// "carving_1": a click on a notch of the layers cuts it, and the shadow layer multiplies the wood
// shown there, on the 3-D path and on the software path's DirectDraw screen alike. The system
// cursor hides over the layers through the screen's functions and is given back when the screen
// goes; a skin that loads no skip drawer for the carving is told once.
#include "gui/level/desktop_fixture.h"

#include "Core/cursors/CursorManager.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/minigame/MiniGameScreen.h"
#include "gui/minigame/hosted_mini_game.h"
#include "gui/screen_data/mini_games_xml.h"
#include "lumo/picture.h"
#include "minigames/carving/Carving.h"
#include "minigames/carving/CarvingSettings.h"
#include "platform/ddraw/desktop.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace carving_screen_test {
namespace {

namespace gui = zorva::game::gui;
using zorva::carving::Carving;

constexpr int k_type_carving = 11;
const char k_skip_drawer[] =
    "<mini_game_skip readiness_time=\"15\"><progress "
    "file_path=\"data/Gui/MiniGames/Carving1/skip_progress\"/></mini_game_skip>";

class CarvingScreenTest : public gui_test::LevelScreensTest {
protected:
    void SetUp() override {
        LevelScreensTest::SetUp();
        set_common_skin("");
        gui::testing::reset_mini_games_xml_values();
    }
    void TearDown() override {
        m_screen_of_game.reset();
        gui::testing::reset_mini_games_xml_values();
        LevelScreensTest::TearDown();
    }
    // The carving's own screen "Carving" over the whole screen with its instruments' buttons, as
    // the demo's node files lay it into the skin, with or without the skip drawer; before the
    // start.
    void put_screen_nodes(bool skip_drawer) const {
        add_to_skin(std::string("<Carving>") + (skip_drawer ? k_skip_drawer : "") +
                    "<instrument_0/><instrument_1/></Carving>");
        add_to_properties("<Carving dimensions=\"1024; 768\" position=\"0; 0\"><instrument_0 "
                          "position=\"618; 448\" dimensions=\"64; 64\"/><instrument_1 "
                          "position=\"702; 448\" dimensions=\"64; 64\"/></Carving>");
    }
    Carving& pushed() {
        m_screen_of_game =
            mini_game_test::push_mini_game_screen(screens(), k_type_carving, "carving_1");
        step();
        auto* game = dynamic_cast<Carving*>(m_screen_of_game->mini_game());
        if (!game || !game->settings())
            throw std::runtime_error("the carving's slot makes no carving");
        return *game;
    }
    // A click on the layer pixel, as the player's mouse makes it.
    void click_layer(Carving& game, zorva::math::Point2<int> at) {
        const zorva::math::Point2<int> layers = game.settings()->layers_pos;
        click_at(layers.x + at.x, layers.y + at.y);
        run_one_step();
    }
    // A step, in which the screen marks itself for drawing, and the frame drawn.
    void redraw() const {
        run_one_step();
        m_app->draw_dirty();
    }
    // The frame drawn with the mouse off the layers, written for a look.
    win::PresentedFrame drawn(const std::string& picture) const {
        move_mouse(10, 10);
        redraw();
        const win::PresentedFrame frame = win::presented_frame();
        EXPECT_TRUE(
            gui_test::write_look_picture(picture, frame.pixels.data(), frame.width, frame.height));
        return frame;
    }
    static std::uint32_t at(const win::PresentedFrame& frame, int x, int y) {
        return frame.pixels[static_cast<std::size_t>(y * frame.width + x)] & 0xFFFFFFu;
    }
    // The demo's picture's pixel.
    std::uint32_t picture_pixel(const std::string& name, int x, int y) const {
        const auto picture =
            ImageLib::read_png((program() / "data/Gui/MiniGames/Carving1" / name).string());
        EXPECT_TRUE(picture) << name;
        return picture ? picture->m_bits[static_cast<std::size_t>(y * picture->m_width + x)] : 0;
    }
    static std::uint32_t layer_pixel(Lumo::MemoryImage& layer, zorva::math::Point2<int> at) {
        return layer.GetBits()[static_cast<std::size_t>(at.y * layer.get_width() + at.x)];
    }
    // The wood of the layer pixel under the mark's shadow pixel, multiplied channel by channel.
    static std::uint32_t multiplied(std::uint32_t wood, std::uint32_t shade) {
        std::uint32_t out = 0;
        for (const int shift : {16, 8, 0})
            out |= (((wood >> shift) & 0xFFu) * ((shade >> shift) & 0xFFu) / 255) << shift;
        return out;
    }
    static bool near(std::uint32_t a, std::uint32_t b) { return lumo_test::near_pixel(a, b, 3); }

    std::shared_ptr<gui::MiniGameScreen> m_screen_of_game;
};

// The first notch of the gouge, and a pixel of its hollow's shaded upper left.
const zorva::math::Point2<int> k_notch{64, 70};
const zorva::math::Point2<int> k_in_the_shade{60, 66};

TEST_F(CarvingScreenTest, OnThe3DPathTheShadowMultipliesTheWoodUnderAMark) {
    seed_display_path(true);
    put_screen_nodes(true);
    start();
    Carving& game = pushed();
    ASSERT_EQ(game.original_mark_on_layer(0, 0), k_notch);
    const win::PresentedFrame before = drawn("carving_3d_uncut.png");
    const zorva::math::Point2<int> layers = game.settings()->layers_pos;
    const int x = layers.x + k_in_the_shade.x, y = layers.y + k_in_the_shade.y;
    EXPECT_PRED2(near, at(before, x, y),
                 picture_pixel("upper.png", k_in_the_shade.x, k_in_the_shade.y) & 0xFFFFFFu);

    click_layer(game, k_notch);
    ASSERT_EQ(game.user_marks()[0].size(), 1u);
    const win::PresentedFrame after = drawn("carving_3d_cut.png");
    const std::uint32_t shade = layer_pixel(*game.layer_shadow(), k_in_the_shade);
    EXPECT_LT(shade & 0xFFu, 0xC0u) << "a pixel of the shade, not of the white around it";
    EXPECT_EQ(layer_pixel(*game.layer_upper(), k_in_the_shade) >> 24, 0u) << "cut through";
    EXPECT_PRED2(near, at(after, x, y),
                 multiplied(layer_pixel(*game.layer_lower(), k_in_the_shade), shade));
    // Off the mark the layers show as they are.
    EXPECT_PRED2(near, at(after, layers.x + 10, layers.y + 10),
                 picture_pixel("upper.png", 10, 10) & 0xFFFFFFu);
}

// The software path draws into the DirectDraw screen, whose blit multiplies in draw mode 2 as the
// renderer does (only a memory-image destination leaves the shadow out).
TEST_F(CarvingScreenTest, OnTheSoftwarePathTheScreenMultipliesTheShadowToo) {
    seed_display_path(false);
    put_screen_nodes(true);
    start();
    Carving& game = pushed();
    click_layer(game, k_notch);
    ASSERT_EQ(game.user_marks()[0].size(), 1u);
    const win::PresentedFrame frame = drawn("carving_software_cut.png");
    const zorva::math::Point2<int> layers = game.settings()->layers_pos;
    EXPECT_PRED2(near, at(frame, layers.x + k_in_the_shade.x, layers.y + k_in_the_shade.y),
                 multiplied(layer_pixel(*game.layer_lower(), k_in_the_shade),
                            layer_pixel(*game.layer_shadow(), k_in_the_shade)));
    EXPECT_PRED2(near, at(frame, layers.x + 10, layers.y + 10),
                 picture_pixel("upper.png", 10, 10) & 0xFFFFFFu);
    const zorva::math::Point2<int> original = game.settings()->original_pos;
    EXPECT_PRED2(near, at(frame, original.x + k_in_the_shade.x, original.y + k_in_the_shade.y),
                 picture_pixel("original.png", k_in_the_shade.x, k_in_the_shade.y) & 0xFFFFFFu);
}

TEST_F(CarvingScreenTest, TheCursorHidesOverTheLayersAndIsGivenBackWhenTheScreenGoes) {
    put_screen_nodes(true);
    start();
    zorva::testing::LogCapture log;
    Carving& game = pushed();
    EXPECT_EQ(log.count("EXPECT: carving needs a skip drawer"), 0u) << log.messages();
    zorva::game::CursorManager& cursors = screens().cursor_manager();
    const zorva::math::Point2<int> layers = game.settings()->layers_pos;
    ASSERT_TRUE(cursors.is_visible());
    move_mouse(layers.x + 5, layers.y + 5);
    redraw();
    EXPECT_FALSE(cursors.is_visible());
    move_mouse(layers.x - 5, layers.y + 5);
    redraw();
    EXPECT_TRUE(cursors.is_visible());
    move_mouse(layers.x + 5, layers.y + 5);
    redraw();
    ASSERT_FALSE(cursors.is_visible());
    m_screen_of_game->press_close_button();
    step();
    m_screen_of_game.reset();
    EXPECT_TRUE(cursors.is_visible()) << "the game gone, the cursor is back";
}

TEST_F(CarvingScreenTest, ASkinWithoutASkipDrawerForTheCarvingIsToldOnce) {
    put_screen_nodes(false);
    start();
    zorva::testing::LogCapture log;
    Carving& game = pushed();
    run_one_step();
    run_one_step();
    EXPECT_EQ(log.count("EXPECT: carving needs a skip drawer"), 1u) << log.messages();
    EXPECT_EQ(game.buttons().size(), 2u);
}

} // namespace
} // namespace carving_screen_test

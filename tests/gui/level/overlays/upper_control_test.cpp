// The control above the display with its owner's drawing, the second cursor of the
// search_differences mode, and the pixel and colour helpers.
#include "gui/level/desktop_fixture.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/level/drawing/pixel_functions.h"
#include "gui/level/overlays/TwinCursor.h"
#include "gui/level/overlays/UpperControl.h"
#include "logic/game/game/GameTestAccess.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using zorva::math::Point2;

// Checks drawing by rendering into in-memory images and reading single pixels back, so no display
// is looked at. Files a test depends on, such as the screen size or the pointer's skin entry, are
// written to the sandbox before start(). The twin cursor is built once over a pushed level, and
// the test then changes the game's mode and window list through GameTestAccess references. The
// same cursor object must therefore follow each change at its next call. The pixel helpers need
// neither a desktop nor a level.
class UpperControlTest : public gui_test::DesktopTest {
protected:
    // A red pointer of 2 by 2 pixels, its hot spot in its middle.
    void with_red_pointer() const {
        // The colour is opaque red in ARGB order. The picture name is the stem of the image_fname
        // in the skin entry below, so the two must change together.
        put_cursor_picture("pointer", 0xFFFF0000u);
        m_sandbox->write_file((program() / "data/common_skin.xml").string(),
                              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<menu><game "
                              "score_initial=\"0\" visible_pixel_alpha=\"0.5\"/><cursors>"
                              "<cursor_0 id=\"pointer\" image_fname=\"pointer.png\"/>"
                              "</cursors></menu>\n");
    }
};

// Its drawing called from outside a frame.
class OpenUpper : public gui::UpperControl {
public:
    OpenUpper() : UpperControl(nullptr) {}
    void draw_now(Lumo::Graphics& g) { on_draw(g); }
};

TEST_F(UpperControlTest, ItIsScreenSizedAndDrawsItsOwnersFunctionAfterItsBase) {
    m_sandbox->write_file((program() / "config/config.cfg.xml").string(),
                          "<root><screen lx=\"800\" ly=\"600\"/></root>");
    start(false);
    // Declared before the control because the draw functions capture it by reference, and the
    // control that holds them has to be destroyed first.
    std::vector<std::string> log;
    OpenUpper upper;
    EXPECT_EQ(upper.position(), (Point2<int>(0, 0)));
    EXPECT_EQ(upper.dimensions().width, 800) << "from \"screen/@lx\"";
    EXPECT_EQ(upper.dimensions().height, 600);

    Lumo::MemoryImage image;
    image.Create(8, 8);
    Lumo::Graphics g(&image);
    upper.draw_now(g);
    EXPECT_TRUE(log.empty()) << "without a function only the base draws";
    upper.set_draw_function([&](Lumo::Graphics&) { log.push_back("first"); });
    // Were the functions kept in a list, the next draw would log both words; the single entry
    // expected below rules that out.
    upper.set_draw_function([&](Lumo::Graphics&) { log.push_back("second"); });
    upper.draw_now(g);
    EXPECT_EQ(log, std::vector<std::string>{"second"}) << "the second replaced the first";
}

TEST_F(UpperControlTest, TheTwinPointMapsOneWindowIntoTheOther) {
    with_red_pointer();
    start();
    gui::GameDesktop& desktop = pushed_level("0;0");
    logic::Game& game = desktop.game();
    auto& windows = logic::GameTestAccess::windows(game);
    windows = {{0.0f, 0.0f, 500.0f, 700.0f}, {512.0f, 10.0f, 500.0f, 700.0f}};
    gui::TwinCursor twin(desktop);

    logic::GameTestAccess::play_mode(game) = 0;
    // This point lies inside the first window, so only the mode can make in_window() false.
    move_mouse(100, 100);
    EXPECT_FALSE(twin.in_window()) << "outside search_differences";

    logic::GameTestAccess::play_mode(game) = 2;
    struct Case {
        int x;
        int y;
        bool in_window;
        Point2<float> twin;
    } const cases[] = {
        {100, 100, true, {612.0f, 110.0f}},
        {612, 110, true, {100.0f, 100.0f}},
        {505, 300, false, {0.0f, 0.0f}},
    };
    // The twin keeps the offset from its window's corner: (100, 100) in the window at (0, 0)
    // becomes (512 + 100, 10 + 100) = (612, 110), and the way back subtracts the same. At x = 505
    // the mouse is in the gap between the first window's end at 500 and the second's start at 512.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        move_mouse(c.x, c.y);
        EXPECT_EQ(twin.in_window(), c.in_window);
        EXPECT_EQ(twin.twin_point(), c.twin);
    }

    // The cursor drawn at the twin point, by its hot spot, only in search_differences.
    move_mouse(100, 100);
    ASSERT_TRUE(desktop.is_active());
    Lumo::MemoryImage canvas;
    canvas.Create(1024, 768);
    Lumo::Graphics g(&canvas);
    auto at = [&](int x, int y) { return canvas.GetBits()[y * 1024 + x]; };
    // The empty case is drawn first, as the later draw leaves its pixels on the same canvas.
    logic::GameTestAccess::play_mode(game) = 0;
    twin.draw(g);
    EXPECT_EQ(at(611, 109) >> 24, 0u) << "nothing outside search_differences";
    logic::GameTestAccess::play_mode(game) = 2;
    twin.draw(g);
    // The 2 by 2 pointer with its hot spot at (1, 1) covers x 611 to 612 and y 109 to 110 around
    // the twin point (612, 110), so (613, 111) is the first pixel outside it on the diagonal.
    EXPECT_GE(at(611, 109) >> 16 & 0xFF, 0xF0u) << "red";
    EXPECT_GE(at(612, 110) >> 16 & 0xFF, 0xF0u);
    EXPECT_EQ(at(613, 111) >> 24, 0u);

    // A level with one window read past the list.
    windows = {{0.0f, 0.0f, 500.0f, 700.0f}};
    // The mouse is still at (100, 100), inside the window that is left; the missing second window
    // alone makes this false.
    EXPECT_FALSE(twin.in_window());
    EXPECT_EQ(twin.twin_point(), (Point2<float>(0.0f, 0.0f)));
    // A new image is needed since the first canvas already holds the red pointer at the pixel
    // checked.
    Lumo::MemoryImage clean;
    clean.Create(1024, 768);
    Lumo::Graphics clean_g(&clean);
    twin.draw(clean_g);
    EXPECT_EQ(clean.GetBits()[109 * 1024 + 611] >> 24, 0u) << "no twin cursor";
    windows.clear();
    EXPECT_FALSE(twin.in_window());
}

TEST(PixelFunctionsTest, PackedColoursAndImageAlphas) {
    const Lumo::Color colour(0x12, 0x34, 0x56, 0x78);
    const std::uint32_t packed = gui::packed_argb(colour);
    EXPECT_EQ(packed, 0x78123456u);
    EXPECT_EQ(gui::packed_alpha(packed), 0x78u);
    EXPECT_EQ(gui::packed_red(packed), 0x12u);
    EXPECT_EQ(gui::packed_green(packed), 0x34u);
    EXPECT_EQ(gui::packed_blue(packed), 0x56u);
    EXPECT_EQ(Lumo::Color(packed).to_argb(), packed) << "and back";

    Lumo::MemoryImage image;
    image.Create(2, 2);
    std::uint32_t* bits = image.GetBits();
    bits[0] = 0xFF102030u;
    bits[3] = 0x00405060u;
    // The first and last of the four pixels are checked, one opaque and one fully transparent
    // before: both get alpha 0x80 and keep their colour bits.
    gui::set_image_alpha(image, 0x80);
    EXPECT_EQ(image.GetBits()[0], 0x80102030u);
    EXPECT_EQ(image.GetBits()[3], 0x80405060u);

    Lumo::MemoryImage mask;
    mask.Create(2, 2);
    mask.GetBits()[0] = 0x11FFFFFFu;
    mask.GetBits()[3] = 0xEE000000u;
    // The mask's white and black colour bits must not reach the image; only its top bytes 0x11 and
    // 0xEE do.
    EXPECT_TRUE(gui::copy_image_alpha(image, mask));
    EXPECT_EQ(image.GetBits()[0], 0x11102030u);
    EXPECT_EQ(image.GetBits()[3], 0xEE405060u);
    Lumo::MemoryImage small;
    small.Create(1, 1);
    EXPECT_FALSE(gui::copy_image_alpha(image, small)) << "too few pixels";
    EXPECT_EQ(image.GetBits()[3], 0xEE405060u) << "unchanged";

    EXPECT_EQ(gui::image_mode_from_string("simple"), 0);
    EXPECT_EQ(gui::image_mode_from_string("from_parts"), 1);
    EXPECT_EQ(gui::image_mode_from_string("regular_triangles"), 2);
    zorva::testing::LogCapture log;
    // A name that is none of the three above gives 3 instead of an error.
    EXPECT_EQ(gui::image_mode_from_string("mosaic"), 3);
}

} // namespace

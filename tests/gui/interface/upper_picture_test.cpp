// The upper picture of the display: added by the level's set-up only when its picture loads,
// dropped at once without one, and drawn only while the display is shown.
#include "gui/level/desktop_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/level/interface/Interface.h"
#include "gui/level/interface/InterfaceUpper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

namespace gui = zorva::game::gui;

// The four bytes all differ (FF, 40, C0, E0), so swapped channels would fail the per-channel
// comparison below.
constexpr std::uint32_t k_upper_colour = 0xFF40C0E0u;

class UpperPictureTest : public gui_test::DesktopTest {
protected:
    // Call it before pushed_level, whose set-up looks for the picture. A failed ASSERT here leaves
    // only this helper, not the calling test.
    void put_upper_picture() const {
        ASSERT_TRUE(gui_test::write_solid_picture(program() / "data/Gui/backgrounds/interface1.png",
                                                  64, 16, k_upper_colour));
    }
    // Gives the first match in the desktop's list order, or null when no renderer there is of the
    // class.
    static std::shared_ptr<gui::InterfaceUpper> upper_of(const gui::GameDesktop& desktop) {
        for (const auto& renderer : desktop.renderers())
            if (auto upper = std::dynamic_pointer_cast<gui::InterfaceUpper>(renderer))
                return upper;
        return nullptr;
    }
};

TEST_F(UpperPictureTest, WithoutItsPictureTheDisplayAddsNoUpperRenderer) {
    start();
    gui::GameDesktop& desktop = pushed_level("0;0");
    ASSERT_TRUE(desktop.interface());
    EXPECT_FALSE(upper_of(desktop));
    // The null argument is the picture; the list is searched again afterwards because add_renderer
    // itself reports nothing here.
    desktop.add_renderer(std::make_shared<gui::InterfaceUpper>(
        desktop, gui::InterfaceUpper::k_layer, gui::InterfaceUpper::k_order, nullptr,
        zorva::math::Point2<int>()));
    EXPECT_FALSE(upper_of(desktop)) << "an empty picture is dropped as it is added";
}

TEST_F(UpperPictureTest, ThePictureIsDrawnOnlyWhileTheDisplayIsShown) {
    put_upper_picture();
    start();
    gui::GameDesktop& desktop = pushed_level("0;0");
    const std::shared_ptr<gui::InterfaceUpper> upper = upper_of(desktop);
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->layer, -1);
    EXPECT_EQ(upper->order, 750000000);
    EXPECT_TRUE(upper->visible_when_locked());
    gui::Interface& display = *desktop.interface();
    // Taken once, before the visibility changes, so both passes sample the same point.
    const zorva::math::Box2<int> at = display.rect();
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        display.set_visible(shown);
        ASSERT_EQ(display.is_shown(), shown);
        Lumo::MemoryImage image;
        image.Create(1024, 768);
        // The hidden pass expects 0, so the pixels must start cleared.
        image.clear();
        Lumo::Graphics g(&image);
        upper->draw(g);
        // Rows are 1024 pixels wide, and the sample lies 4 pixels in from the display's top left
        // corner: with top 700 and left 0 the index is 704 * 1024 + 4 = 720900.
        const std::uint32_t pixel =
            image.m_bits[static_cast<std::size_t>((at.top + 4) * 1024 + at.left + 4)];
        if (!shown) {
            EXPECT_EQ(pixel, 0u);
            continue;
        }
        // Each channel may be off by 2 for rounding: at shift 8 the expected 0xC0 is 192, so 190
        // to 194 pass.
        for (int shift : {0, 8, 16, 24})
            EXPECT_NEAR(static_cast<int>((pixel >> shift) & 0xFF),
                        static_cast<int>((k_upper_colour >> shift) & 0xFF), 2)
                << "channel at bit " << shift;
    }
}

} // namespace

// Capturing the screen: the window's frame read from the display's surface, which the display
// keeps, the widget tree drawn when there is no surface, and the size check.
#include "framework/app/display_app_fixture.h"
#include "framework/widgets/box_widget.h"

#include "lumo/graphics/screen_capture.h"

#include "framework/display/direct3d/D3DInterface.h"
#include "framework/display/direct3d/RTImage.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/graphics/images/test_services.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using lumo_test::BoxWidget;

// Compares blue, green and red with a tolerance of 8 each and ignores the top byte, so alpha needs
// a check of its own.
bool near_rgb(std::uint32_t got, std::uint32_t rgb) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((got >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > 8)
            return false;
    return true;
}

// Owns the application under test. Each test picks its setup through make_app: no display, a
// display with a system-memory surface, or a 3-D display.
class ScreenCaptureTest : public lumo_test::DisplayAppTest {
protected:
    void TearDown() override {
        // The application has to go before the base fixture is torn down. Left to the member's
        // destructor, it would outlive that step.
        m_app.reset();
        DisplayAppTest::TearDown();
    }
    // The size and the 3-D wish are set before init runs. A failed ASSERT here leaves only this
    // helper, not the calling test. The 3-D path returns before the surface checks, so its test
    // checks m_is_3d itself.
    void make_app(bool with_display, bool in_3d = false) {
        m_app = std::make_unique<Lumo::LumoAppBase>();
        m_app->m_width = 1024;
        m_app->m_height = 768;
        if (!with_display)
            return;
        m_app->m_want_3d = in_3d; // else the display draws into its system-memory surface
        m_app->init();
        if (in_3d)
            return;
        ASSERT_NE(m_app->m_display, nullptr);
        ASSERT_NE(m_app->m_display->m_draw_surface, nullptr);
    }

    std::unique_ptr<Lumo::LumoAppBase> m_app;
};

TEST_F(ScreenCaptureTest, TheFrameSurfaceIsReadAndGivenBack) {
    make_app(true);
    Lumo::DDImage* screen = m_app->m_display->get_screen_image();
    {
        // The inner block ends the life of the drawing context before the screen is captured.
        Lumo::Graphics g(screen);
        g.set_color(Lumo::Color(20, 20, 60));
        g.fill_rect(0, 0, 1024, 768);
        g.set_color(Lumo::Color(250, 200, 0));
        g.fill_rect(100, 100, 200, 120);
    }
    // Remembered so that the test can tell whether the display holds the very same surface after
    // the capture.
    win::IDirectDrawSurface* surface = m_app->m_display->m_draw_surface;
    Lumo::MemoryImage shot(m_app.get());
    shot.Create(1024, 768);
    zorva::lumo::capture_screen(shot);
    EXPECT_EQ(m_app->m_display->m_draw_surface, surface);
    const std::uint32_t* bits = shot.GetBits();
    // The filled rectangle covers x 100 to 299 and y 100 to 219. So (299, 219) is its last pixel
    // and (300, 220) already shows the background. 0xFAC800 is 250, 200, 0 and 0x14143C is 20, 20,
    // 60.
    EXPECT_TRUE(near_rgb(bits[150 * 1024 + 150], 0xFAC800));
    EXPECT_TRUE(near_rgb(bits[219 * 1024 + 299], 0xFAC800));
    EXPECT_TRUE(near_rgb(bits[220 * 1024 + 300], 0x14143C));
    EXPECT_TRUE(near_rgb(bits[5 * 1024 + 5], 0x14143C));
    // The display draws on into the surface it got back.
    zorva::lumo::capture_screen(shot);
    EXPECT_TRUE(near_rgb(shot.GetBits()[150 * 1024 + 150], 0xFAC800));
}

TEST_F(ScreenCaptureTest, AnImageOfAnotherSizeIsRefusedWithTheCapturePosition) {
    make_app(true);
    zorva::testing::LogCapture log;
    Lumo::MemoryImage shot(m_app.get());
    // One row short of the window's 768, the smallest mismatch in height. The image is cleared so
    // that any pixel written before the refusal would show.
    shot.Create(1024, 767);
    shot.clear();
    try {
        zorva::lumo::capture_screen(shot);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(),
                     "Attempt to capture the screen in the invalid size of the image");
    }
    EXPECT_NE(log.text().find("..\\src\\zorva\\lumo\\utils(104) : zorva::lumo::capture_screen"),
              std::string::npos)
        << log.text();
    const std::uint32_t* bits = shot.GetBits();
    // A sample of the pixels is enough here. The stride of 997 is less than the row length of
    // 1024, so every row is visited and the column shifts from sample to sample.
    for (std::size_t i = 0; i < shot.pixel_count(); i += 997)
        ASSERT_EQ(bits[i], 0u) << i;
}

TEST_F(ScreenCaptureTest, WithoutASurfaceTheWidgetsAreDrawnAtTheWindowSize) {
    make_app(false);
    BoxWidget box(Lumo::Color(230, 40, 40));
    // Covers x 8 to 31 and y 8 to 23, so the checks below use (31, 23) as the last pixel inside
    // and (32, 24) as the first one outside.
    box.resize(8, 8, 24, 16);
    m_app->m_widget_manager->add_widget(&box);
    BoxWidget half(Lumo::Color(40, 200, 90, 128));
    half.resize(100, 100, 64, 32);
    m_app->m_widget_manager->add_widget(&half);
    const std::shared_ptr<Lumo::MemoryImage> drawn = zorva::lumo::render_screen_to_memory_image();
    ASSERT_EQ(drawn->get_width(), 1024);
    ASSERT_EQ(drawn->get_height(), 768);
    EXPECT_EQ(drawn->GetBits()[0], 0u);
    EXPECT_EQ(drawn->GetBits()[8 * 1024 + 8] & 0xFFFFFF, 0xE62828u);
    Lumo::MemoryImage shot(m_app.get());
    shot.Create(1024, 768);
    zorva::lumo::capture_screen(shot);
    EXPECT_TRUE(near_rgb(shot.GetBits()[23 * 1024 + 31], 0xE62828));
    EXPECT_EQ(shot.GetBits()[24 * 1024 + 32] & 0xFFFFFF, 0u);
    // Into a new image, or one already drawn into, the pixels of that drawing laid over it.
    auto image_of = [&](std::uint32_t fill) {
        auto image = std::make_unique<Lumo::MemoryImage>(m_app.get());
        image->Create(1024, 768);
        if (fill != 0) {
            std::fill(image->GetBits(), image->GetBits() + image->pixel_count(), fill);
            image->bits_changed();
        }
        return image;
    };
    // A fresh image, an opaque one and a half-transparent one. The expected pixels come from
    // drawing the rendered widgets over the same fill, and the comparison is exact, alpha
    // included.
    for (const std::uint32_t fill : {0u, 0xFF204060u, 0x80204060u}) {
        const auto captured = image_of(fill);
        zorva::lumo::capture_screen(*captured);
        const auto expected = image_of(fill);
        Lumo::Graphics g(expected.get());
        g.draw_image(drawn.get(), 0, 0);
        EXPECT_TRUE(std::equal(captured->GetBits(), captured->GetBits() + captured->pixel_count(),
                               expected->GetBits()))
            << std::hex << fill;
    }
    // Shows that the drawing holds pixels that are not opaque, without which laying it over a fill
    // could not be told from copying it there.
    EXPECT_NE(drawn->GetBits()[110 * 1024 + 110] >> 24, 255u) << "a half-transparent box too";
    // The boxes are locals of this test, while the widget manager lives until TearDown, so they
    // must be taken out before they are destroyed.
    m_app->m_widget_manager->remove_widget(&half);
    m_app->m_widget_manager->remove_widget(&box);
}

TEST_F(ScreenCaptureTest, TheWidgetsDrawIntoARenderTargetOfTheWindowSize) {
    make_app(true, true);
    ASSERT_TRUE(m_app->m_display->m_is_3d);
    BoxWidget box(Lumo::Color(40, 90, 230));
    box.resize(100, 50, 30, 20);
    m_app->m_widget_manager->add_widget(&box);
    const std::shared_ptr<Lumo::RTImage> drawn = zorva::lumo::render_screen_to_render_image();
    // Removed before the first ASSERT that follows, because a failure there returns at once and
    // would leave the manager with a pointer to a dead local.
    m_app->m_widget_manager->remove_widget(&box);
    ASSERT_EQ(drawn->get_width(), 1024);
    ASSERT_EQ(drawn->get_height(), 768);
    const std::uint32_t* bits = drawn->GetBits();
    ASSERT_NE(bits, nullptr);
    EXPECT_TRUE(near_rgb(bits[60 * 1024 + 110], 0x285AE6)) << std::hex << bits[60 * 1024 + 110];
    EXPECT_EQ(bits[10 * 1024 + 10] >> 24, 0u); // cleared to transparent black
}

// A plain TEST without the fixture, so no application is created. The error is a logic_error,
// unlike the runtime_error for a wrong size.
TEST(ScreenCapture, WithoutAnApplicationThereIsNothingToCapture) {
    Lumo::testing::TestServices services;
    Lumo::MemoryImage shot;
    EXPECT_THROW(zorva::lumo::capture_screen(shot), std::logic_error);
}

} // namespace

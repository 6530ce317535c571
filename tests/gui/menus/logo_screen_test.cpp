// The logo screen at the start of the session: its logos, its fade time, the developers' skip
// switch, the hand-over once it is on top with nothing queued, and the window's close over it.
#include "gui/screens/screens_fixture.h"

#include "gui/loading/LoadingScreen.h"
#include "gui/menus/ConfirmCloseGameScreen.h"
#include "gui/menus/LogoScreen.h"
#include "gui/menus/MainMenuScreen.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "lumo/gui/LogoFaderScreen.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
using gui_test::ScreensTest;

class LogoScreenTest : public ScreensTest {
protected:
    void write_logo(const std::string& name) const {
        const fs::path file = program() / "data/logo" / (name + ".png");
        fs::create_directories(file.parent_path());
        auto image = ImageLib::Image::create(8, 8);
        for (std::int64_t i = 0; i < image->pixel_count(); ++i)
            image->m_bits[static_cast<std::size_t>(i)] = 0xFF808080;
        ASSERT_TRUE(ImageLib::write_png(file.string(), *image));
    }
    // Started, with the logo on the stack.
    zorva::lumo::LogoFaderScreen& shown_logo() {
        started();
        step();
        step();
        zorva::lumo::LogoFaderScreen* logo = gui::current_logo_screen();
        EXPECT_NE(logo, nullptr);
        return *logo;
    }
    // The start-up loading screen is on its way, and once it has loaded the logo is released
    // and the main menu is on top.
    void expect_handed_over() {
        EXPECT_NE(dynamic_cast<gui::LoadingScreen*>(screens().screens_snapshot().back()), nullptr);
        gui_test::run_to_main_menu(*m_app);
        EXPECT_EQ(gui::current_logo_screen(), nullptr);
    }
};

TEST_F(LogoScreenTest, TheLogosThatLoadAreQueuedAndShownBeforeTheHandOver) {
    write_logo("publisher");
    write_logo("developer");
    add_to_common_skin("<LogoScreen fade_time=\"0.25\"/>");
    zorva::lumo::LogoFaderScreen& logo = shown_logo();
    EXPECT_EQ(logo.logo_count(), 2u);
    EXPECT_FLOAT_EQ(logo.fade_time(), 0.25f);
    // The fader moves on drawn frames only: without any the logos stay.
    for (int i = 0; i < 5; ++i)
        step();
    EXPECT_EQ(screens().top_screen(), &logo);
    EXPECT_EQ(gui::current_logo_screen(), &logo);
}

TEST_F(LogoScreenTest, WithoutLogosTheFadeTimeIsHalfASecondAndTheHandOverComesAtOnce) {
    started();
    step();
    ASSERT_NE(gui::current_logo_screen(), nullptr);
    EXPECT_FLOAT_EQ(gui::current_logo_screen()->fade_time(), 0.5f);
    EXPECT_EQ(gui::current_logo_screen()->logo_count(), 0u);
    step(); // shown, and handed over in its first step on top
    expect_handed_over();
}

TEST_F(LogoScreenTest, SkippingTheLogosLoadsThemButWaitsForNone) {
    write_logo("publisher");
    // The application configuration the start reads.
    const std::string config = (program() / "config/config.cfg.xml").string();
    std::string text = m_sandbox->read_file(config);
    text.insert(text.rfind("</root>"), "<debug skip_logo=\"true\"/>");
    m_sandbox->write_file(config, text);
    started();
    step();
    ASSERT_NE(gui::current_logo_screen(), nullptr);
    EXPECT_EQ(gui::current_logo_screen()->logo_count(), 1u);
    step();
    expect_handed_over();
}

// Finished under another screen, the logo waits until it is on top with nothing queued.
TEST_F(LogoScreenTest, TheHandOverWaitsForTheLogoToBeOnTopWithNothingQueued) {
    started();
    step(); // the logo's push is queued
    auto over = noted("over");
    controller().push_modal_screen(over);
    step(); // both are pushed: the logo is finished but covered
    zorva::lumo::LogoFaderScreen* logo = gui::current_logo_screen();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(screens().top_screen(), over.get());
    step();
    EXPECT_EQ(gui::current_logo_screen(), logo) << "no hand-over while covered";
    controller().pop_screen();
    step(); // the pop runs first: the logo is on top and nothing is queued
    expect_handed_over();
}

// Over the logo the window closes without a question.
TEST_F(LogoScreenTest, ClosingTheWindowOverTheLogoAsksNothing) {
    write_logo("publisher");
    zorva::lumo::LogoFaderScreen& logo = shown_logo();
    ASSERT_EQ(screens().top_screen(), &logo);
    EXPECT_TRUE(m_app->may_close());
    step();
    for (zorva::screens::Screen* screen : screens().screens())
        EXPECT_EQ(dynamic_cast<gui::ConfirmCloseGameScreen*>(screen), nullptr);
    EXPECT_EQ(screens().top_screen(), &logo);
}

} // namespace

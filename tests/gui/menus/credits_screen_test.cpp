// The credits over the demo at its main menu: its two slides taking turns on the virtual clock,
// its button and Escape closing it, and a missing background leaving the slides and the button.
#include "gui/menus/menus_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/menus/CreditsScreen.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/screens/push_screen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/input/key_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>

namespace {

namespace gui = zorva::game::gui;

class CreditsTest : public gui_test::MenusTest {
protected:
    std::shared_ptr<gui::CreditsScreen> credits() {
        auto screen = std::make_shared<gui::CreditsScreen>(screens());
        gui::push_screen(screen);
        settle();
        return screen;
    }
    // Steps of the application's tick for about the seconds.
    void run_for(float seconds) const {
        const float step_seconds = static_cast<float>(screens().step_ms()) / 1000.0f;
        for (float t = 0; t < seconds; t += step_seconds)
            run_one_step();
    }
};

TEST_F(CreditsTest, TheTwoSlidesTakeTurnsOnTheClock) {
    start();
    auto screen = credits();
    const gui::SlideShow& slides = screen->slide_show();
    ASSERT_EQ(slides.slide_count(), 2);
    EXPECT_TRUE(screen->background_picture());
    run_for(1.0f);
    EXPECT_EQ(slides.current(), 0);
    EXPECT_EQ(slides.alpha(), 255.0f) << "faded in within half a second";
    run_for(1.2f);
    EXPECT_EQ(slides.current(), 1);
    EXPECT_EQ(slides.previous(), 0);
    run_for(2.1f);
    EXPECT_EQ(slides.current(), 0);
    EXPECT_EQ(slides.previous(), 1);
    const auto image = gui_test::drawn_screen(*screen);
    EXPECT_TRUE(gui_test::write_look_picture("credits.png", image->GetBits(), 1024, 768));
}

TEST_F(CreditsTest, ItsButtonAndEscapeCloseIt) {
    start();
    for (const bool by_key : {false, true}) {
        SCOPED_TRACE(by_key ? "Escape" : "the button");
        auto screen = credits();
        ASSERT_EQ(screens().top_screen(), screen.get());
        if (by_key)
            win::testing::ScriptedInput(m_app->m_hwnd).key(win::input::key::escape);
        else
            click_on(screen->ok_button());
        run_one_step();
        settle();
        EXPECT_TRUE(dynamic_cast<gui::MainMenuScreen*>(screens().top_screen()));
    }
}

TEST_F(CreditsTest, AMissingBackgroundLeavesTheSlidesAndTheButton) {
    std::filesystem::remove(program() / "data/Gui/backgrounds/credits-background.png");
    start();
    auto screen = credits();
    EXPECT_FALSE(screen->background_picture());
    run_for(1.0f);
    const auto image = gui_test::drawn_screen(*screen);
    const auto at = [&](int x, int y) { return image->GetBits()[y * 1024 + x]; };
    // The slide's picture at its place, and the button's plate; nothing else over the screen's
    // own (empty) background.
    const zorva::math::Point2<int> picture = screen->slide_show().image_position();
    EXPECT_EQ(at(picture.x + 20, picture.y + 100) | 0xFF000000u,
              at(picture.x + 20, picture.y + 100))
        << "opaque";
    EXPECT_EQ(at(20, 20), 0u) << "no background";
    const auto ok = screen->ok_button().screen_position();
    EXPECT_NE(at(ok.x + 8, ok.y + screen->ok_button().dimensions().height / 2), 0u);
}

} // namespace

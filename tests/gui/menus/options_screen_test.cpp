// The options dialog over the demo at its main menu, driven through the window's input: every
// control applied at once and stored in the user configuration, the measuring sound at the
// slider's release only, the full-screen box on the display's real mode, the answers, the
// credits over the dialog, and the titles as the skin places them.
#include "gui/menus/menus_fixture.h"

#include "framework/app/LumoAppBase.h"
#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/UserSettings.h"
#include "gui/menus/CreditsScreen.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/menus/OptionsScreen.h"
#include "gui/screens/push_screen.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/controls/Buttons.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/controls/Slidebar.h"
#include "lumo/effects/ScreenEffect.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/sound/sound_functions.h"
#include "platform/core/dxerror.h"
#include "platform/ddraw/desktop.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/input/key_layout.h"
#include "zorva/text/text_helpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
using zorva::lumo::Slidebar;
using OptionsAnswers = std::vector<int>;

const char k_measuring_sound[] = "options_measuring";

class OptionsTest : public gui_test::MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        seed_display_path(accelerated_());
        start();
    }
    // The demo's display path, Direct3D; a fixture for the other one says so.
    virtual bool accelerated_() const { return true; }
    void TearDown() override {
        win::reset_ddraw();
        MenusTest::TearDown();
    }

    // The dialog over the menu, its show effect over, its answers noted.
    std::shared_ptr<gui::OptionsScreen> options() {
        auto dialog = opened<gui::OptionsScreen>();
        for (int guard = 0;
             guard < 200 && dialog->show_effect() && dialog->show_effect()->is_running(); ++guard)
            run_one_step();
        dialog->set_callback([this](gui::OptionsScreen::ButtonId id) { m_answers.push_back(id); });
        return dialog;
    }
    gui::BasicScreen* top() const {
        return dynamic_cast<gui::BasicScreen*>(screens().top_screen());
    }
    static bool user_bool(const char* key) { return zorva::lumo::user_config().get(key, false); }
    static std::int32_t user_int(const char* key) {
        return zorva::lumo::user_config().get(key, std::int32_t{-1});
    }
    // A point on the slider's track at the fraction of its width, in the window.
    static std::pair<int, int> on_track(const Slidebar& slider, double fraction) {
        return {slider.m_x + static_cast<int>(fraction * slider.m_width),
                slider.m_y + slider.m_height / 2};
    }
    // The middle of the slider's thumb.
    static std::pair<int, int> on_thumb(const Slidebar& slider) {
        const int free = slider.m_width - slider.m_thumb_image->get_width();
        return {slider.m_x + static_cast<int>(slider.m_value * free) +
                    slider.m_thumb_image->get_width() / 2,
                slider.m_y + slider.m_height / 2};
    }
    void click_at_point(const std::pair<int, int>& at) const {
        click_at(at.first, at.second);
        settle();
    }

    OptionsAnswers m_answers;
};

TEST_F(OptionsTest, EveryControlIsAppliedAtOnceAndStoredInTheUserConfiguration) {
    using Box = zorva::lumo::ImageCheckButton;
    struct Row {
        const char* what;
        std::function<void(gui::OptionsScreen&)> input;
        std::function<bool()> applied;
        const char* key;
        std::int32_t stored; // 0 or 1 for a box
        int measuring_sounds;
        std::function<Box&(gui::OptionsScreen&)> box; // empty for a slider
    };
    const Lumo::LumoAppBase& app = *m_app;
    const bool accelerated = screens().is_3d_accelerated();
    const Row rows[] = {
        {"full screen", [this](gui::OptionsScreen& d) { click_on(d.full_screen_box()); },
         [&] { return !app.m_windowed; }, "screen/@full_screen", 1, 0,
         [](gui::OptionsScreen& d) -> Box& { return d.full_screen_box(); }},
        {"3D acceleration", [this](gui::OptionsScreen& d) { click_on(d.acceleration_box()); },
         [&] { return screens().is_3d_accelerated() != accelerated; }, "screen/@acceleration_3d",
         !accelerated, 0, [](gui::OptionsScreen& d) -> Box& { return d.acceleration_box(); }},
        {"custom cursors", [this](gui::OptionsScreen& d) { click_on(d.custom_cursors_box()); },
         [&] { return screens().custom_cursors(); }, "screen/@custom_cursors", 1, 0,
         [](gui::OptionsScreen& d) -> Box& { return d.custom_cursors_box(); }},
        {"the music volume",
         [this](gui::OptionsScreen& d) { click_at_point(on_track(d.music_slider(), 0.75)); },
         [] { return zorva::lumo::music_volume() == 75; },
         "music/@volume",
         75,
         0,
         {}},
        {"the sound volume",
         [this](gui::OptionsScreen& d) { click_at_point(on_track(d.sound_slider(), 0.25)); },
         [] { return zorva::lumo::sfx_volume() == 25; },
         "sound/@volume",
         25,
         1,
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        gui_test::RecordedSounds sounds;
        auto dialog = options();
        ASSERT_FALSE(row.applied());
        row.input(*dialog);
        EXPECT_TRUE(row.applied()) << "in the step of the click";
        if (row.box) {
            EXPECT_EQ(user_bool(row.key), row.stored != 0);
        } else {
            EXPECT_EQ(user_int(row.key), row.stored);
        }
        EXPECT_EQ(sounds.played(k_measuring_sound), row.measuring_sounds);
        if (row.box) {
            // Set back by the program, the box goes through its handler too.
            Box& box = row.box(*dialog);
            box.set_checked(!box.checked());
            EXPECT_FALSE(row.applied());
            EXPECT_EQ(user_bool(row.key), row.stored == 0);
        }
        gui::pop_screen();
        settle();
    }
    EXPECT_TRUE(m_answers.empty());
}

TEST_F(OptionsTest, DraggingTheSoundSliderIsSilentUntilItsRelease) {
    gui_test::RecordedSounds sounds;
    auto dialog = options();
    Slidebar& slider = dialog->sound_slider();
    win::testing::ScriptedInput input(m_app->m_hwnd);
    auto [x, y] = on_thumb(slider);
    input.move(x, y);
    input.button_down(0, x, y);
    run_one_step();
    ASSERT_TRUE(slider.m_dragging);
    std::vector<int> volumes;
    for (int step = 1; step <= 4; ++step) {
        input.move(x + 15 * step, y);
        run_one_step();
        volumes.push_back(zorva::lumo::sfx_volume());
    }
    EXPECT_EQ(sounds.played(k_measuring_sound), 0) << "silent while dragged";
    for (std::size_t i = 1; i < volumes.size(); ++i)
        EXPECT_GT(volumes[i], volumes[i - 1]) << "the volume follows the drag";
    input.button_up(0, x + 60, y);
    run_one_step();
    EXPECT_EQ(sounds.played(k_measuring_sound), 1) << "once, at the release";
    EXPECT_EQ(user_int("sound/@volume"), zorva::lumo::sfx_volume());
    EXPECT_EQ(dialog->settings().sound_volume(), zorva::lumo::sfx_volume());
}

// On the DirectDraw path, where the display itself sets the screen's mode.
class OptionsOnDirectDrawTest : public OptionsTest {
protected:
    bool accelerated_() const override { return false; }
};

// The display refuses full screen: the game goes on in its window, and the box and the stored
// setting show the window from the next step on.
TEST_F(OptionsOnDirectDrawTest, AFullScreenSwitchThatFailsLeavesTheBoxAndTheSettingOnTheWindow) {
    auto dialog = options();
    win::fail_ddraw_call_always("IDirectDraw::SetDisplayMode", win::DDERR_GENERIC);
    click_on(dialog->full_screen_box());
    EXPECT_TRUE(m_app->m_windowed) << "the switch did not take place";
    step();
    EXPECT_FALSE(dialog->full_screen_box().checked());
    EXPECT_FALSE(user_bool("screen/@full_screen"));
    EXPECT_FALSE(dialog->settings().full_screen());
}

TEST_F(OptionsTest, OKAnswersZeroEscapeOneEnterNothingAndTheReceiverCloses) {
    auto dialog = options();
    EXPECT_FALSE(dialog->cancel_button().visible());
    win::testing::ScriptedInput input(m_app->m_hwnd);
    input.key(win::input::key::enter);
    run_one_step();
    input.key(win::input::key::escape);
    run_one_step();
    click_on(dialog->ok_button());
    settle();
    EXPECT_EQ(m_answers, (OptionsAnswers{1, 0}));
    EXPECT_EQ(top(), dialog.get()) << "the dialog stays for its receiver";
    // The level's form of the receiver, alike for both answers.
    int closed = 0;
    dialog->set_close_callback([&] {
        ++closed;
        gui::pop_screen();
    });
    dialog->on_back();
    settle();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(dynamic_cast<gui::MainMenuScreen*>(top()));
}

TEST_F(OptionsTest, TheCreditsLieOverTheOptionsAndGoBackToThem) {
    auto dialog = options();
    click_on(dialog->credits_button());
    settle();
    auto* credits = dynamic_cast<gui::CreditsScreen*>(top());
    ASSERT_NE(credits, nullptr);
    EXPECT_FALSE(credits->is_modal()) << "an ordinary screen";
    const auto stack = screens().screens_snapshot();
    EXPECT_EQ(stack[stack.size() - 2], dialog.get());
    click_on(credits->ok_button());
    settle();
    EXPECT_EQ(top(), dialog.get());
    EXPECT_TRUE(m_answers.empty());
}

// The titles as the skin places them: each volume's text at its title's point, the boxes'
// texts at the boxes' rows, read from "/acceleration_3d" and "/custom_cursors" for the boxes of
// "/acceleration" and "/custom-cursors".
TEST_F(OptionsTest, TheTitlesAreDrawnFromTheirSkinPaths) {
    auto dialog = options();
    zorva::lumo::Skin& skin = zorva::lumo::skin();
    const std::string root = "menu/options-screen";
    const auto frame = [] {
        auto image = std::make_unique<Lumo::MemoryImage>();
        image->Create(1024, 768);
        image->clear();
        return image;
    };
    const auto drawn = frame();
    Lumo::Graphics g(drawn.get());
    dialog->on_screen_control_draw(g);
    // The same texts drawn here, one by one.
    const auto expected = frame();
    Lumo::Graphics e(expected.get());
    e.set_font(skin.font(root + "/volumes_titles/font"));
    for (const char* slider : {"/sound", "/music"}) {
        const zorva::math::Point2<int> at = skin.position(root + slider + "/title");
        e.set_color(skin.color(root + slider + "/title"));
        e.draw_string(skin.text(root + slider), at.x, at.y);
    }
    Lumo::Font* font = skin.font(root + "/check_boxes_titles/font");
    e.set_font(font);
    e.set_color(skin.color(root + "/check_boxes_titles"));
    const std::pair<const char*, const zorva::lumo::ImageCheckButton*> boxes[] = {
        {"/full-screen", &dialog->full_screen_box()},
        {"/acceleration_3d", &dialog->acceleration_box()},
        {"/custom_cursors", &dialog->custom_cursors_box()}};
    int lit = 0;
    for (const auto& [text, box] : boxes) {
        EXPECT_NE(skin.text(root + text), zorva::to_wstring(root + text)) << text << " has a text";
        e.draw_string(skin.text(root + text), 348, box->position().y + font->get_height());
    }
    for (int i = 0; i < 1024 * 768; ++i) {
        ASSERT_EQ(drawn->GetBits()[i], expected->GetBits()[i])
            << "at " << i % 1024 << ", " << i / 1024;
        lit += drawn->GetBits()[i] != 0;
    }
    EXPECT_GT(lit, 500) << "five titles";
    // The whole dialog, for a look.
    const auto look = frame();
    Lumo::Graphics whole(look.get());
    dialog->control().draw_into(whole, 0, 0);
    EXPECT_TRUE(gui_test::write_look_picture("options_dialog.png", look->GetBits(), 1024, 768));
}

} // namespace

// The push-screen transitions over the started game: the factory's choice by the skin, the brush
// transition painting a screen in along its stroke within its box and ending after its time, the
// wave fading a screen in with swaying rows over its fade time, and both without 3-D
// acceleration or with the brush switched off.
#include "gui/effects/stroke_files.h"
#include "gui/screens/screens_fixture.h"
#include "lumo/picture.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/game_functions.h"
#include "gui/effects/BrushPushScreenEffect.h"
#include "gui/effects/WavePushScreenEffect.h"
#include "gui/effects/push_screen_effect.h"
#include "logic/objdata/strokes/BrushStroke.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/gui/skin_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

namespace gui = zorva::game::gui;

constexpr std::uint32_t k_left_colour = 0xFFE04020u;
constexpr std::uint32_t k_right_colour = 0xFF2060E0u;

// A game screen whose control shows its left half in red and its right half in blue.
class HalvesScreen : public gui::BasicScreen {
public:
    HalvesScreen(gui::ScreenSystem& system, const std::string& skin_path)
        : BasicScreen(system, skin_path) {
        control().set_dimensions({1024, 768});
    }
    void on_screen_control_draw(Lumo::Graphics& g) override {
        BasicScreen::on_screen_control_draw(g);
        const Lumo::Color kept = g.get_color();
        g.set_color(Lumo::Color(0xE0, 0x40, 0x20));
        g.fill_rect(0, 0, 512, 768);
        g.set_color(Lumo::Color(0x20, 0x60, 0xE0));
        g.fill_rect(512, 0, 512, 768);
        g.set_color(kept);
    }
};

class PushScreenEffectsTest : public gui_test::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        // A swipe along the middle row of the box, left to right in 1 s, with a brush of 80.
        zorva::game::logic::BrushStroke stroke;
        stroke.size = {300, 200};
        stroke.brush.size = 80;
        stroke.brush.alpha_max = 255;
        stroke.brush.smooth_len = 10;
        stroke.keys.positions = {{0, {0, 100}}, {1, {300, 100}}};
        ASSERT_TRUE(zorva::game::logic::save_brush_stroke(
            (program() / "data/test_strokes/swipe.dat").string(), stroke));
        add_to_common_skin(
            "<brushed push_screen_effect_type=\"BrushPushScreenEffect\">"
            "<BrushPushScreenEffect brush_data_fname=\"data/test_strokes/swipe.dat\" time=\"1\">"
            "<box_for_brush position=\"100; 50\" dimensions=\"300; 200\"/>"
            "</BrushPushScreenEffect></brushed>"
            "<elsewhere push_screen_effect_type=\"BrushPushScreenEffect\" "
            "BrushPushScreenEffect_skin_path=\"menu/brush_elsewhere\"/>"
            "<brush_elsewhere brush_data_fname=\"data/test_strokes/swipe.dat\" time=\"1\"/>"
            "<oversized push_screen_effect_type=\"BrushPushScreenEffect\">"
            "<BrushPushScreenEffect brush_data_fname=\"data/test_strokes/swipe.dat\" time=\"1\">"
            "<box_for_brush position=\"900; 50\" dimensions=\"300; 200\"/>"
            "</BrushPushScreenEffect></oversized>"
            "<waved push_screen_effect_type=\"WavePushScreenEffect\"/>"
            "<misspelt push_screen_effect_type=\"wavePushScreenEffect\"/>"
            "<dialogs><swaying push_screen_effect_type=\"WavePushScreenEffect\"/></dialogs>");
        add_to_skin("<templated type=\"swaying\"/>");
        at_main_menu();
    }
    std::shared_ptr<HalvesScreen> pushed(const std::string& path) {
        auto screen = std::make_shared<HalvesScreen>(screens(), path);
        controller().push_screen(screen);
        step();
        return screen;
    }
    void set_3d(bool on) const {
        m_app->set_3d_acceleration(on, false);
        ASSERT_EQ(zorva::game::is_3d_accelerated(), on);
    }
    // The effect drawn over an opaque grey frame of the screen's size.
    static std::unique_ptr<Lumo::MemoryImage> frame_of(zorva::lumo::ScreenEffect& effect) {
        auto frame = std::make_unique<Lumo::MemoryImage>();
        frame->Create(1024, 768);
        std::fill_n(frame->GetBits(), frame->pixel_count(), 0xFF808080u);
        frame->bits_changed();
        Lumo::Graphics g(frame.get());
        effect.draw(g);
        return frame;
    }
    static float step_seconds() { return gui::push_effect_step_seconds(); }
};

TEST_F(PushScreenEffectsTest, TheFactoryTakesTheNamedKindTheTemplatesAndNothingElse) {
    struct Case {
        const char* path;
        const char* kind; // "brush", "wave" or ""
    };
    const Case cases[] = {
        {"menu/brushed", "brush"},
        {"menu/elsewhere", "brush"},
        {"menu/waved", "wave"},
        {"menu/templated", "wave"},
        {"menu/misspelt", ""},
        {"menu/nothing", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HalvesScreen screen(screens(), "");
        const auto effect = gui::create_push_screen_effect(screen, c.path);
        const auto* brush = dynamic_cast<gui::BrushPushScreenEffect*>(effect.get());
        const bool wave = dynamic_cast<gui::WavePushScreenEffect*>(effect.get()) != nullptr;
        EXPECT_EQ(std::string(brush ? "brush" : wave ? "wave" : ""), c.kind);
        if (brush) {
            EXPECT_EQ(brush->skin_path(), std::string(c.path) == "menu/elsewhere"
                                              ? "menu/brush_elsewhere"
                                              : std::string(c.path) + "/BrushPushScreenEffect");
        }
    }
}

TEST_F(PushScreenEffectsTest, TheBrushPaintsTheBoxInAlongTheStrokeAndEndsAfterItsTime) {
    set_3d(true);
    const auto screen = pushed("menu/brushed");
    auto* effect = dynamic_cast<gui::BrushPushScreenEffect*>(screen->show_effect());
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->brush().state(), gui::BrushEffect::k_playing);
    ASSERT_TRUE(effect->brush().image());
    EXPECT_EQ(effect->brush().image()->get_width(), 300);
    EXPECT_EQ(effect->brush().image()->get_height(), 200);
    EXPECT_EQ(effect->brush_box(), zorva::math::Box2<int>(100, 50, 400, 250));

    // Half-way: the left part of the box is painted in, the right part not yet.
    const int half = static_cast<int>(std::round(0.5f / step_seconds()));
    for (int i = 1; i < half; ++i)
        step();
    auto middle = frame_of(*effect);
    ASSERT_TRUE(lumo_test::write_picture("push_brush_middle.png", *middle));
    const auto at = [&](int x, int y) { return lumo_test::pixel_at(*middle, x, y); };
    EXPECT_TRUE(lumo_test::near_pixel(at(130, 150), k_left_colour, 2)) << std::hex << at(130, 150);
    EXPECT_TRUE(lumo_test::near_pixel(at(230, 150), k_left_colour, 2)) << std::hex << at(230, 150);
    // Ahead of the brush and beside the stroke, and outside the box, only the darkening lies on
    // the grey.
    for (auto [x, y] :
         {std::pair{380, 150}, std::pair{150, 60}, std::pair{50, 150}, std::pair{600, 400}}) {
        const std::uint32_t pixel = at(x, y);
        EXPECT_LT(pixel & 0xFF, 0x80u) << x << "," << y << " " << std::hex << pixel;
        EXPECT_EQ((pixel >> 16) & 0xFF, pixel & 0xFF) << "grey " << x << "," << y;
    }

    // It ends after its time: one more step past the stroke's end.
    int steps = half;
    while (effect->brush().state() == gui::BrushEffect::k_playing && steps < 200) {
        step();
        ++steps;
    }
    EXPECT_EQ(effect->brush().image_type(), -1) << "finished and reset";
    EXPECT_NEAR(steps * step_seconds(), 1.0f, step_seconds() + 1e-4f);
}

TEST_F(PushScreenEffectsTest, ABoxBeyondTheCaptureLeavesTheBrushWithoutAPicture) {
    set_3d(true);
    const auto screen = pushed("menu/oversized");
    auto* effect = dynamic_cast<gui::BrushPushScreenEffect*>(screen->show_effect());
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(effect->brush().has_image());
    EXPECT_EQ(effect->brush().state(), gui::BrushEffect::k_playing);
}

TEST_F(PushScreenEffectsTest, SwitchedOffOrWithout3DTheBrushEndsAtOnceAndDrawsNothing) {
    for (bool switched_off : {true, false}) {
        SCOPED_TRACE(switched_off);
        zorva::lumo::app_config().set("debug/@BrushPushScreenEffect_disable", switched_off);
        zorva::lumo::app_config().sync_values();
        set_3d(switched_off);
        HalvesScreen screen(screens(), "");
        auto effect = gui::create_push_screen_effect(screen, "menu/brushed");
        ASSERT_TRUE(effect);
        effect->start();
        EXPECT_FALSE(effect->calculate());
        const auto frame = frame_of(*effect);
        EXPECT_EQ(lumo_test::count_near(*frame, 0, 0, 1024, 768, 0xFF808080u, 0), 1024 * 768);
    }
    zorva::lumo::app_config().set("debug/@BrushPushScreenEffect_disable", false);
    zorva::lumo::app_config().sync_values();
}

TEST_F(PushScreenEffectsTest, TheWaveFadesInWithSwayingRowsOverItsFadeTimeAndEnds) {
    set_3d(true);
    const auto screen = pushed("menu/waved");
    auto* effect = dynamic_cast<gui::WavePushScreenEffect*>(screen->show_effect());
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(effect->capture());
    // The demo's wave: 0.5 s, strips of 8 rows, 48 pixels at the start.
    const float dt = step_seconds();
    EXPECT_NEAR(effect->progress(), dt / 0.5f, 1e-5f) << "one step in";
    const int half = static_cast<int>(std::round(0.25f / dt));
    for (int i = 1; i < half; ++i)
        step();
    EXPECT_NEAR(effect->progress(), half * dt / 0.5f, 1e-4f);
    auto middle = frame_of(*effect);
    ASSERT_TRUE(lumo_test::write_picture("push_wave_middle.png", *middle));

    // Where red turns to blue in each strip: the strips are shifted apart.
    int lowest = 1024;
    int highest = 0;
    for (int y = 4; y < 768; y += 8) {
        int edge = -1;
        for (int x = 400; x < 624 && edge < 0; ++x) {
            const std::uint32_t pixel = lumo_test::pixel_at(*middle, x, y);
            if ((pixel & 0xFF) > ((pixel >> 16) & 0xFF))
                edge = x;
        }
        ASSERT_GE(edge, 0) << "row " << y;
        lowest = std::min(lowest, edge);
        highest = std::max(highest, edge);
    }
    EXPECT_GT(highest - lowest, 10) << "the rows sway";
    EXPECT_LE(highest - lowest, 2 * 48 + 2);
    // Half faded in over the grey: the red strip's red is between grey's and its own.
    const std::uint32_t red = lumo_test::pixel_at(*middle, 100, 300);
    EXPECT_GT((red >> 16) & 0xFF, 0x50u) << std::hex << red;
    EXPECT_LT((red >> 16) & 0xFF, 0xD0u) << std::hex << red;

    int steps = half;
    while (effect->capture() && steps < 200) {
        step();
        ++steps;
    }
    EXPECT_EQ(effect->progress(), 1.0f);
    EXPECT_FALSE(effect->capture()) << "finished";
    EXPECT_NEAR(steps * dt, 0.5f, dt + 1e-4f);
}

TEST_F(PushScreenEffectsTest, WithoutAccelerationTheWaveStartsAtFullProgress) {
    set_3d(false);
    HalvesScreen screen(screens(), "");
    auto effect = gui::create_push_screen_effect(screen, "menu/waved");
    auto* wave = dynamic_cast<gui::WavePushScreenEffect*>(effect.get());
    ASSERT_NE(wave, nullptr);
    wave->start();
    EXPECT_EQ(wave->progress(), 1.0f);
    EXPECT_FALSE(wave->calculate());
}

} // namespace

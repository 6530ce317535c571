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
#include "lib/mesh/ImageRegularTriangles.h"
#include "logic/objdata/strokes/BrushStroke.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/controls/Control.h"
#include "lumo/gui/skin_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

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
            "<dialogs><swaying push_screen_effect_type=\"WavePushScreenEffect\"/></dialogs>"
            "<straddling push_screen_effect_type=\"BrushPushScreenEffect\">"
            "<BrushPushScreenEffect brush_data_fname=\"data/test_strokes/swipe.dat\" time=\"1\">"
            "<box_for_brush position=\"400; 50\" dimensions=\"300; 200\"/>"
            "</BrushPushScreenEffect></straddling>");
        add_to_skin("<templated type=\"swaying\"/>");
        edit_skin();
        at_main_menu();
    }
    // Before the start, a change to the demo's skins.
    virtual void edit_skin() {}
    void replace_in_common_skin(const std::string& from, const std::string& to) const {
        const std::filesystem::path file = program() / "data/common_skin.xml";
        std::ifstream in(file, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        m_sandbox->write_file(file.string(), text);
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

// The brush look of the demo's skin with the grid target: the stroke's alpha in the vertex
// colours.
class TriangleBrushPushTest : public PushScreenEffectsTest {
protected:
    void edit_skin() override {
        replace_in_common_skin("<BrushPushScreenEffect image_type=\"simple\"",
                               "<BrushPushScreenEffect image_type=\"regular_triangles\"");
    }
};

TEST_F(TriangleBrushPushTest, TheGridShowsTheCapturedBoxInItsPlaceWithEachVertexsAlpha) {
    set_3d(true);
    const auto screen = pushed("menu/straddling");
    auto* effect = dynamic_cast<gui::BrushPushScreenEffect*>(screen->show_effect());
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->brush().image_type(), gui::BrushEffect::k_regular_triangles);
    // The box 400 to 700 across: its left 112 columns red, the rest blue. Nine tenths through
    // the stroke, the brush has passed the colours' edge.
    const int steps = static_cast<int>(std::round(0.9f / step_seconds()));
    for (int i = 1; i < steps; ++i)
        step();
    ASSERT_EQ(effect->brush().state(), gui::BrushEffect::k_playing);
    auto frame = frame_of(*effect);
    ASSERT_TRUE(lumo_test::write_picture("push_brush_triangles.png", *frame));
    const auto at = [&](int x, int y) { return lumo_test::pixel_at(*frame, x, y); };
    // Along the stroke the picture shows whole, and in its place: its edge at the screen's 512.
    // The software triangles' texturing may lose a few steps of each channel.
    constexpr int k_tolerance = 10;
    for (auto [x, colour] : {std::pair{450, k_left_colour}, std::pair{509, k_left_colour},
                             std::pair{515, k_right_colour}, std::pair{600, k_right_colour}})
        EXPECT_TRUE(lumo_test::near_pixel(at(x, 150), colour, k_tolerance))
            << x << " " << std::hex << at(x, 150);

    // At every vertex inside the box, the picture over what lies behind (the darkened grey, as
    // outside the box) at the vertex's alpha, or between its neighbours' where they differ: the
    // pixel lies within a pixel of the vertex, in one of its triangles. The grid lies half a
    // pixel right of and below the box's corner, so the pixels taken are those at or right of and
    // below each vertex, within the box.
    const std::uint32_t behind = at(50, 150);
    const auto& grid = effect->brush().grid();
    const auto alpha = [&](int x, int y) {
        x = std::clamp(x, 0, static_cast<int>(grid.points_by_x()) - 1);
        y = std::clamp(y, 0, static_cast<int>(grid.points_by_y()) - 1);
        return static_cast<int>(
            grid.point_color(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) >> 24);
    };
    // The brush's sprite rides the stroke over the picture: the vertices under it are left out.
    const zorva::math::Point2<float> brush_at = effect->brush().current_point();
    const int sprite_left = 400 + static_cast<int>(brush_at.x) - 4;
    const int sprite_top = 50 + static_cast<int>(brush_at.y) - 36;
    int whole = 0; // more than half painted in
    int clear = 0;
    int partial = 0;
    for (std::uint32_t gy = 0; gy < grid.points_by_y(); ++gy)
        for (std::uint32_t gx = 0; gx < grid.points_by_x(); ++gx) {
            const zorva::math::Point2<float> place = grid.point_position(gx, gy);
            const int px = std::min(static_cast<int>(place.x + 0.5f), 699);
            const int py = std::min(static_cast<int>(place.y + 0.5f), 249);
            int low = 255;
            int high = 0;
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i) {
                    low = std::min(low, alpha(static_cast<int>(gx) + i, static_cast<int>(gy) + j));
                    high =
                        std::max(high, alpha(static_cast<int>(gx) + i, static_cast<int>(gy) + j));
                }
            if (px >= sprite_left && px < sprite_left + 40 && py >= sprite_top &&
                py < sprite_top + 40)
                continue;
            const std::uint32_t colour = px < 512 ? k_left_colour : k_right_colour;
            const std::uint32_t pixel = at(px, py);
            SCOPED_TRACE(testing::Message()
                         << "vertex " << gx << "," << gy << " at " << px << "," << py << " alpha "
                         << low << " to " << high << " " << std::hex << pixel);
            // Each channel's share of the way from behind to the picture.
            for (int shift : {0, 8, 16}) {
                const int from = static_cast<int>(behind >> shift & 0xFF);
                const int to = static_cast<int>(colour >> shift & 0xFF);
                if (std::abs(to - from) < 40)
                    continue;
                const int value = static_cast<int>(pixel >> shift & 0xFF);
                const int lowest = from + (to - from) * low / 255;
                const int highest = from + (to - from) * high / 255;
                EXPECT_GE(value, std::min(lowest, highest) - k_tolerance) << "channel " << shift;
                EXPECT_LE(value, std::max(lowest, highest) + k_tolerance) << "channel " << shift;
            }
            whole += alpha(static_cast<int>(gx), static_cast<int>(gy)) > 128;
            clear += high == 0;
            partial += low < high;
        }
    EXPECT_GT(whole, 10) << "vertices painted in";
    EXPECT_GT(clear, 10) << "vertices not yet reached";
    EXPECT_GT(partial, 10) << "vertices on the brush's rim";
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
    // No seam between the strips: every row shows the red half alike, the strips' last rows too
    // (but the capture's last, which has no row below it to sample with).
    for (int y = 0; y < 767; ++y)
        ASSERT_TRUE(lumo_test::near_pixel(lumo_test::pixel_at(*middle, 100, y), red, 2))
            << "row " << y << " " << std::hex << lumo_test::pixel_at(*middle, 100, y);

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
    // Whole at once: every row of both halves (but the capture's last, which has no row below it
    // to sample with), each strip drawn from its own part of the capture.
    const auto frame = frame_of(*wave);
    for (int y = 0; y < 767; ++y) {
        ASSERT_TRUE(lumo_test::near_pixel(lumo_test::pixel_at(*frame, 100, y), k_left_colour, 2))
            << "row " << y << " " << std::hex << lumo_test::pixel_at(*frame, 100, y);
        ASSERT_TRUE(lumo_test::near_pixel(lumo_test::pixel_at(*frame, 900, y), k_right_colour, 2))
            << "row " << y << " " << std::hex << lumo_test::pixel_at(*frame, 900, y);
    }
    EXPECT_FALSE(wave->calculate());
}

} // namespace

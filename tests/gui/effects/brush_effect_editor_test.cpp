// The brush effect editor over the demo's main menu: B opens it only with the switch
// debug/@brush_effect_editing, its canvas and brush come from "data/properties.xml" (a canvas
// of 0 × 0 without the file), a stroke drawn with the select button held is saved by F2 with the
// canvas's size and, loaded by F3 and replayed by P, paints the canvas again pixel for pixel; a
// save that cannot replace the file says so and keeps the old one.
#include "gui/level/desktop_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/effects/BrushEffect.h"
#include "gui/effects/BrushEffectEditor.h"
#include "gui/menus/MainMenuScreen.h"
#include "logic/objdata/strokes/BrushStroke.h"
#include "platform/win32/keys.h"
#include "platform/win32/window.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace brush_effect_editor_test {

namespace gui = zorva::game::gui;
namespace fs = std::filesystem;
using gui::BrushEffect;

// Windows virtual-key codes.
constexpr int k_key_b = 'B', k_key_p = 'P';

class BrushEffectEditorTest : public gui_test::LevelScreensTest {
protected:
    void TearDown() override {
        set_config("debug/@brush_effect_editing", "false");
        LevelScreensTest::TearDown();
    }

    // The screens' own input, each followed by exactly one step of theirs: the counts of
    // recorded and replayed steps matter, and a step of the application may run two.
    void send(win::UINT message, int wparam, int x = 0, int y = 0) const {
        screens().translate(message, static_cast<std::uint32_t>(wparam),
                            static_cast<std::int32_t>(win::MAKELPARAM(x, y)));
    }
    void key(int code) const {
        send(win::WM_KEYDOWN, code);
        send(win::WM_KEYUP, code);
        step();
    }
    // B on the main menu with the switch on; the editor on top.
    gui::BrushEffectEditor& opened() {
        set_config("debug/@brush_effect_editing", "true");
        key(k_key_b);
        auto* editor = dynamic_cast<gui::BrushEffectEditor*>(screens().top_screen());
        if (!editor)
            throw std::runtime_error("the brush editor is not on top");
        return *editor;
    }
    // Pressed at (100, 120) of the canvas (a modal screen's control is centred), moved 20
    // pixels right and 10 down a step for ten steps, released.
    void stroke(const gui::BrushEffectEditor& editor) const {
        const zorva::math::Point2<int> at = editor.control().screen_position();
        send(win::WM_MOUSEMOVE, 0, at.x + 100, at.y + 120);
        send(win::WM_LBUTTONDOWN, 0, at.x + 100, at.y + 120);
        step();
        for (int n = 1; n <= 10; ++n) {
            send(win::WM_MOUSEMOVE, 0, at.x + 100 + 20 * n, at.y + 120 + 10 * n);
            step();
        }
        send(win::WM_LBUTTONUP, 0, at.x + 300, at.y + 220);
        step();
    }
    static std::vector<std::uint32_t> pixels(const Lumo::MemoryImage& image) {
        const std::uint32_t* bits = image.m_bits.get();
        return {bits, bits + static_cast<std::size_t>(image.m_width) * image.m_height};
    }
    static std::uint32_t alpha_at(const Lumo::MemoryImage& image, int x, int y) {
        return image.m_bits[static_cast<std::size_t>(y * image.m_width + x)] >> 24;
    }
};

TEST_F(BrushEffectEditorTest,
       BOpensTheEditorOnlyWithTheSwitchWithTheCanvasAndBrushOfTheProperties) {
    start();
    key(k_key_b);
    EXPECT_TRUE(dynamic_cast<gui::MainMenuScreen*>(screens().top_screen())) << "switched off";
    gui::BrushEffectEditor& editor = opened();
    EXPECT_EQ(editor.canvas_size(), (zorva::math::Dimensions2<int>{512, 512}));
    EXPECT_EQ(editor.brush_params().size, 40.0f);
    EXPECT_EQ(editor.brush_params().alpha_max, 255.0f);
    EXPECT_EQ(editor.brush_params().smooth_len, 20.0f);
    ASSERT_TRUE(editor.brush_effect().image());
    EXPECT_EQ(editor.brush_effect().image()->m_bits[0], 0xFF000000u) << "an opaque black canvas";
}

TEST_F(BrushEffectEditorTest, AStrokeSavedLoadedAndReplayedPaintsTheCanvasAgainPixelForPixel) {
    start();
    gui::BrushEffectEditor& editor = opened();
    BrushEffect& brush = editor.brush_effect();
    stroke(editor);
    EXPECT_EQ(brush.state(), BrushEffect::k_idle);
    const Lumo::MemoryImage& painted = *brush.image();
    EXPECT_EQ(alpha_at(painted, 200, 170), 255u) << "on the stroke";
    EXPECT_EQ(alpha_at(painted, 400, 400), 0u) << "off the stroke: the white shows";
    const std::vector<std::uint32_t> drawn = pixels(painted);

    auto screen = std::make_shared<Lumo::MemoryImage>();
    screen->Create(512, 512);
    {
        Lumo::Graphics g(screen.get());
        editor.control().draw_into(g, 0, 0);
    }
    ASSERT_TRUE(gui_test::write_look_picture("brush_effect_editor_stroke.png", screen->m_bits.get(),
                                             512, 512));
    EXPECT_EQ(screen->m_bits[170 * 512 + 200] & 0xFFFFFFu, 0u) << "black where it painted";
    EXPECT_EQ(screen->m_bits[400 * 512 + 400] & 0xFFFFFFu, 0xFFFFFFu) << "white elsewhere";

    key(win::VK_F2);
    zorva::game::logic::BrushStroke saved;
    ASSERT_TRUE(zorva::game::logic::load_brush_stroke(
        (program() / gui::k_brush_effect_editor_file).string(), saved))
        << "in the current folder";
    EXPECT_EQ(saved.size, (zorva::math::Dimensions2<int>{512, 512})) << "the canvas's size";
    EXPECT_EQ(saved.brush, editor.brush_params());

    key(win::VK_F3);
    const float length = brush.record_length();
    const float step_seconds = static_cast<float>(screens().step_ms()) / 1000.0f;
    // The press's step and one for each of the ten moves.
    EXPECT_FLOAT_EQ(length, 11 * step_seconds);
    key(k_key_p);
    ASSERT_EQ(brush.state(), BrushEffect::k_playing);
    // At its recorded speed: a step of play for each step of the recording, the first in P's.
    EXPECT_FLOAT_EQ(brush.play_elapsed(), step_seconds);
    for (int n = 1; n < 11; ++n)
        step();
    EXPECT_FLOAT_EQ(brush.play_elapsed(), length);
    EXPECT_FALSE(brush.finished()) << "at the stroke's end, not past it";
    EXPECT_TRUE(pixels(*brush.image()) == drawn) << "the replay paints what the drawing did";
    step();
    EXPECT_TRUE(brush.finished());
}

TEST_F(BrushEffectEditorTest, WithoutThePropertiesFileTheCanvasIsEmptyAndNothingBreaks) {
    start();
    fs::remove(program() / "data/properties.xml");
    gui::BrushEffectEditor& editor = opened();
    EXPECT_EQ(editor.canvas_size(), (zorva::math::Dimensions2<int>{0, 0}));
    stroke(editor);
    key(k_key_p);
    step();
    auto screen = std::make_shared<Lumo::MemoryImage>();
    screen->Create(64, 64);
    Lumo::Graphics g(screen.get());
    editor.control().draw_into(g, 0, 0);
}

TEST_F(BrushEffectEditorTest, ASaveThatCannotReplaceTheFileKeepsTheOldOneAndSaysSo) {
    start();
    const fs::path file = program() / gui::k_brush_effect_editor_file;
    m_sandbox->write_file(file.string(), "an older stroke");
    // Where the temporary file would go stands a folder: nothing can be written there, as root
    // too.
    fs::create_directories(program() / (std::string(gui::k_brush_effect_editor_file) + ".tmp"));
    stroke(opened());
    zorva::testing::LogCapture log;
    key(win::VK_F2);
    EXPECT_EQ(log.count("BrushEffectEditor: could not save the stroke to brush_data.dat"), 1u)
        << log.messages();
    EXPECT_EQ(m_sandbox->read_file(file.string()), "an older stroke");
}

} // namespace brush_effect_editor_test

// The painter placeholder: its settings, its create and draw, and the completion test it does
// not have.
#include "lib/images_fixture.h"
#include "lumo/picture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "minigames/mini_game_painter/MiniGamePainter.h"
#include "minigames/mini_game_painter/MiniGamePainterSettings.h"
#include "zorva/errors/Exception.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

using zorva::mini_game_painter::MiniGamePainter;
using zorva::mini_game_painter::MiniGamePainterSettings;

// Opaque black with alpha in the top byte, the same colour draw_frame fills with. A pixel still
// equal to it was left alone by the game.
constexpr std::uint32_t k_black = 0xFF000000u;

class MiniGamePainterTest : public lib_test::ImagesTest {
protected:
    // The load is checked with EXPECT_TRUE, not ASSERT_TRUE, because a fatal assertion can only
    // stand in a function returning void. If the file fails to load, the test goes on with
    // whatever the reader then holds.
    static zorva::lumo::XmlAttributesReader descriptions() {
        zorva::lumo::XmlAttributesReader values;
        EXPECT_TRUE(values.load(std::string(LUMO_FIXTURES_DIR) + "/minigames/mini_games.xml"));
        return values;
    }
    // A black 4 × 4 frame with the game drawn over it.
    static void draw_frame(MiniGamePainter& game, Lumo::MemoryImage& frame) {
        // The frame is made and filled anew on each call, so one frame can serve several draws in
        // a test without pixels of the earlier draw showing through.
        frame.Create(4, 4);
        Lumo::Graphics graphics(&frame);
        graphics.set_color(Lumo::Color(0, 0, 0, 255));
        graphics.fill_rect(0, 0, 4, 4);
        game.draw(graphics);
    }
    // The bits lie row after row: in the 4 wide frame (1, 0) is index 1 and (0, 1) is index 4.
    // Nothing checks x and y, so they must lie inside the frame.
    static std::uint32_t pixel(Lumo::MemoryImage& frame, int x, int y) {
        return frame.GetBits()[y * frame.get_width() + x];
    }
};

TEST_F(MiniGamePainterTest, TheSettingsReadTheImagesFolder) {
    MiniGamePainterSettings settings;
    settings.load(descriptions(), "painter_1");
    EXPECT_EQ(settings.graphics_dir(), "data/painter");
    // The same object is loaded twice on purpose: the folder left by painter_1 must be replaced by
    // the empty value, not kept.
    settings.load(descriptions(), "painter_2");
    EXPECT_EQ(settings.graphics_dir(), "") << "absent: empty";
}

TEST_F(MiniGamePainterTest, TheBackgroundIsDrawnAtTheCornerWhenItLoads) {
    put_png("data/painter/background.png"); // 2 × 2
    const auto settings = std::make_shared<MiniGamePainterSettings>();
    settings->load(descriptions(), "painter_1");
    MiniGamePainter game;
    Lumo::MemoryImage frame;
    draw_frame(game, frame);
    EXPECT_EQ(pixel(frame, 0, 0), k_black) << "nothing before create";

    game.create(settings, nullptr);
    draw_frame(game, frame);
    EXPECT_TRUE(lumo_test::write_picture("painter_background.png", frame));
    // The picture's one colour, as the test application's image holds it, fills its 2 x 2.
    const std::uint32_t picture = pixel(frame, 0, 0);
    // The colour is read from the frame instead of being written out here, so it must first differ
    // from black. Otherwise the three comparisons below would also hold for an empty frame.
    EXPECT_NE(picture, k_black);
    EXPECT_EQ(pixel(frame, 1, 0), picture);
    EXPECT_EQ(pixel(frame, 0, 1), picture);
    EXPECT_EQ(pixel(frame, 1, 1), picture);
    // The first pixels right of and below the 2 × 2 picture: it is neither stretched nor repeated
    // over the frame.
    EXPECT_EQ(pixel(frame, 2, 0), k_black);
    EXPECT_EQ(pixel(frame, 0, 2), k_black);

    // Updates and buttons change nothing a player sees.
    game.update(0.04f);
    // Both buttons get a full press and release, with no handler expected to raise or to set a
    // cursor. Only the update before them moves the elapsed time.
    game.select_press();
    game.select_release();
    game.context_press();
    game.context_release();
    EXPECT_FLOAT_EQ(game.elapsed_time(), 0.04f);
    EXPECT_EQ(game.cursor_name(), "");

    // Released, the painter has no folder to draw from.
    game.release();
    draw_frame(game, frame);
    EXPECT_EQ(pixel(frame, 0, 0), k_black);
}

TEST_F(MiniGamePainterTest, AMissingBackgroundDrawsNothing) {
    const auto settings = std::make_shared<MiniGamePainterSettings>();
    settings->load(descriptions(), "painter_1");
    MiniGamePainter game;
    // The folder is set but no picture was put there, so this draw gets past the missing settings
    // and depends on how a failed load is handled.
    game.create(settings, nullptr);
    Lumo::MemoryImage frame;
    draw_frame(game, frame);
    EXPECT_EQ(pixel(frame, 0, 0), k_black);
}

TEST(MiniGamePainterCompleteTest, TheCompletionTestRaisesNotImplemented) {
    MiniGamePainter game;
    game.create(std::make_shared<MiniGamePainterSettings>(), nullptr);
    try {
        game.complete();
        // Without this line a complete that simply returned would let the test pass, since the
        // check of the text sits in the handler.
        ADD_FAILURE() << "complete returned";
    } catch (const zorva::Exception& error) {
        EXPECT_STREQ(error.what(), "NOT IMPLEMENTED");
    }
}

} // namespace

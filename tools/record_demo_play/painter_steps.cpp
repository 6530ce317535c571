/*
 * Paints the stroke table on the main menu's painting board through scripted mouse input, yielding
 * to the game after each input, then reads the canvas to see that paint landed.
 */
#include "record_demo_play/painter_steps.h"

#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/GameApp.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/menus/Painter.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "platform/testing/ScriptedInput.h"
#include "record_mini_game/mini_game_road.h"

#include <algorithm>
#include <cstdint>

namespace demo_play {

namespace {

namespace gui = zorva::game::gui;

} // namespace

void paint_on_board(mini_game_road::Road& road) {
    gui::Painter* board = road.wait_for_top<gui::MainMenuScreen>().painter();
    if (!board || board->tube_buttons().size() < 3)
        throw mini_game_road::RoadError("the main menu has no painting board with three tubes");
    const zorva::math::Box2<int> box = board->board();
    // Stroke points are relative to the board's corner: on a board at (100, 50) the first stroke
    // runs from (140, 110) to (380, 110).
    for (const BoardStroke& stroke : k_board_strokes) {
        road.click_on(*board->tube_buttons()[stroke.tube]);
        // The mouse comes to the stroke's start before it presses, as a hand does.
        win::testing::ScriptedInput(road.app().m_hwnd)
            .move(box.left + stroke.from_x, box.top + stroke.from_y);
        // Zero seconds still yields one step, so the game takes the move in before the press.
        road.wait(0);
        road.drag(box.left + stroke.from_x, box.top + stroke.from_y, box.left + stroke.to_x,
                  box.top + stroke.to_y, k_board_stroke_moves);
    }
    Lumo::MemoryImage& canvas = *board->canvas();
    const std::uint32_t* bits = canvas.GetBits();
    // The top byte is the alpha; one pixel with any of it passes.
    if (std::none_of(bits, bits + canvas.pixel_count(), [](std::uint32_t p) { return p >> 24; }))
        throw mini_game_road::RoadError("the strokes left nothing on the painting board");
}

} // namespace demo_play

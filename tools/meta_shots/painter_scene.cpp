// The main menu's painting board after the strokes the campaign road paints: a red stroke, a
// blue one and the eraser down across both, each tube chosen by its button and each stroke
// dragged a step at a time. The check reads the paint multiplied by the board's lighting, and
// the menu's own frame where the eraser took the paint off again.
#include "meta_shots/meta_shots.h"

#include "make_demo_pictures/painter_pictures.h"
#include "record_demo_play/painter_steps.h"

#include "gui/menus/MainMenuScreen.h"
#include "gui/menus/Painter.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "platform/testing/ScriptedInput.h"
#include "zorva/math/Box2.h"

#include <cstdint>
#include <string>
#include <vector>

namespace meta_shots {

namespace {

namespace gui = zorva::game::gui;
using demo_play::BoardStroke;
using demo_play::Step;
using zorva::game::GameApp;

const char k_bare_picture[] = "main-menu-painter-bare.png";

gui::Painter* board_of(GameApp& app) {
    auto* menu = top_is<gui::MainMenuScreen>(app);
    return menu ? menu->painter() : nullptr;
}

bool board_ready(GameApp& app) {
    const gui::Painter* board = board_of(app);
    return board && board->tube_buttons().size() >= 3;
}

// The step's input on the menu's board, one update after the last.
Step on_board(const std::string& what,
              std::function<void(gui::Painter&, win::testing::ScriptedInput&)> input) {
    return {what,
            board_ready,
            1,
            "",
            [input](GameApp& app, win::testing::ScriptedInput& scripted) {
                input(*board_of(app), scripted);
            },
            {}};
}

void add_stroke(std::vector<Step>& steps, const BoardStroke& stroke) {
    steps.push_back(on_board("the tube's button", [stroke](gui::Painter& board, auto& input) {
        click_middle(*board.tube_buttons()[stroke.tube], input);
    }));
    const auto at = [stroke](const gui::Painter& board, int step) {
        const zorva::math::Box2<int>& box = board.board();
        const int n = demo_play::k_board_stroke_moves;
        return zorva::math::Point2<int>{
            box.left + stroke.from_x + (stroke.to_x - stroke.from_x) * step / n,
            box.top + stroke.from_y + (stroke.to_y - stroke.from_y) * step / n};
    };
    steps.push_back(on_board("the stroke's start", [at](gui::Painter& board, auto& input) {
        input.move(at(board, 0).x, at(board, 0).y);
    }));
    steps.push_back(on_board("the press", [at](gui::Painter& board, auto& input) {
        input.button_down(0, at(board, 0).x, at(board, 0).y);
    }));
    for (int step = 1; step <= demo_play::k_board_stroke_moves; ++step)
        steps.push_back(on_board("the stroke", [at, step](gui::Painter& board, auto& input) {
            input.move(at(board, step).x, at(board, step).y);
        }));
    steps.push_back(on_board("the release", [at](gui::Painter& board, auto& input) {
        const int n = demo_play::k_board_stroke_moves;
        input.button_up(0, at(board, n).x, at(board, n).y);
    }));
}

// The colour multiplied by the lighting's grey at the board point, channel by channel.
std::uint32_t lit(std::uint32_t colour, int x, int y) {
    const auto grey = static_cast<std::uint32_t>(demo_pictures::painter_lighting_at(x, y));
    std::uint32_t out = 0;
    for (const int shift : {16, 8, 0})
        out |= ((colour >> shift & 0xFFu) * grey / 255) << shift;
    return out;
}

std::string check_painted(GameApp& app, const win::PresentedFrame& frame,
                          const demo_play::Frames& frames) {
    const gui::Painter* board = board_of(app);
    if (!board)
        return "the main menu has no painting board";
    const zorva::math::Box2<int> box = board->board();
    const BoardStroke& red = demo_play::k_board_strokes[0];
    const BoardStroke& blue = demo_play::k_board_strokes[1];
    const BoardStroke& eraser = demo_play::k_board_strokes[2];
    // On each stroke a quarter of the way along, clear of the eraser.
    const int red_x = red.from_x + (red.to_x - red.from_x) / 4;
    const int blue_x = blue.from_x + (blue.to_x - blue.from_x) / 4;
    std::string wrong =
        check_point(frame, box.left + red_x, box.top + red.from_y,
                    lit(tool_plates::argb(demo_pictures::k_painter_red), red_x, red.from_y),
                    "the red stroke under the lighting");
    if (wrong.empty())
        wrong =
            check_point(frame, box.left + blue_x, box.top + blue.from_y,
                        lit(tool_plates::argb(demo_pictures::k_painter_blue), blue_x, blue.from_y),
                        "the blue stroke under the lighting");
    // Where the eraser crossed the red stroke: the menu as it was before the paint, lit.
    const auto bare = frames.find(k_bare_picture);
    if (wrong.empty() && bare == frames.end())
        wrong = "no picture of the bare board";
    if (wrong.empty()) {
        const int x = box.left + eraser.from_x, y = box.top + red.from_y;
        wrong = check_point(frame, x, y, pixel_at(bare->second, x, y),
                            "the board's own colour where the eraser passed");
    }
    return wrong;
}

} // namespace

std::vector<Scene> painter_scenes() {
    std::vector<Step> steps;
    // Once the menu has drawn itself (its version line placed), before any paint.
    steps.push_back({"the main menu with its painting board",
                     [](GameApp& app) {
                         const auto* menu = top_is<gui::MainMenuScreen>(app);
                         return board_ready(app) && menu->version_x() > 0;
                     },
                     5,
                     k_bare_picture,
                     [](GameApp& app, win::testing::ScriptedInput& input) {
                         // Off the board, so that its frame is drawn as it is.
                         (void)app;
                         input.move(1000, 20);
                     },
                     {}});
    for (const BoardStroke& stroke : demo_play::k_board_strokes)
        add_stroke(steps, stroke);
    steps.push_back(
        on_board("off the board", [](gui::Painter&, auto& input) { input.move(1000, 20); }));
    steps.push_back({"the board with a red, a blue and an erased stroke", board_ready, 3,
                     "main-menu-painter.png", end_game, check_painted});
    return {{"main-menu-painter", steps}};
}

} // namespace meta_shots

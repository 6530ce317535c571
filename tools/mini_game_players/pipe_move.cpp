#include "mini_game_players/pipe_move.h"

#include "framework/graphics/images/Image.h"
#include "gui/app/GameApp.h"
#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "lumo/controls/Buttons.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "minigames/pipe_move/PipeMove.h"
#include "minigames/pipe_move/PipeMoveElement.h"
#include "platform/testing/ScriptedInput.h"
#include "record_mini_game/mini_game_road.h"

#include <memory>
#include <vector>

namespace mini_game_players {

// Apart from the other players' names, which share the folder's unity batch.
namespace pipe_move_player {
namespace {

namespace gui = zorva::game::gui;
using zorva::pipe_move::PipeMove;
using zorva::pipe_move::PipeMoveElement;

// Moves of a carry, and the longest a slide and a weld take (the demo's weld is 0.3 s).
constexpr int k_carry_steps = 8;
constexpr double k_weld_limit = 3.0;
// Water runs this long while the pipe is still open.
constexpr double k_leak_seconds = 0.2;
// Pixels the press stays away from the panel at the screen's bottom.
constexpr int k_panel_top = 690;

// A point of the piece that a press catches: its pixel nearest its middle that no piece drawn
// above it covers; RoadError when there is none.
PipePoint grab_point_(const PipeMove& game, const PipeMoveElement& piece) {
    const zorva::math::Point2<int> at = piece.rounded_position();
    const int w = piece.image()->get_width(), h = piece.image()->get_height();
    PipePoint best{0, 0};
    long nearest = -1;
    for (int y = 0; y < h; y += 2)
        for (int x = 0; x < w; x += 2) {
            const zorva::math::Point2<int> p{at.x + x, at.y + y};
            if (p.y >= k_panel_top || !piece.hit(p))
                continue;
            bool covered = false;
            for (const auto& other : game.elements())
                covered = covered || (other.get() != &piece &&
                                      other->sort_key() > piece.sort_key() && other->hit(p));
            const long d = (2L * x - w) * (2L * x - w) + (2L * y - h) * (2L * y - h);
            if (!covered && (nearest < 0 || d < nearest)) {
                nearest = d;
                best = {p.x, p.y};
            }
        }
    if (nearest < 0)
        throw mini_game_road::RoadError("a loose pipe piece shows no pixel to take it by");
    return best;
}

void play_(mini_game_road::Road& road) {
    road.wait_for_top<gui::MiniGameScreen>();
    road.note_frame();
    PipeMove& game = hosted_pipe_move(road);
    // By a copy: the list is the game's; the pieces stay while the game lives.
    std::vector<std::shared_ptr<PipeMoveElement>> loose;
    for (const std::shared_ptr<PipeMoveElement>& piece : game.elements())
        if (!piece->is_fixed())
            loose.push_back(piece);
    if (loose.size() != 3)
        throw mini_game_road::RoadError("the demo pipe has not three loose pieces");
    weld_pipe_piece(road, *loose[0]);
    weld_pipe_piece(road, *loose[1]);
    toggle_pipe_test(road);
    if (game.leaks().empty())
        throw mini_game_road::RoadError("the open pipe's test shows no leak");
    road.wait(k_leak_seconds);
    toggle_pipe_test(road);
    weld_pipe_piece(road, *loose[2]);
    toggle_pipe_test(road);
    if (!road.wait_until([&game] { return game.complete(); }, 1.0))
        throw mini_game_road::RoadError("the closed pipe's test did not complete the game");
    // The last frame noted: the recorder's end picture shows the whole pipe.
    road.note_frame();
    gui::MiniGameCompleteScreen& dialog = road.wait_for_top<gui::MiniGameCompleteScreen>();
    road.click_on(dialog.continue_button());
    road.wait_for_map_again();
}

} // namespace
} // namespace pipe_move_player

zorva::pipe_move::PipeMove& hosted_pipe_move(mini_game_road::Road& road) {
    auto* game = road.mini_game<zorva::pipe_move::PipeMove>();
    if (!game || !game->settings())
        throw mini_game_road::RoadError("the level's mini-game is not a pipe assembly");
    return *game;
}

void weld_pipe_piece(mini_game_road::Road& road, zorva::pipe_move::PipeMoveElement& piece) {
    using zorva::pipe_move::PipeMoveElement;
    zorva::pipe_move::PipeMove& game = hosted_pipe_move(road);
    const PipePoint from = pipe_move_player::grab_point_(game, piece);
    const zorva::math::Point2<int> at = piece.rounded_position();
    const PipePoint to{piece.place().x + from.x - at.x, piece.place().y + from.y - at.y};
    road.press(from.x, from.y);
    road.wait(0.05);
    // Once the piece slides in the mouse stays: moved on, it would pull the arrived piece off.
    PipePoint mouse = from;
    for (int n = 1; n <= pipe_move_player::k_carry_steps &&
                    piece.image_state() == PipeMoveElement::image_state_not_attached;
         ++n) {
        mouse = {from.x + (to.x - from.x) * n / pipe_move_player::k_carry_steps,
                 from.y + (to.y - from.y) * n / pipe_move_player::k_carry_steps};
        win::testing::ScriptedInput(road.app().m_hwnd).move(mouse.x, mouse.y);
        road.wait(0.02);
    }
    if (!road.wait_until(
            [&piece] {
                return piece.image_state() == PipeMoveElement::image_state_attached &&
                       !piece.is_welding();
            },
            pipe_move_player::k_weld_limit))
        throw mini_game_road::RoadError("a carried pipe piece did not slide into its place");
    road.release(mouse.x, mouse.y);
    if (!road.wait_until([&piece] { return piece.is_attached() && !piece.is_welding(); },
                         pipe_move_player::k_weld_limit))
        throw mini_game_road::RoadError("a pipe piece released in its place did not weld");
}

void toggle_pipe_test(mini_game_road::Road& road) {
    zorva::lumo::ImageCheckButton& button = road.mini_game_screen()->test_check_button();
    const bool was = button.checked();
    road.click_on(button);
    if (!road.wait_until([&button, was] { return button.checked() != was; }, 1.0))
        throw mini_game_road::RoadError("the pipe's test check button did not change");
}

const MiniGamePlayer k_pipe_move_player = {"pipe_move", nullptr, nullptr, pipe_move_player::play_};

} // namespace mini_game_players

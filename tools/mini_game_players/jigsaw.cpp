#include "mini_game_players/jigsaw.h"

#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/GameApp.h"
#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "minigames/puzzle/Piece.h"
#include "minigames/puzzle/Puzzle.h"
#include "platform/testing/ScriptedInput.h"
#include "record_mini_game/mini_game_road.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace mini_game_players {

// Apart from the other players' names, which share the folder's unity batch.
namespace jigsaw_player {
namespace {

namespace gui = zorva::game::gui;
using zorva::puzzle::Puzzle;

// Where a press reaches the game: inside the host's frame, above its buttons' panel and below
// the progress strip (tools/make_mini_game_demo).
constexpr int k_free_left = 20, k_free_right = 1004, k_free_top = 56, k_free_bottom = 690;
// The glide of the demo's settings takes under half a second.
constexpr double k_glide_limit = 3.0;
// A carry's moves, a tick each.
constexpr int k_carry_steps = 6;

Puzzle& hosted_(mini_game_road::Road& road) {
    Puzzle* game = road.mini_game<Puzzle>();
    if (!game || !game->settings())
        throw mini_game_road::RoadError("the level's mini-game is not a jigsaw");
    return *game;
}

void play_(mini_game_road::Road& road) {
    road.wait_for_top<gui::MiniGameScreen>();
    road.note_frame();
    assemble_jigsaw(road);
    gui::MiniGameCompleteScreen& dialog = road.wait_for_top<gui::MiniGameCompleteScreen>();
    // The last frame noted: the recorder's end picture shows the whole picture.
    road.note_frame();
    road.click_on(dialog.continue_button());
    road.wait_for_map_again();
}

} // namespace
} // namespace jigsaw_player

void jigsaw_grab_point(const zorva::puzzle::Piece& piece, int& x, int& y) {
    using namespace jigsaw_player;
    const Lumo::MemoryImage& image = *piece.image();
    const int width = image.get_width(), height = image.get_height();
    const zorva::math::Point2<int> at = piece.position();
    long best = std::numeric_limits<long>::max();
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            const int sx = at.x + px, sy = at.y + py;
            if (sx < k_free_left || sx >= k_free_right || sy < k_free_top || sy >= k_free_bottom ||
                !piece.contains({sx, sy}))
                continue;
            const long dx = 2 * px - width, dy = 2 * py - height;
            if (dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                x = sx;
                y = sy;
            }
        }
    if (best == std::numeric_limits<long>::max())
        throw mini_game_road::RoadError("a jigsaw piece lies where no press reaches it");
}

void put_jigsaw_piece_in_place(mini_game_road::Road& road, const zorva::puzzle::Piece& piece) {
    using namespace jigsaw_player;
    int x = 0, y = 0;
    jigsaw_grab_point(piece, x, y);
    const zorva::math::Point2<int> from = piece.position();
    const zorva::math::Point2<int> place = piece.target();
    const int to_x = x + place.x - from.x, to_y = y + place.y - from.y;
    road.press(x, y);
    for (int step = 1; step <= k_carry_steps; ++step) {
        win::testing::ScriptedInput(road.app().m_hwnd)
            .move(x + (to_x - x) * step / k_carry_steps, y + (to_y - y) * step / k_carry_steps);
        road.wait(0.01);
    }
    // The piece follows the mouse at the game's next update, which comes at its own pace.
    if (!road.wait_until([&piece] { return piece.position() == piece.target(); }, 1.0))
        throw mini_game_road::RoadError("a carried jigsaw piece did not follow the mouse");
    road.release(to_x, to_y);
    if (!road.wait_until([&piece] { return piece.is_attached(); }, 1.0))
        throw mini_game_road::RoadError("a jigsaw piece carried to its place did not snap in");
}

void assemble_jigsaw(mini_game_road::Road& road) {
    using namespace jigsaw_player;
    zorva::puzzle::Puzzle& game = hosted_(road);
    // By a copy: the list is the game's; the pieces stay while the game lives.
    const std::vector<std::shared_ptr<zorva::puzzle::Piece>> pieces = game.pieces();
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece)
        if (!(*piece)->is_attached())
            put_jigsaw_piece_in_place(road, **piece);
    if (!road.wait_until([&game] { return game.complete(); }, k_glide_limit))
        throw mini_game_road::RoadError("the jigsaw's last piece never settled");
}

const MiniGamePlayer k_jigsaw_player = {"jigsaw", nullptr, nullptr, jigsaw_player::play_};

} // namespace mini_game_players

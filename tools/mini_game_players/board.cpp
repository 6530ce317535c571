#include "mini_game_players/board.h"

#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/GameApp.h"
#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "minigames/board_recovery/BoardRecovery.h"
#include "minigames/board_recovery/BoardRecoveryLine.h"
#include "minigames/board_recovery/LineBrush.h"
#include "platform/testing/ScriptedInput.h"
#include "record_mini_game/mini_game_road.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace mini_game_players {

// Apart from the other players' names, which share the folder's unity batch.
namespace board_player {
namespace {

namespace gui = zorva::game::gui;
using zorva::board_recovery::BoardRecovery;
using zorva::board_recovery::BoardRecoveryLine;

// A point of the course keeps this many pixels (chessboard) of drawn line around it: within a
// pixel of the middle of the demo's 12-pixel lines, so that the shortest way cannot hug a bend's
// inner edge and a move cutting the bend stays far from the transparent pixels beyond.
constexpr int k_inside = 5;
// Pixels of the course between two moves.
constexpr std::size_t k_step = 6;
// The win comes a second after the last line; far more than that.
constexpr double k_win_limit = 5.0;

BoardPoint end_middle_(const BoardRecoveryLine& line, int n) {
    const zorva::math::Box2<int>& box = line.end(n).box();
    return {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

void play_(mini_game_road::Road& road) {
    road.wait_for_top<gui::MiniGameScreen>();
    road.note_frame();
    BoardRecovery& game = hosted_board(road);
    // By a copy: the list is the game's; the lines stay while the game lives.
    const std::vector<std::shared_ptr<BoardRecoveryLine>> lines = game.lines();
    for (const std::shared_ptr<BoardRecoveryLine>& line : lines) {
        if (line->state() == BoardRecoveryLine::state_complete)
            continue;
        trace_board_line(road, *line, 0);
        const BoardPoint last = end_middle_(*line, 1);
        road.release(last.x, last.y);
        if (!road.wait_until([&line] { return line->state() == BoardRecoveryLine::state_complete; },
                             1.0))
            throw mini_game_road::RoadError("a board line traced to its end did not complete");
    }
    // The last frame noted: the recorder's end picture shows every line and lamp.
    road.note_frame();
    if (!road.wait_until([&game] { return game.complete(); }, k_win_limit))
        throw mini_game_road::RoadError("the board with every line complete was never won");
    gui::MiniGameCompleteScreen& dialog = road.wait_for_top<gui::MiniGameCompleteScreen>();
    road.click_on(dialog.continue_button());
    road.wait_for_map_again();
}

} // namespace
} // namespace board_player

zorva::board_recovery::BoardRecovery& hosted_board(mini_game_road::Road& road) {
    auto* game = road.mini_game<zorva::board_recovery::BoardRecovery>();
    if (!game || !game->settings())
        throw mini_game_road::RoadError("the level's mini-game is not a board recovery");
    return *game;
}

std::vector<BoardPoint> board_line_course(const zorva::board_recovery::BoardRecoveryLine& line,
                                          int from_end) {
    using namespace board_player;
    const std::shared_ptr<Lumo::MemoryImage>& picture = line.brush().picture();
    if (!picture)
        throw mini_game_road::RoadError("a board line has no picture");
    const int width = picture->get_width(), height = picture->get_height();
    const std::uint32_t* bits = picture->GetBits();
    const auto index = [width](int x, int y) { return static_cast<std::size_t>(y) * width + x; };
    // Each pixel's chessboard distance from the nearest transparent pixel or the picture's edge.
    std::vector<int> inside(static_cast<std::size_t>(width) * height, -1);
    std::deque<BoardPoint> open;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((bits[index(x, y)] >> 24) == 0 || x == 0 || y == 0 || x == width - 1 ||
                y == height - 1) {
                inside[index(x, y)] = 0;
                open.push_back({x, y});
            }
    const auto neighbours = [width, height](BoardPoint p, auto&& visit) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((dx || dy) && p.x + dx >= 0 && p.y + dy >= 0 && p.x + dx < width &&
                    p.y + dy < height)
                    visit(BoardPoint{p.x + dx, p.y + dy});
    };
    for (; !open.empty(); open.pop_front())
        neighbours(open.front(), [&](BoardPoint n) {
            if (inside[index(n.x, n.y)] < 0) {
                inside[index(n.x, n.y)] = inside[index(open.front().x, open.front().y)] + 1;
                open.push_back(n);
            }
        });
    // The shortest way through the pixels deep enough inside, from one end's middle.
    const BoardPoint from = end_middle_(line, from_end), to = end_middle_(line, 1 - from_end);
    const auto deep = [&](BoardPoint p) {
        return p.x >= 0 && p.y >= 0 && p.x < width && p.y < height &&
               inside[index(p.x, p.y)] >= k_inside;
    };
    if (!deep(from) || !deep(to))
        throw mini_game_road::RoadError("a board line's end lies off its drawn course");
    std::vector<std::int64_t> came_from(inside.size(), -1);
    came_from[index(from.x, from.y)] = static_cast<std::int64_t>(index(from.x, from.y));
    open.push_back(from);
    for (; !open.empty() && came_from[index(to.x, to.y)] < 0; open.pop_front())
        neighbours(open.front(), [&](BoardPoint n) {
            if (deep(n) && came_from[index(n.x, n.y)] < 0) {
                came_from[index(n.x, n.y)] =
                    static_cast<std::int64_t>(index(open.front().x, open.front().y));
                open.push_back(n);
            }
        });
    if (came_from[index(to.x, to.y)] < 0)
        throw mini_game_road::RoadError("a board line's ends are not joined by its picture");
    std::vector<BoardPoint> way;
    for (std::size_t at = index(to.x, to.y);; at = static_cast<std::size_t>(came_from[at])) {
        way.push_back({static_cast<int>(at % width), static_cast<int>(at / width)});
        if (at == index(from.x, from.y))
            break;
    }
    std::reverse(way.begin(), way.end());
    std::vector<BoardPoint> course;
    for (std::size_t n = 0; n < way.size(); n += k_step)
        course.push_back(way[n]);
    if (course.back().x != to.x || course.back().y != to.y)
        course.push_back(to);
    return course;
}

void trace_board_line(mini_game_road::Road& road,
                      const zorva::board_recovery::BoardRecoveryLine& line, int from_end,
                      double fraction) {
    const std::vector<BoardPoint> course = board_line_course(line, from_end);
    const auto count = static_cast<std::size_t>(static_cast<double>(course.size()) * fraction);
    // The pointer comes to the end before the button goes down, as a player's does: the trace
    // starts where the game last saw the pointer.
    win::testing::ScriptedInput(road.app().m_hwnd).move(course.front().x, course.front().y);
    road.wait(0.01);
    road.press(course.front().x, course.front().y);
    for (std::size_t n = 1; n < std::min(count, course.size()); ++n) {
        win::testing::ScriptedInput(road.app().m_hwnd).move(course[n].x, course[n].y);
        road.wait(0.01);
    }
}

const MiniGamePlayer k_board_player = {"board", nullptr, nullptr, board_player::play_};

} // namespace mini_game_players

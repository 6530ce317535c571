// The walk's collision response through its obstacle-rectangle index beside the same response
// with a first-collision search that tests every obstacle (no index), written here: 10 000 (or
// as many as asked) position_dst steps of a person of radius 20 wandering through a seeded maze
// of 60 walls. The peer takes each step from where ours started it; the steps whose answers
// differ are counted (a tie between two contacts may be broken by the order of the search), and
// a position that left the field or is not finite ends the run with status 1.
//
// The case "game step" times what the mini-game screen asks of the demo walk "walk_1" once a
// step, in runs of 10 steps (or as many as asked): one Walk::on_update (at the fixed step of
// 1/60 s, its two guards patrolling) and one draw of its frame, over a copy of the repository's
// data in a sandbox on the headless backend. Its peer takes the same steps' moves of every
// person who moved through the search of every obstacle and draws the same frame. Fails (status
// 1) when the game cannot be made or nobody moves. The smoke run asks for few steps: the
// sanitized build takes most of a second for a frame.
// Usage: walk_bench [seconds each figure is timed for, default 2] [maze steps, default 10000]
//                   [game steps a run, default 10]
#include "common/sandbox_data.h"
#include "common/timed_runs.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/GameApp.h"
#include "gui/screen_data/mini_games_xml.h"
#include "lumo/gui/skin_settings.h"
#include "minigames/walk/game.h"
#include "minigames/walk/persons.h"
#include "minigames/walk/settings.h"
#include "minigames/walk/walls.h"
#include "platform/testing/Sandbox.h"
#include "zorva/math/small_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace zorva::walk;

constexpr float k_field = 1000;
const zorva::math::Dimensions2<int> k_person{24, 32}; // half the diagonal: radius 20

std::vector<CollisionSegment> maze() {
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> coordinate(0, k_field);
    std::uniform_real_distribution<float> length(40, 160);
    std::vector<CollisionSegment> walls;
    for (int i = 0; i < 60; ++i) {
        const Point p0(coordinate(random), coordinate(random));
        const bool across = (random() & 1) != 0;
        const float l = length(random);
        walls.push_back({{p0, across ? Point(p0.x + l, p0.y) : Point(p0.x, p0.y + l)}, true});
    }
    return walls;
}

// Where the person heads at each step: a new random goal whenever the last is reached or
// after 200 steps, approached 3 pixels a step.
std::vector<Point> goals(int steps) {
    std::mt19937 random(77);
    std::uniform_real_distribution<float> coordinate(50, k_field - 50);
    std::vector<Point> result;
    Point goal(coordinate(random), coordinate(random));
    for (int i = 0; i < steps; ++i) {
        if (i % 200 == 0)
            goal = Point(coordinate(random), coordinate(random));
        result.push_back(goal);
    }
    return result;
}

Point step_towards(const Point& from, const Point& goal) {
    const Vec d = vec(from, goal);
    const float length = d.length();
    return length <= 3 ? goal : shift(from, d * (3 / length));
}

// The peer: the same response, its first-collision search testing every obstacle in order.
class BruteForce {
public:
    BruteForce(const std::vector<std::shared_ptr<Obstacle>>& obstacles, float radius)
        : m_obstacles(obstacles), m_radius(radius) {}

    Point move(Path& path, int depth = 0) const {
        if (depth > 20)
            return path.start();
        if (path.is_degenerate())
            return path.finish();
        const Collision c = first_collision_(path);
        if (!c.found)
            return path.finish();
        const SlidePath s = c.obstacle->slide_path(c.point, path.finish(), m_radius);
        if (s.path->is_degenerate())
            return c.point;
        const SlideResult m = slide_(*c.obstacle, *s.path, path.finish(), 0);
        if (m.stopped ||
            (s.stop_at_end && distance2(m.point, s.path->finish()) < zorva::math::sqr(0.0001f)))
            return m.point;
        PathSegment on({m.point, path.finish()}, {m.point, path.finish()});
        return move(on, depth + 1);
    }

private:
    Collision first_collision_(const Path& path) const {
        EnumHandler handler(copy_path(path), m_radius);
        for (const auto& obstacle : m_obstacles)
            handler(obstacle);
        return handler.collision();
    }

    SlideResult slide_(const Obstacle& obstacle, Path& path, const Point& target, int depth) const {
        if (depth > 20)
            return {true, path.start()};
        const Collision c = first_collision_(path);
        if (!c.found)
            return {false, path.finish()};
        const SlidePath s = c.obstacle->slide_path(c.point, target, m_radius);
        if (s.path->is_degenerate() || !obstacle.allows_slide(*s.path, m_radius))
            return {true, c.point};
        SlideResult result = slide_(*c.obstacle, *s.path, target, depth + 1);
        if (s.stop_at_end && distance2(result.point, s.path->finish()) < zorva::math::sqr(0.0001f))
            result.stopped = true;
        return result;
    }

    const std::vector<std::shared_ptr<Obstacle>>& m_obstacles;
    float m_radius;
};

constexpr float k_game_dt = 1.0f / 60.0f;

// The demo walk's steps, ours and the peer's.
int game_step(double seconds, int steps) {
    win::testing::Sandbox sandbox;
    lumo_tools::enter_data_copy(sandbox.program_folder(), LUMO_DATA_DIR);
    auto app = std::make_unique<zorva::game::GameApp>();
    app->init();
    if (!zorva::lumo::skin_exists()) {
        std::printf("walk_bench: FAILED: the application has no skin\n");
        return 1;
    }
    auto settings = std::make_shared<WalkSettings>();
    settings->load(zorva::game::gui::mini_games_xml_values(), "walk_1");
    Walk walk;
    walk.create(settings, nullptr);
    if (walk.persons().size() != 3) {
        std::printf("walk_bench: FAILED: the demo walk has no hero and two guards\n");
        return 1;
    }
    Lumo::MemoryImage frame;
    frame.Create(1024, 768);
    struct Move {
        Point from, to;
        float radius;
    };
    std::vector<std::vector<Move>> moves(static_cast<std::size_t>(steps));
    const auto run_ours = [&] {
        for (std::size_t i = 0; i < moves.size(); ++i) {
            moves[i].clear();
            for (const auto& person : walk.persons())
                moves[i].push_back({person->position(), {}, person->radius()});
            walk.update(k_game_dt);
            for (std::size_t n = 0; n < walk.persons().size(); ++n)
                moves[i][n].to = walk.persons()[n]->position();
            Lumo::Graphics g(&frame);
            walk.draw(g);
        }
    };
    const auto run_peer = [&] {
        for (const std::vector<Move>& step : moves) {
            for (const Move& move : step) {
                if (move.from == move.to)
                    continue;
                const BruteForce peer(walk.collisions().obstacles(), move.radius);
                PathSegment piece({move.from, move.to}, {move.from, move.to});
                peer.move(piece);
            }
            Lumo::Graphics g(&frame);
            walk.draw(g);
        }
    };
    run_ours(); // the obstacles for the persons' radius are made
    int moved = 0;
    for (const auto& step : moves)
        for (const Move& move : step)
            moved += move.from == move.to ? 0 : 1;
    if (moved == 0) {
        std::printf("walk_bench: FAILED: nobody moved in the demo walk\n");
        return 1;
    }
    const lumo_tools::TimedRuns ours = lumo_tools::time_runs(seconds, run_ours);
    const lumo_tools::TimedRuns theirs = lumo_tools::time_runs(seconds, run_peer);
    std::printf("walk_bench: game step of the demo walk (update and a 1024 x 768 draw, %d moves "
                "in %d steps)\n",
                moved, steps);
    std::printf("  rectangle index   %12.1f steps/s\n", ours.runs_per_second() * steps);
    std::printf("  every obstacle    %12.1f steps/s\n", theirs.runs_per_second() * steps);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    const int steps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10000;
    const int game_steps = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;
    WalkCollisions walls;
    for (const CollisionSegment& wall : maze())
        walls.add_segment(wall);
    const std::vector<Point> targets = goals(steps);
    const float radius = 20;
    walls.create_obstacles(radius);
    const BruteForce peer(walls.obstacles(), radius);

    std::vector<Point> ours(static_cast<std::size_t>(steps));
    std::vector<Point> theirs(static_cast<std::size_t>(steps));
    const auto run_ours = [&] {
        Point at(500, 500);
        for (int i = 0; i < steps; ++i)
            ours[i] = at = walls.position_dst(k_person, at, step_towards(at, targets[i]));
    };
    // From the positions our run reached, so that one broken tie does not part the two walks.
    const auto run_peer = [&] {
        for (int i = 0; i < steps; ++i) {
            const Point at = i == 0 ? Point(500, 500) : ours[i - 1];
            const Point to = step_towards(at, targets[i]);
            PathSegment piece({at, to}, {at, to});
            theirs[i] = peer.move(piece);
        }
    };
    const lumo_tools::TimedRuns index_runs = lumo_tools::time_runs(seconds, run_ours);
    const lumo_tools::TimedRuns brute_runs = lumo_tools::time_runs(seconds, run_peer);

    int differing = 0;
    float largest = 0;
    bool sound = true;
    for (int i = 0; i < steps; ++i) {
        differing += ours[i] == theirs[i] ? 0 : 1;
        largest = std::max(largest, std::sqrt(distance2(ours[i], theirs[i])));
        const Point& p = ours[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || p.x < -100 || p.y < -100 ||
            p.x > k_field + 100 || p.y > k_field + 100)
            sound = false;
    }
    const double ours_rate = index_runs.runs_per_second() * steps;
    const double peer_rate = brute_runs.runs_per_second() * steps;
    std::printf("walk_bench: %d position_dst steps, radius 20, 60 walls (%zu obstacles)\n", steps,
                walls.obstacles().size());
    std::printf("  rectangle index   %12.0f steps/s\n", ours_rate);
    std::printf("  every obstacle    %12.0f steps/s  (index %.2fx)\n", peer_rate,
                ours_rate / peer_rate);
    std::printf("  steps whose answers differ: %d of %d, by %.4f pixels at most\n", differing,
                steps, static_cast<double>(largest));
    if (!sound) {
        std::printf("walk_bench: FAILED: a position left the field or is not finite\n");
        return 1;
    }
    return game_step(seconds, game_steps);
}

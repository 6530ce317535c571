// The object map against a linear scan over the same boxes with the same order rules, on a
// generated level of one window and two planes. One step moves a tenth of the objects, brings
// the index up to date, then asks 20 points for the topmost object and for everything near. The
// two must give the same answers, so every object has a level of its own (the order of equal
// levels is the order of the visit, which differs). Both find each object's presentation once
// per step, as the map's boxes need it; the time per step, and of it the update's, is printed
// for 400 and 2,000 objects, with the scan's time over ours as the ratio. The scan reads the
// search square's side from the settings as the map does. A disagreement ends the run with
// status 1 and names the step, the point, the question and both answers.
// Usage: objs_map_bench [steps per run, default 200]
#include "common/bench_game_creator.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketSender.h"
#include "logic/actions/payloads.h"
#include "logic/game/Plane.h"
#include "logic/game/game/Game.h"
#include "logic/game/game/GameCreator.h"
#include "logic/game/game/GameTestAccess.h"
#include "logic/game/rect_index_containing.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/StaticObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/material/StaticObj.h"
#include "logic/objects/placement/ObjsMap.h"
#include "logic/objects/placement/Shape.h"
#include "lumo/config/ConfigStore.h"
#include "zorva/profile/CpuInfo.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace logic = zorva::game::logic;
using Box = zorva::math::Box2<float>;
using Point = zorva::math::Point2<float>;
using Clock = std::chrono::steady_clock;

constexpr int k_runs = 3; // the best run of each side is printed: the machine is shared
constexpr int k_points = 20;
// The search square's side as the map reads it, once the settings' start-up pass has run.
float search_square() {
    return zorva::lumo::app_config().get("game/@objs_box_search_size", 5.0f);
}

using bench::BenchCreator;
using bench::BoxShape;

bool intersecting(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The peer: every object of a plane tested in list order, under the map's rules (pixel hit of
// the highest level, near candidates by taking type, the same order), without index or cache.
class LinearScan {
public:
    LinearScan(logic::Game& game, float square) : m_game(game), m_square(square) {}

    void update() {
        for (auto& plane : m_planes)
            plane.clear();
        m_planes.resize(m_game.planes().size());
        for (const auto& obj : m_game.objs()) {
            auto material = std::dynamic_pointer_cast<logic::MaterialObj>(obj);
            if (!material)
                continue;
            // The boxes the map files, by the same rule.
            auto presentation = material->presentation_data_curr();
            if (!presentation)
                continue;
            const logic::Position& position = material->position();
            Box box = logic::taking_region_box(*material, *presentation);
            if (position.m_plane >= 0 &&
                static_cast<std::size_t>(position.m_plane) < m_planes.size() &&
                box.right > box.left && box.bottom > box.top)
                m_planes[static_cast<std::size_t>(position.m_plane)].push_back({box, material});
        }
    }

    logic::ObjsMap::SearchResult find(const Point& pos_draw, bool exact_obj) const {
        logic::ObjsMap::SearchResult result;
        int window = logic::rect_index_containing(m_game.windows(), pos_draw);
        if (window < 0)
            return result;
        const auto& rect = m_game.windows()[static_cast<std::size_t>(window)];
        const float side = m_square;
        Point square_corner{pos_draw.x - side / 2, pos_draw.y - side / 2};
        Box square{square_corner.x, square_corner.y, square_corner.x + side,
                   square_corner.y + side};
        for (std::size_t i = 0; i < m_planes.size(); ++i) {
            auto plane = m_game.planes()[i];
            Point pp{pos_draw.x - rect.x - plane->position.x,
                     pos_draw.y - rect.y - plane->position.y};
            const Box query{pp.x - side / 2, pp.y - side / 2, pp.x - side / 2 + side,
                            pp.y - side / 2 + side};
            std::shared_ptr<logic::MaterialObj> exact;
            std::vector<std::pair<int, std::shared_ptr<logic::MaterialObj>>> candidates;
            for (const Entry& entry : m_planes[i]) {
                // The point as a box holds a point, its left and top edges included, as the
                // map asks; the square as boxes meet, touching edges left out.
                if (exact_obj ? !entry.box.contains(pp) : !intersecting(query, entry.box))
                    continue;
                const auto& obj = entry.obj;
                const auto& shape = obj->shape();
                auto presentation = obj->presentation_data_curr();
                if (!shape || !presentation || !obj->position().m_placed)
                    continue;
                int level = obj->position().m_level;
                if (shape->hit(pos_draw)) {
                    if (!exact || level > exact->position().m_level)
                        exact = obj;
                } else if (presentation->taking_region_type ==
                               logic::TakingRegionType::take_by_image_box &&
                           intersecting(shape->visible_box(), square)) {
                    candidates.push_back({level, obj});
                } else if (presentation->taking_region_type ==
                               logic::TakingRegionType::take_by_image &&
                           !exact_obj &&
                           (shape->hit({square.left, square.top}) ||
                            shape->hit({square.right, square.bottom}) ||
                            shape->hit({square.left, square.bottom}) ||
                            shape->hit({square.right, square.top}))) {
                    candidates.push_back({level, obj});
                }
            }
            if (exact_obj) {
                if (exact) {
                    result.push_back(exact);
                    return result;
                }
                continue;
            }
            std::vector<std::pair<int, std::shared_ptr<logic::MaterialObj>>> taken;
            if (exact)
                taken.push_back({exact->position().m_level, exact});
            for (const auto& candidate : candidates)
                if (!exact || candidate.first >= exact->position().m_level)
                    taken.push_back(candidate);
            std::stable_sort(taken.begin(), taken.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (auto it = taken.rbegin(); it != taken.rend(); ++it)
                result.push_back(it->second);
            if (exact)
                return result;
        }
        return result;
    }

private:
    struct Entry {
        Box box;
        std::shared_ptr<logic::MaterialObj> obj;
    };

    logic::Game& m_game;
    float m_square;
    std::vector<std::vector<Entry>> m_planes; // per plane, in list order
};

bool same(const logic::ObjsMap::SearchResult& a, const logic::ObjsMap::SearchResult& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].lock() != b[i].lock())
            return false;
    return true;
}

// The answer as the objects' numbers in creation order, for a report of a disagreement.
std::string numbers(const logic::ObjsMap::SearchResult& result,
                    const std::vector<std::shared_ptr<logic::StaticObj>>& objs) {
    std::string text = "[";
    for (const auto& entry : result) {
        const auto obj = entry.lock();
        const auto found = std::find_if(objs.begin(), objs.end(), [&](const auto& candidate) {
            return candidate.get() == obj.get();
        });
        if (text.size() > 1)
            text += ' ';
        text += found == objs.end() ? std::string("?") : std::to_string(found - objs.begin());
    }
    return text + "]";
}

// Microseconds per step, and of them in the update.
struct Figures {
    double map_us = 0;
    double map_update_us = 0;
    double scan_us = 0;
    double scan_update_us = 0;
};

Figures run(int count, int steps) {
    auto manager = std::make_shared<logic::ObjsDataManager>();
    const char* const kinds[] = {"by_image", "by_image_box"};
    for (int k = 0; k < 2; ++k) {
        auto presentation = std::make_shared<logic::PresentationData>();
        presentation->id = zorva::BasicStrDup(kinds[k]);
        presentation->taking_region_type = k == 0 ? logic::TakingRegionType::take_by_image
                                                  : logic::TakingRegionType::take_by_image_box;
        manager->data()->presentations[presentation->id] = presentation;
        auto data = std::make_shared<logic::StaticObjData>();
        data->setup(zorva::BasicStrDup(kinds[k]), presentation->id);
        manager->data()->objs[data->name] = data;
    }
    BenchCreator creator(manager);
    logic::Game game;
    game.bind_creator(creator);
    game.attach_sender();
    logic::GameTestAccess::windows(game) = {{0, 0, 1024, 768}};
    auto& planes = logic::GameTestAccess::planes(game);
    planes = {std::make_shared<logic::Plane>(), std::make_shared<logic::Plane>()};
    planes[1]->position = {-512, 0};

    std::mt19937 random(12345);
    std::uniform_real_distribution<float> x(0, 1000), y(0, 740), side(8, 120);
    std::vector<std::shared_ptr<logic::StaticObj>> objs;
    for (int i = 0; i < count; ++i) {
        auto obj = std::make_shared<logic::StaticObj>();
        obj->set_obj_data_id(zorva::BasicStrDup(kinds[i % 2]));
        obj->set_position(logic::Position(0, i % 3 == 0 ? 1 : 0, {0, 0}, i, true));
        game.add_obj(obj);
        float left = x(random), top = y(random);
        creator.shapes.at(obj.get())->m_box = {left, top, left + side(random), top + side(random)};
        objs.push_back(obj);
    }

    LinearScan scan(game, search_square());
    Clock::duration map_time{}, scan_time{}, map_update{}, scan_update{};
    std::size_t answers = 0;
    for (int step = 0; step < steps; ++step) {
        for (int i = 0; i < count / 10; ++i) {
            auto& box = creator.shapes.at(objs[random() % objs.size()].get())->m_box;
            float dx = x(random) / 100 - 5, dy = y(random) / 100 - 3.7f;
            box = {box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
        }
        std::vector<Point> points;
        for (int i = 0; i < k_points; ++i)
            points.push_back({x(random), y(random)});

        std::vector<logic::ObjsMap::SearchResult> ours, theirs;
        auto map_step = [&] {
            auto start = Clock::now();
            game.objs_map().update(game.objs());
            map_update += Clock::now() - start;
            for (const Point& point : points) {
                ours.push_back({game.objs_map().find_obj(game, point)});
                ours.push_back(game.objs_map().find(game, point));
            }
            map_time += Clock::now() - start;
        };
        auto scan_step = [&] {
            auto start = Clock::now();
            scan.update();
            scan_update += Clock::now() - start;
            for (const Point& point : points) {
                auto exact = scan.find(point, true);
                theirs.push_back({exact.empty() ? std::weak_ptr<logic::MaterialObj>() : exact[0]});
                theirs.push_back(scan.find(point, false));
            }
            scan_time += Clock::now() - start;
        };
        // Taking turns to go first, so neither always finds the objects' memory warm.
        if (step % 2 == 0) {
            map_step();
            scan_step();
        } else {
            scan_step();
            map_step();
        }

        for (std::size_t i = 0; i < ours.size(); ++i) {
            if (!same(ours[i], theirs[i])) {
                const Point& point = points[i / 2];
                std::fprintf(stderr,
                             "objs_map_bench: the map and the scan differ at step %d, %d objects, "
                             "asked for the %s at (%.9g, %.9g): the map answers %s, the scan %s\n",
                             step, count, i % 2 == 0 ? "topmost" : "near objects", point.x, point.y,
                             numbers(ours[i], objs).c_str(), numbers(theirs[i], objs).c_str());
                std::exit(1);
            }
            answers += ours[i].size();
        }
    }
    if (answers == 0) {
        std::fprintf(stderr, "objs_map_bench: no query found anything\n");
        std::exit(1);
    }
    auto per_step = [steps](Clock::duration total) {
        return std::chrono::duration<double, std::micro>(total).count() / steps;
    };
    return {per_step(map_time), per_step(map_update), per_step(scan_time), per_step(scan_update)};
}

} // namespace

int main(int argc, char** argv) {
    const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    // The settings hold their defaults (the map's search square among them) only after the
    // start-up pass the game runs; before it they read 0.
    zorva::lumo::app_config().sync_values();
    std::printf("objs_map_bench: one step = update after moving a tenth, then %d points asked "
                "for the topmost and the near objects (search square %g); best of %d runs\n",
                k_points, static_cast<double>(search_square()), k_runs);
    // Every profiler scope reads the tick source four times, which weighs on both sides alike.
    std::printf("profiler ticks: %s\n", zorva::cpu_info().counter_usable()
                                            ? "the time-stamp counter"
                                            : "the performance counter");
    std::printf("%8s %12s %12s %12s %12s %8s\n", "objects", "map us/step", "(update)",
                "scan us/step", "(update)", "ratio");
    for (int count : {400, 2000}) {
        Figures best;
        for (int r = 0; r < k_runs; ++r) {
            Figures figures = run(count, steps);
            if (r == 0 || figures.map_us < best.map_us) {
                best.map_us = figures.map_us;
                best.map_update_us = figures.map_update_us;
            }
            if (r == 0 || figures.scan_us < best.scan_us) {
                best.scan_us = figures.scan_us;
                best.scan_update_us = figures.scan_update_us;
            }
        }
        std::printf("%8d %12.1f %12.1f %12.1f %12.1f %8.2f\n", count, best.map_us,
                    best.map_update_us, best.scan_us, best.scan_update_us,
                    best.scan_us / best.map_us);
    }
    return 0;
}

// The level game's step beside a plain loop over the same objects. A generated level of one
// window holds static objects, 20 of them wanted by a titles list of 20 elements; one step is
// update(0.032), a click on empty space and a click on a wanted object. A listener refuses that
// take (k_before_take_obj), so every step walks the same level. The peer calls the same objects'
// on_update, brings the object map up to date and asks it at the same two points, with no game
// around them. The time per step is printed for 400 and 2,000 objects. Usage: game_update_bench
// [steps per run, default 300]
#include "common/bench_game_creator.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketClient.h"
#include "logic/actions/GamePacketSender.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/Plane.h"
#include "logic/game/game/Game.h"
#include "logic/game/game/GameCreator.h"
#include "logic/game/game/GameTestAccess.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/StaticObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/material/StaticObj.h"
#include "logic/objects/placement/ObjsMap.h"
#include "logic/objects/placement/Shape.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "lumo/config/ConfigStore.h"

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
constexpr int k_elements = 20;
constexpr float k_tick = 0.032f;
const Point k_empty{1000, 740}; // no object is generated there

using bench::BenchCreator;
using bench::BoxShape;

// One kind per title ("fruit0" to "fruit19"), wanted by the list, and one kind nobody wants.
std::shared_ptr<logic::ObjsDataManager> kinds() {
    auto manager = std::make_shared<logic::ObjsDataManager>();
    for (int k = 0; k <= k_elements; ++k) {
        const std::string name = k < k_elements ? "fruit" + std::to_string(k) : "stone";
        auto presentation = std::make_shared<logic::PresentationData>();
        presentation->id = zorva::BasicStrDup(name);
        presentation->title_key = zorva::BasicStrDup("objects/" + name);
        manager->data()->presentations[presentation->id] = presentation;
        auto data = std::make_shared<logic::StaticObjData>();
        data->setup(presentation->id, presentation->id);
        manager->data()->objs[data->name] = data;
    }
    return manager;
}

struct Figures {
    double game_us = 0;
    double peer_us = 0;
};

Figures run(int count, int steps) {
    BenchCreator creator(kinds());
    logic::Game game;
    game.bind_creator(creator);
    game.attach_sender();
    logic::GameTestAccess::created(game) = true;
    logic::GameTestAccess::windows(game) = {{0, 0, 1024, 768}};
    logic::GameTestAccess::planes(game) = {std::make_shared<logic::Plane>()};

    std::mt19937 random(4242);
    std::uniform_real_distribution<float> x(0, 800), y(0, 650), side(16, 96);
    std::shared_ptr<logic::StaticObj> wanted;
    for (int i = 0; i < count; ++i) {
        auto obj = std::make_shared<logic::StaticObj>();
        const std::string name = i < k_elements ? "fruit" + std::to_string(i) : "stone";
        obj->set_obj_data_id(zorva::BasicStrDup(name));
        obj->set_position(logic::Position(0, 0, {0, 0}, i, true));
        game.add_obj(obj);
        const float left = x(random), top = y(random);
        creator.shapes.at(obj.get())->m_box = {left, top, left + side(random), top + side(random)};
        if (i == k_elements - 1)
            wanted = obj;
    }
    // The last fruit lies on top of everything: its click is a take, refused below.
    creator.shapes.at(wanted.get())->m_box = {940, 10, 1000, 70};
    const Point on_wanted{970, 40};

    auto list = std::make_shared<logic::TaskListTitles>();
    for (int k = 0; k < k_elements; ++k) {
        auto element = std::make_shared<logic::TaskElementObjByTitle>();
        element->id = zorva::BasicStrDup("fruit" + std::to_string(k) + "_task");
        element->title_key = "objects/fruit" + std::to_string(k);
        list->add_element(element);
    }
    list->set_output_group_size(k_elements);
    game.set_task_list(list, false);
    list->fill_output_group();

    logic::GamePacketClient refusing;
    refusing.set_sender(&creator.sender);
    int takes = 0;
    int bad_clicks = 0;
    refusing.subscribe(logic::k_before_take_obj, [&takes](logic::GameAction& action) {
        action.data<logic::GameActionBeforeTakeObj>()->allowed = false;
        ++takes;
    });
    refusing.subscribe(logic::k_bad_click, [&bad_clicks](logic::GameAction&) { ++bad_clicks; });

    std::size_t found = 0;
    Clock::duration game_time{}, peer_time{};
    for (int step = 0; step < steps; ++step) {
        auto game_step = [&] {
            const auto start = Clock::now();
            game.update(k_tick);
            creator.cursor = k_empty;
            game.on_click();
            creator.cursor = on_wanted;
            game.on_click();
            game_time += Clock::now() - start;
        };
        auto peer_step = [&] {
            const auto start = Clock::now();
            for (const auto& obj : game.objs())
                obj->update(k_tick);
            game.objs_map().update(game.objs());
            found += game.objs_map().find(game, k_empty).size();
            found += game.objs_map().find(game, on_wanted).size();
            peer_time += Clock::now() - start;
        };
        // Taking turns to go first, so neither always finds the objects' memory warm.
        if (step % 2 == 0) {
            game_step();
            peer_step();
        } else {
            peer_step();
            game_step();
        }
    }
    if (takes != steps || bad_clicks != steps || found == 0) {
        std::fprintf(stderr,
                     "game_update_bench: %d takes and %d bad clicks in %d steps, %zu found\n",
                     takes, bad_clicks, steps, found);
        std::exit(1);
    }
    auto per_step = [steps](Clock::duration total) {
        return std::chrono::duration<double, std::micro>(total).count() / steps;
    };
    return {per_step(game_time), per_step(peer_time)};
}

} // namespace

int main(int argc, char** argv) {
    const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    // The settings hold their defaults (the map's search square among them) only after the
    // start-up pass the game runs; before it they read 0.
    zorva::lumo::app_config().sync_values();
    std::printf("game_update_bench: one step = update(%.3f), a click on empty space, a click on "
                "a wanted object (take refused); best of %d runs\n",
                k_tick, k_runs);
    std::printf("%8s %14s %14s %8s\n", "objects", "game us/step", "peer us/step", "ratio");
    for (int count : {400, 2000}) {
        Figures best;
        for (int r = 0; r < k_runs; ++r) {
            const Figures figures = run(count, steps);
            if (r == 0 || figures.game_us < best.game_us)
                best.game_us = figures.game_us;
            if (r == 0 || figures.peer_us < best.peer_us)
                best.peer_us = figures.peer_us;
        }
        std::printf("%8d %14.1f %14.1f %8.2f\n", count, best.game_us, best.peer_us,
                    best.game_us / best.peer_us);
    }
    return 0;
}

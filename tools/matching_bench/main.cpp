// The bipartite matching beside Boost.Graph's maximum cardinality matching on the same seeded
// random graphs (both answers are maximum, so their sizes must agree), and the by-title check
// and filling and the by-keys group check over a generated level of 400 places and 3000
// objects. Fails when the sizes differ or a level row did not run its work. The argument, if any,
// is the seconds each figure is timed for; 0 runs each body twice (a warm run and a counted one),
// for counting instructions under callgrind.
#include "common/timed_runs.h"

#include "lib/containers/IndexedFlags.h"
#include "lib/matching/maximum_bipartite_matching.h"
#include "logic/marking/NecessaryObjects.h"
#include "logic/marking/NecessaryObjectsTitles.h"
#include "logic/marking/filling/filling_helpers.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/StaticObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/placement/Place.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "platform/crt/stdlib.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/max_cardinality_matching.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace mbm = zorva::game::lib::maximum_bipartite_matching;
using namespace zorva::game::logic;
using zorva::BasicStrDup;

// n x nodes and n y nodes, each x with about `degree` distinct random y.
std::vector<std::vector<int>> random_graph(int n, int degree, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> y_of(0, n - 1);
    std::vector<std::vector<int>> adjacency(static_cast<std::size_t>(n));
    for (auto& ys : adjacency) {
        for (int e = 0; e < degree; ++e) {
            const int y = y_of(random);
            if (std::find(ys.begin(), ys.end(), y) == ys.end())
                ys.push_back(y);
        }
    }
    return adjacency;
}

bool compare_matchings(int n, double seconds) {
    const std::vector<std::vector<int>> adjacency = random_graph(n, 8, 1234u + unsigned(n));
    unsigned ours_size = 0;
    // Built once, as Boost's graph is below: both timings cover the matching alone.
    auto graph = std::make_shared<mbm::Graph>();
    graph->x_nodes_number = n;
    graph->y_nodes_number = n;
    graph->adjacency = adjacency;
    const lumo_tools::TimedRuns ours = lumo_tools::time_runs(seconds, [&] {
        mbm::Matching matching;
        matching.set_graph(graph);
        matching.run();
        ours_size = matching.matching_size();
    });
    using BoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS>;
    BoostGraph boost_graph(static_cast<std::size_t>(2 * n));
    for (int x = 0; x < n; ++x)
        for (int y : adjacency[static_cast<std::size_t>(x)])
            boost::add_edge(static_cast<std::size_t>(x), static_cast<std::size_t>(n + y),
                            boost_graph);
    std::size_t boost_size = 0;
    std::vector<boost::graph_traits<BoostGraph>::vertex_descriptor> mate(
        static_cast<std::size_t>(2 * n));
    const lumo_tools::TimedRuns peer = lumo_tools::time_runs(seconds, [&] {
        boost::edmonds_maximum_cardinality_matching(boost_graph, &mate[0]);
        boost_size = boost::matching_size(boost_graph, &mate[0]);
    });
    std::printf(
        "%5d x %-5d  ours %9.3f ms  size %5u   boost %9.3f ms  size %5zu   ours/boost %5.2f\n", n,
        n, ours.ms_per_run(), ours_size, peer.ms_per_run(), boost_size,
        ours.ms_per_run() / peer.ms_per_run());
    if (ours_size != boost_size) {
        std::printf("FAILED: the matching sizes differ\n");
        return false;
    }
    return true;
}

// 3000 randomable objects, each with a title of its own and one of five keys; 400 places with
// one of the five keys, the first 300 holding an object of their key, the rest empty.
struct Level {
    ObjsDataManager manager;
    std::vector<Place> places;
    NecessaryObjectsTitles kind;
};

Level make_level() {
    Level level;
    const char* keys[] = {"k0", "k1", "k2", "k3", "k4"};
    for (int i = 0; i < 3000; ++i) {
        const std::string name = "obj" + std::to_string(i);
        auto presentation = std::make_shared<PresentationData>();
        presentation->id = BasicStrDup(name);
        presentation->title_key = BasicStrDup("t_" + name);
        presentation->keys.insert(keys[i % 5]);
        level.manager.data()->presentations[presentation->id] = presentation;
        auto data = std::make_shared<StaticObjData>();
        data->setup(BasicStrDup(name), presentation->id);
        data->randomable = true;
        level.manager.data()->objs[data->name] = data;
    }
    for (int p = 0; p < 400; ++p) {
        Place place(p, Position(0, 0, {float(p), 0.0f}, 0, true));
        place.m_keys.insert(keys[p % 5]);
        if (p < 300)
            place.m_obj_creation_data.obj_name = BasicStrDup("obj" + std::to_string(p * 7));
        place.set_obj_everpresent(p % 10 == 0);
        level.places.push_back(place);
    }
    // 40 titles on placed objects and 20 on objects for the empty places; 50 drawn.
    for (int e = 0; e < 60; ++e) {
        auto element = std::make_shared<TaskElementObjByTitle>();
        const int obj = e < 40 ? e * 7 * 7 : 2500 + e;
        element->title_key = "t_obj" + std::to_string(obj);
        level.kind.task_elements.push_back(element);
    }
    level.kind.num = 50;
    return level;
}

bool level_rows(double seconds) {
    Level level = make_level();
    bool checked = false;
    std::size_t filled = 0;
    const lumo_tools::TimedRuns check = lumo_tools::time_runs(
        seconds, [&] { checked = level.kind.check_marking(level.manager, level.places); });
    const zorva::game::lib::IndexedFlags taken(level.places.size(), false);
    const lumo_tools::TimedRuns filling = lumo_tools::time_runs(seconds, [&] {
        win::srand(1);
        GeneratedLevelObjs result;
        level.kind.generate_objs(result, level.manager, level.places, taken, 50.0f, 70.0f);
        filled = result.objs.size();
    });
    // The by-keys check: five groups, one per key, over the empty places.
    std::vector<Place> empty(level.places.begin() + 300, level.places.end());
    std::vector<KeysGroupDemand> demands(5);
    for (int i = 0; i < 3000; ++i) {
        KeysGroupDemand& demand = demands[static_cast<std::size_t>(i % 5)];
        demand.objs.push_back(level.manager.obj_data(BasicStrDup("obj" + std::to_string(i))));
        demand.use_counts.push_back(static_cast<std::uint32_t>(i % 3));
    }
    for (KeysGroupDemand& demand : demands)
        demand.needed = 18;
    bool groups_fit = false;
    const lumo_tools::TimedRuns groups = lumo_tools::time_runs(
        seconds, [&] { groups_fit = GroupsInfo().can_fill(level.manager, demands, empty); });
    std::printf("level of 400 places, 3000 objects (no peer):\n");
    std::printf("  by-title check_marking      %9.3f ms  answer %s\n", check.ms_per_run(),
                checked ? "true" : "false");
    std::printf("  by-title generate_objs      %9.3f ms  %zu objects\n", filling.ms_per_run(),
                filled);
    std::printf("  by-title check + filling    %9.3f ms  (must stay under 50 ms)\n",
                check.ms_per_run() + filling.ms_per_run());
    std::printf("  by-keys group check         %9.3f ms  answer %s\n", groups.ms_per_run(),
                groups_fit ? "true" : "false");
    if (!checked || filled == 0 || !groups_fit) {
        std::printf("FAILED: a level row did not do its work\n");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::max(0.0, std::atof(argv[1])) : 1.0;
    std::printf("maximum bipartite matching, average degree 8, beside Boost.Graph's "
                "edmonds_maximum_cardinality_matching:\n");
    bool ok = compare_matchings(500, seconds);
    ok = compare_matchings(3000, seconds) && ok;
    ok = level_rows(seconds) && ok;
    return ok ? 0 : 1;
}

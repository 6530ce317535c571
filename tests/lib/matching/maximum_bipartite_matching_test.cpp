// The bipartite matching: which pairs the search order picks, the release and the reachable
// listing, and the soft checks of a matching used out of order.
#include "lib/matching/matching_access.h"
#include "zorva/log_capture.h"

#include "lib/matching/maximum_bipartite_matching.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zorva::game::lib::maximum_bipartite_matching;
using Adjacency = std::vector<std::vector<int>>;

std::shared_ptr<Graph> graph(Adjacency adjacency, int y_nodes) {
    auto g = std::make_shared<Graph>();
    g->x_nodes_number = static_cast<int>(adjacency.size());
    g->y_nodes_number = y_nodes;
    g->adjacency = std::move(adjacency);
    return g;
}

// Each x's y after run(), -1 for a free x.
std::vector<int> matched(const Matching& m, int x_nodes) {
    std::vector<int> ys;
    for (int x = 0; x < x_nodes; ++x)
        ys.push_back(MatchingTestAccess::x_match(m, x));
    return ys;
}

TEST(MaximumBipartiteMatching, TheSearchOrderDecidesThePairs) {
    struct Case {
        const char* name;
        Adjacency adjacency;
        int y_nodes;
        std::vector<int> pairs; // each x's y after run()
    };
    const std::vector<Case> cases = {
        // The list is scanned from its last entry.
        {"last entry first", {{0, 1}}, 2, {1}},
        // x0 takes y0 and x1 takes y1. From x2 both are held: x1 and then x0 are pushed; x0 is
        // popped first and finds free y2, then x1 finds free y3. The whole stack is searched, so
        // y3, found last, is used: x1 moves to it and x2 takes y1.
        {"later branch wins", {{2, 0}, {3, 1}, {0, 1}}, 4, {0, 3, 1}},
        // An x with an empty list stays free; the others are still tried.
        {"empty list", {{}, {0}, {1}}, 2, {-1, 0, 1}},
    };
    for (const Case& c : cases) {
        Matching m;
        m.set_graph(graph(c.adjacency, c.y_nodes));
        m.run();
        EXPECT_EQ(matched(m, int(c.adjacency.size())), c.pairs) << c.name;
    }
}

TEST(MaximumBipartiteMatching, ReleaseFreesBothSidesOnce) {
    Matching m;
    m.set_graph(graph({{0}, {1}}, 2));
    m.run();
    ASSERT_EQ(m.matching_size(), 2u);
    zorva::testing::LogCapture log;
    m.release_x_node(0);
    EXPECT_FALSE(m.is_x_node_in_use(0));
    EXPECT_EQ(MatchingTestAccess::y_match(m, 0), -1);
    EXPECT_EQ(m.matching_size(), 1u);
    // A free x: nothing changes and nothing is written.
    m.release_x_node(0);
    EXPECT_EQ(m.matching_size(), 1u);
    EXPECT_EQ(log.messages(), "");
    // A pair while the size already reads 0: the pair goes, the size stays.
    MatchingTestAccess::set_size(m, 0);
    m.release_x_node(1);
    EXPECT_FALSE(m.is_x_node_in_use(1));
    EXPECT_EQ(m.matching_size(), 0u);
    EXPECT_EQ(log.messages(), "EXPECT: m.matching_size > 0\n");
    // Freed y nodes can be taken again.
    EXPECT_TRUE(m.find_augmenting_path(0));
    EXPECT_EQ(MatchingTestAccess::x_match(m, 0), 0);
}

TEST(MaximumBipartiteMatching, ReachableNodesFollowThePartnersDepthFirst) {
    // x0 takes y1 first, then x1 pushes it on to y0; x2 takes y2; x3 finds every y held.
    Matching m;
    m.set_graph(graph({{0, 1}, {1}, {2}, {0, 2}}, 3));
    m.run();
    ASSERT_EQ(matched(m, 4), (std::vector<int>{0, 1, 2, -1}));
    ASSERT_EQ(m.matching_size(), 3u);
    // From x3: y2 gives x2 and y0 gives x0 (last entry first); x0 is popped first and its y1
    // gives x1.
    EXPECT_EQ(m.reachable_x_nodes(3), (std::vector<int>{2, 0, 1}));
    // y0 is x0's own: the start node is not listed.
    EXPECT_EQ(m.reachable_x_nodes(0), (std::vector<int>{1}));
    EXPECT_TRUE(m.reachable_x_nodes(1).empty());
}

TEST(MaximumBipartiteMatching, UseWithoutAGraphIsReported) {
    zorva::testing::LogCapture log;
    Matching m;
    m.run();
    EXPECT_EQ(m.matching_size(), 0u);
    EXPECT_EQ(log.messages(), "EXPECT: m.graph\n");
}

// A start node searched again while matched keeps its old y marked; once released, that stale
// mark must not let a later path write outside the tables.
TEST(MaximumBipartiteMatching, AStaleMarkNeverLeadsOutsideTheTables) {
    Matching m;
    m.set_graph(graph({{1, 0}, {0}}, 2));
    ASSERT_TRUE(m.find_augmenting_path(0)); // x0 takes y0
    ASSERT_TRUE(m.find_augmenting_path(0)); // again: y1, y0 still names x0
    m.release_x_node(0);
    // x1 reaches y0 and so x0, which finds free y1; the flip reaches x1 with no y to hand on.
    // Written out of bounds, that y would corrupt the heap (the sanitizer build checks).
    EXPECT_TRUE(m.find_augmenting_path(1));
    EXPECT_EQ(MatchingTestAccess::x_match(m, 0), 1);
    EXPECT_EQ(MatchingTestAccess::y_match(m, 1), 0);
    EXPECT_EQ(MatchingTestAccess::x_match(m, 1), -1);
}

} // namespace

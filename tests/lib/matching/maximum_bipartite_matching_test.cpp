// The bipartite matching: which pairs the search order picks, the release and the reachable
// listing, and the soft checks of a matching used out of order.
#include "lib/matching/matching_access.h"
#include "zorva/log_capture.h"

#include "lib/matching/maximum_bipartite_matching.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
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

// The search as first written: fresh links per search, one list per x scanned from its end, the
// stack searched to the end. The fast form must choose exactly its pairs.
class ReferenceMatching {
public:
    ReferenceMatching(Adjacency adjacency, int y_nodes)
        : m_adjacency(std::move(adjacency)), m_x_match(m_adjacency.size(), -1),
          m_y_match(std::size_t(y_nodes), -1) {}

    bool find_augmenting_path(int a) {
        std::vector<int> links(m_adjacency.size(), -1);
        std::vector<int> stack{a};
        links[std::size_t(a)] = a;
        int last_x = -1;
        int last_y = -1;
        while (!stack.empty()) {
            const int x = stack.back();
            stack.pop_back();
            const std::vector<int>& ys = m_adjacency[std::size_t(x)];
            for (auto it = ys.rbegin(); it != ys.rend(); ++it) {
                const int x2 = m_y_match[std::size_t(*it)];
                if (x2 < 0) {
                    last_x = x;
                    last_y = *it;
                    break;
                }
                if (links[std::size_t(x2)] < 0) {
                    links[std::size_t(x2)] = x;
                    stack.push_back(x2);
                }
            }
        }
        if (last_x < 0)
            return false;
        ++m_size;
        int x = last_x;
        int y = last_y;
        while (x != a) {
            const int px = links[std::size_t(x)];
            const int py = m_x_match[std::size_t(x)];
            m_x_match[std::size_t(x)] = y;
            if (y >= 0)
                m_y_match[std::size_t(y)] = x;
            x = px;
            y = py;
        }
        m_x_match[std::size_t(a)] = y;
        if (y >= 0)
            m_y_match[std::size_t(y)] = a;
        return true;
    }
    void release_x_node(int x) {
        int& y = m_x_match[std::size_t(x)];
        if (y < 0)
            return;
        m_y_match[std::size_t(y)] = -1;
        y = -1;
        if (m_size > 0)
            --m_size;
    }
    std::vector<int> reachable_x_nodes(int s) const {
        std::vector<int> result;
        std::vector<bool> seen(m_adjacency.size(), false);
        std::vector<int> stack{s};
        seen[std::size_t(s)] = true;
        while (!stack.empty()) {
            const int x = stack.back();
            stack.pop_back();
            const std::vector<int>& ys = m_adjacency[std::size_t(x)];
            for (auto it = ys.rbegin(); it != ys.rend(); ++it) {
                const int x2 = m_y_match[std::size_t(*it)];
                if (x2 >= 0 && !seen[std::size_t(x2)]) {
                    seen[std::size_t(x2)] = true;
                    result.push_back(x2);
                    stack.push_back(x2);
                }
            }
        }
        return result;
    }
    const std::vector<int>& x_match() const { return m_x_match; }
    const std::vector<int>& y_match() const { return m_y_match; }
    unsigned size() const { return m_size; }

private:
    Adjacency m_adjacency;
    std::vector<int> m_x_match;
    std::vector<int> m_y_match;
    unsigned m_size = 0;
};

// Random lists of up to `longest` entries, repeats allowed, some empty.
Adjacency random_adjacency(std::mt19937& random, int x_nodes, int y_nodes, int longest) {
    Adjacency adjacency(static_cast<std::size_t>(x_nodes));
    std::uniform_int_distribution<int> length(0, longest);
    for (std::vector<int>& ys : adjacency) {
        const int count = y_nodes > 0 ? length(random) : 0;
        for (int e = 0; e < count; ++e)
            ys.push_back(std::uniform_int_distribution<int>(0, y_nodes - 1)(random));
    }
    return adjacency;
}

// One graph: a whole run or none, then searches from any x (matched ones too), releases and
// listings in random order; after each step both sides must hold the same pairs. The searches
// are settled from the first pair on, or only from as many as the matching waits for.
void compare_with_reference(std::mt19937& random, const Adjacency& adjacency, int y_nodes,
                            bool whole_run, bool settled_at_once, int steps, int round,
                            int& compared) {
    const int x_nodes = static_cast<int>(adjacency.size());
    ReferenceMatching reference(adjacency, y_nodes);
    Matching m;
    if (settled_at_once)
        MatchingTestAccess::set_settling_pairs(m, 0);
    m.set_graph(graph(adjacency, y_nodes));
    zorva::testing::LogCapture log;
    if (whole_run) {
        m.run();
        for (int x = 0; x < x_nodes; ++x)
            reference.find_augmenting_path(x);
    }
    for (int step = 0; step < steps; ++step) {
        const int x = std::uniform_int_distribution<int>(0, x_nodes - 1)(random);
        switch (std::uniform_int_distribution<int>(0, 5)(random)) {
        case 0:
            reference.release_x_node(x);
            m.release_x_node(x);
            break;
        case 1:
            ASSERT_EQ(m.reachable_x_nodes(x), reference.reachable_x_nodes(x))
                << "round " << round << " step " << step;
            break;
        default:
            ASSERT_EQ(m.find_augmenting_path(x), reference.find_augmenting_path(x))
                << "round " << round << " step " << step;
        }
        ASSERT_EQ(matched(m, x_nodes), reference.x_match()) << "round " << round;
        for (int y = 0; y < y_nodes; ++y)
            ASSERT_EQ(MatchingTestAccess::y_match(m, y), reference.y_match()[std::size_t(y)])
                << "round " << round << " y " << y;
        ASSERT_EQ(m.matching_size(), reference.size()) << "round " << round;
        ++compared;
    }
    EXPECT_EQ(log.messages(), "") << "round " << round;
}

// Small graphs, with lists short and long: searched plainly, since a few pairs make short
// searches, and settled as if the graph were large.
TEST(MaximumBipartiteMatching, ChoosesThePairsOfTheSearchAsFirstWritten) {
    std::mt19937 random(20261216u);
    int compared = 0;
    for (int round = 0; round < 600; ++round) {
        const int x_nodes = std::uniform_int_distribution<int>(1, 40)(random);
        const int y_nodes = std::uniform_int_distribution<int>(0, 40)(random);
        const int longest = std::vector<int>{2, 4, 7, 12, 16, 30}[std::size_t(round % 6)];
        const Adjacency adjacency = random_adjacency(random, x_nodes, y_nodes, longest);
        compare_with_reference(random, adjacency, y_nodes, round % 2 == 0, round % 4 < 2, 60, round,
                               compared);
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(compared, 600 * 60);
}

// Larger sparse graphs, where a search reaches hundreds of nodes through long alternating paths:
// the stack's lower nodes are settled in many rounds, and some searches give that up midway.
TEST(MaximumBipartiteMatching, ChoosesThePairsOfTheSearchAsFirstWrittenOnLargeGraphs) {
    std::mt19937 random(20270105u);
    int compared = 0;
    for (int round = 0; round < 12; ++round) {
        const int x_nodes = std::uniform_int_distribution<int>(150, 300)(random);
        const int y_nodes = x_nodes + std::uniform_int_distribution<int>(-20, 20)(random);
        const int longest = std::vector<int>{4, 8, 12}[std::size_t(round % 3)];
        const Adjacency adjacency = random_adjacency(random, x_nodes, y_nodes, longest);
        compare_with_reference(random, adjacency, y_nodes, true, round % 2 == 0, 120, round,
                               compared);
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(compared, 12 * 120);
}

} // namespace

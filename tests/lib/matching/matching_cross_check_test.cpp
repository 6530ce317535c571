// The matching is maximum: on many small random graphs its size equals the largest matching an
// exhaustive search finds, and its pairs are edges that both sides agree on.
#include "lib/matching/matching_access.h"

#include "lib/matching/maximum_bipartite_matching.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

namespace mbm = zorva::game::lib::maximum_bipartite_matching;

// The largest number of pairs among the x nodes from x on, with the y nodes in used taken.
int brute_force_maximum(const std::vector<std::vector<int>>& adjacency, std::size_t x,
                        std::vector<bool>& used) {
    if (x == adjacency.size())
        return 0;
    int best = brute_force_maximum(adjacency, x + 1, used); // x stays free
    for (int y : adjacency[x])
        if (!used[std::size_t(y)]) {
            used[std::size_t(y)] = true;
            best = std::max(best, 1 + brute_force_maximum(adjacency, x + 1, used));
            used[std::size_t(y)] = false;
        }
    return best;
}

// Every pair an edge, and the two tables mirror each other; the number of pairs.
unsigned checked_pairs(const mbm::Matching& m, const mbm::Graph& g) {
    unsigned pairs = 0;
    for (int x = 0; x < g.x_nodes_number; ++x) {
        const int y = mbm::MatchingTestAccess::x_match(m, x);
        EXPECT_EQ(m.is_x_node_in_use(x), y >= 0);
        if (y < 0)
            continue;
        ++pairs;
        const auto& list = g.adjacency[std::size_t(x)];
        EXPECT_NE(std::find(list.begin(), list.end(), y), list.end()) << x << "-" << y;
        EXPECT_EQ(mbm::MatchingTestAccess::y_match(m, y), x);
    }
    for (int y = 0; y < g.y_nodes_number; ++y) {
        const int x = mbm::MatchingTestAccess::y_match(m, y);
        if (x >= 0) {
            EXPECT_EQ(mbm::MatchingTestAccess::x_match(m, x), y);
        }
    }
    EXPECT_EQ(m.matching_size(), pairs);
    return pairs;
}

TEST(MaximumBipartiteMatchingCrossCheck, RandomGraphsMatchTheExhaustiveMaximum) {
    std::mt19937 random(20261216);
    int released = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        auto g = std::make_shared<mbm::Graph>();
        g->x_nodes_number = std::uniform_int_distribution<int>(0, 7)(random);
        g->y_nodes_number = std::uniform_int_distribution<int>(0, 7)(random);
        const int percent = std::uniform_int_distribution<int>(10, 70)(random);
        g->adjacency.resize(std::size_t(g->x_nodes_number));
        for (auto& list : g->adjacency)
            for (int y = 0; y < g->y_nodes_number; ++y)
                if (std::uniform_int_distribution<int>(0, 99)(random) < percent)
                    list.push_back(y);
        for (auto& list : g->adjacency)
            std::shuffle(list.begin(), list.end(), random);

        mbm::Matching m;
        m.set_graph(g);
        m.run();
        std::vector<bool> used(std::size_t(g->y_nodes_number), false);
        const int maximum = brute_force_maximum(g->adjacency, 0, used);
        EXPECT_EQ(int(checked_pairs(m, *g)), maximum);

        for (int x = 0; x < g->x_nodes_number; ++x)
            if (m.is_x_node_in_use(x)) {
                const unsigned before = m.matching_size();
                m.release_x_node(x);
                EXPECT_EQ(m.matching_size(), before - 1);
                EXPECT_FALSE(m.is_x_node_in_use(x));
                checked_pairs(m, *g);
                ++released;
                break;
            }
    }
    EXPECT_GT(released, 100); // most graphs had a pair to release
}

} // namespace

// The carving's mark index as a table of stored boxes and queries against what they return, and
// its matching on small graphs and, on seeded random graphs, against the game library's
// bipartite matching.
#include "lib/matching/maximum_bipartite_matching.h"
#include "minigames/carving/MarkIndex.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace mark_index_test {
namespace {

using zorva::carving::MarkIndex;
using zorva::carving::MarkMatching;
using Box = zorva::math::Box2<int>;

// Each box gets its place in the list as its number, so an expected result names boxes by
// position. The numbers come back unsorted, in the order the query gave them, so a comparison with
// them checks that order as well as the choice of boxes.
std::vector<int> numbers_found(const std::vector<Box>& stored, const Box& query,
                               int row_height = 1) {
    MarkIndex index(row_height);
    for (std::size_t n = 0; n < stored.size(); ++n)
        index.insert(stored[n], static_cast<int>(n));
    std::vector<MarkIndex::Entry> found;
    index.query(query, found);
    std::vector<int> numbers;
    for (const MarkIndex::Entry& entry : found)
        numbers.push_back(entry.number);
    return numbers;
}

TEST(CarvingMarkIndex, AQueryFindsExactlyTheBoxesItOverlaps) {
    // A box that only shares an edge or a corner with this square is no overlap: {5, 12, 10, 14}
    // ends at x 10 where the query starts, and {20, 12, 25, 14} starts at x 20 where it ends.
    const Box query(10, 10, 20, 20);
    // In the key order case, boxes 0 and 2 both have top 11 and box 1 has top 15, so x decides
    // between the first two: 2 at x 11, then 0 at x 18, then 1. With rows of 4 pixels the edges
    // stay exact to the pixel: the box from y 19 is found, the one from y 20 is not.
    const struct Case {
        const char* what;
        std::vector<Box> stored;
        std::vector<int> found;
        int row_height = 1;
    } cases[] = {
        {"touching on each side",
         {{5, 12, 10, 14}, {20, 12, 25, 14}, {12, 5, 14, 10}, {12, 20, 14, 25}},
         {}},
        {"touching at the corners", {{5, 5, 10, 10}, {20, 20, 25, 25}}, {}},
        {"two at one point", {{12, 12, 13, 13}, {12, 12, 13, 13}}, {0, 1}},
        {"a wide box far left, reaching in", {{-100, 15, 11, 16}, {0, 15, 1, 16}}, {0}},
        {"a tall box far above, reaching in", {{15, -100, 16, 11}}, {0}},
        {"a box holding the query", {{0, 0, 100, 100}}, {0}},
        {"in key order: row, then x",
         {{18, 11, 19, 12}, {11, 15, 12, 16}, {11, 11, 12, 12}},
         {2, 0, 1}},
        {"rows of several pixels",
         {{12, 3, 13, 11}, {12, 19, 13, 21}, {12, 20, 13, 22}},
         {0, 1},
         4},
        {"left of the query in the query's rows", {{0, 12, 9, 13}, {9, 13, 10, 14}}, {}},
        {"right of the query", {{20, 12, 30, 13}, {25, 10, 26, 11}}, {}},
        {"negative places", {{-3, -3, 11, 11}, {-30, -30, -20, -20}}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(numbers_found(c.stored, query, c.row_height), c.found);
    }
}

TEST(CarvingMarkIndex, TheSizeCountsEveryInsertAndTheLargestBoxIsKept) {
    MarkIndex index(0); // taken as 1
    EXPECT_EQ(index.row_height(), 1);
    EXPECT_EQ(index.size(), 0u);
    EXPECT_EQ(index.max_width(), 0);
    // The greatest width comes from this box and the greatest height from the next one, so the two
    // are kept separately and the small third box lowers neither.
    index.insert({0, 0, 3, 1}, 0);
    index.insert({0, 0, 1, 5}, 1);
    index.insert({0, 0, 1, 1}, 2);
    EXPECT_EQ(index.size(), 3u);
    EXPECT_EQ(index.max_width(), 3);
    EXPECT_EQ(index.max_height(), 5);
    std::vector<MarkIndex::Entry> found;
    index.query({0, 0, 1, 1}, found);
    // Stops the test here on a wrong count, since the next line reads the first entry.
    ASSERT_EQ(found.size(), 3u);
    // The three boxes share one corner and so one key, which makes this hold whichever of them
    // comes first.
    EXPECT_EQ(found[0].key, (MarkIndex::Key{0, 0}));
}

// The graph of a originals (0 to a − 1) and b player's marks (a to a + b − 1), both bits of each
// edge set.
std::vector<bool> symmetric_graph(int a, int b, const std::vector<std::pair<int, int>>& edges) {
    // An edge names its two ends by their numbers within their own sides, and the player's side is
    // moved up by a. For a = 3, b = 3 the edge {2, 2} joins vertices 2 and 5 and sets bits 2 + 5 *
    // 6 = 32 and 5 + 2 * 6 = 17.
    const int n = a + b;
    std::vector<bool> graph(static_cast<std::size_t>(n * n), false);
    for (const auto& [from, to] : edges) {
        graph[static_cast<std::size_t>(from + (a + to) * n)] = true;
        graph[static_cast<std::size_t>(a + to + from * n)] = true;
    }
    return graph;
}

TEST(CarvingMarkMatching, ContendedMarksAndTheEmptyGraph) {
    // Originals 0 and 1 can both pair only with the player's mark 0; original 2 with mark 2.
    const MarkMatching contended(symmetric_graph(3, 3, {{0, 0}, {1, 0}, {2, 2}}), 6);
    // Counts pairs, not vertices: one of originals 0 and 1 has to go without, whichever it is, so
    // only the pair 2 and 5 is checked by name.
    EXPECT_EQ(contended.count(), 2);
    EXPECT_EQ(contended.mate(2), 5);
    EXPECT_EQ(contended.mate(5), 2);
    // Vertex 4 is the player's mark 1, which no edge touches.
    EXPECT_EQ(contended.mate(4), -1);
    // A path through the first choice: 0 takes mark 0 first, then gives it up for mark 1.
    const MarkMatching swapped(symmetric_graph(2, 2, {{0, 0}, {0, 1}, {1, 0}}), 4);
    // Taking each original's first free mark and never revising it would stop at one pair, as
    // original 1 has no other mark than 0.
    EXPECT_EQ(swapped.count(), 2);
    EXPECT_EQ(MarkMatching({}, 0).count(), 0);
    EXPECT_EQ(MarkMatching({}, 4).count(), 0) << "no bits: no edges";
}

TEST(CarvingMarkMatching, CountsAsTheLibrarysBipartiteMatchingOnRandomGraphs) {
    namespace bipartite = zorva::game::lib::maximum_bipartite_matching;
    // The seed is constant, so every run sees the same 200 graphs and the round number in a
    // failure message is enough to find its graph again.
    std::mt19937 random(136);
    for (int round = 0; round < 200; ++round) {
        // Sizes run from 0 to 12, which brings in graphs with one side or both sides empty.
        const int a = static_cast<int>(random() % 13), b = static_cast<int>(random() % 13);
        // A percentage from 0 to 99; at 0 no edge is ever made, as the draw below must be strictly
        // less.
        const unsigned density = random() % 100;
        std::vector<std::pair<int, int>> edges;
        auto graph = std::make_shared<bipartite::Graph>();
        graph->x_nodes_number = a;
        graph->y_nodes_number = b;
        graph->adjacency.resize(static_cast<std::size_t>(a));
        for (int x = 0; x < a; ++x)
            for (int y = 0; y < b; ++y)
                if (random() % 100 < density) {
                    // The same edge goes into both forms of the graph: the pair list that becomes
                    // the bit table, and the library's adjacency list.
                    edges.emplace_back(x, y);
                    graph->adjacency[static_cast<std::size_t>(x)].push_back(y);
                }
        bipartite::Matching library;
        library.set_graph(graph);
        library.run();
        SCOPED_TRACE(testing::Message() << "round " << round << ": " << a << " + " << b << ", "
                                        << edges.size() << " edges");
        // Only the sizes are compared, because a graph can have several largest matchings and the
        // two methods may rightly choose different pairs.
        EXPECT_EQ(MarkMatching(symmetric_graph(a, b, edges), a + b).count(),
                  static_cast<int>(library.matching_size()));
    }
}

} // namespace
} // namespace mark_index_test

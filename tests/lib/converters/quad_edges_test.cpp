/*
 * Checks the numbering, direction and length of a quadrilateral's four edges, and its centre, for
 * two vertex types. Two builders make the inputs from corner coordinates given in the order 0 to 3
 * round the outline. Lengths are compared squared, and the lowest edge number wins a tie. The
 * index tables are also checked against each other, so a change to the numbering in one table has
 * to be carried through to the rest.
 */
#include "lib/converters/quad_edges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <tuple>

namespace {

using zorva::game::lib::QuadCell;
using zorva::game::lib::QuadVertex;

QuadCell cell(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) {
    return {QuadVertex{{x0, y0}, {0, 0}}, QuadVertex{{x1, y1}, {1, 0}},
            QuadVertex{{x2, y2}, {1, 1}}, QuadVertex{{x3, y3}, {0, 1}}};
}

TEST(QuadEdgesTest, EdgesRunFromTheirSecondCornerToTheirFirstAndTheLongestIsTheFirstOfEquals) {
    QuadCell square = cell(0, 0, 2, 0, 2, 2, 0, 2);
    // Edge 0 runs 0 -> 1, edge 1 runs 2 -> 1, edge 2 runs 3 -> 2, edge 3 runs 3 -> 0.
    for (auto [edge, start, end] : {std::tuple{0, 0, 1}, {1, 2, 1}, {2, 3, 2}, {3, 3, 0}}) {
        // The direction counts, not only the pair of corners: edges 1 and 2 run against the corner
        // order.
        auto [s, e] = zorva::game::lib::quad_edge(square, edge);
        EXPECT_EQ(s, square[static_cast<std::size_t>(start)]) << edge;
        EXPECT_EQ(e, square[static_cast<std::size_t>(end)]) << edge;
    }
    EXPECT_EQ(zorva::game::lib::quad_longest_edge(square), 0);
    // The length stays squared: (0, 2) to (0, 0) gives 4, not 2.
    EXPECT_EQ(zorva::game::lib::quad_edge_length2(square, 3), 4.0f);

    struct Case {
        QuadCell quad;
        int longest;
    };
    // Squared lengths decide: 25 for edge 1 against 17 for edge 2, then 20 for edge 2 against 18
    // for edge 3, then a tie at 1 that goes to edge 0, and last 25 for edge 3 against 17 for edge
    // 0.
    for (const Case& c :
         {Case{cell(0, 0, 1, 0, 1, 5, 0, 1), 1}, Case{cell(0, 0, 1, 0, 1, 1, -3, 3), 2},
          Case{cell(0, 0, 1, 0, 1, 1, 0, 1), 0}, Case{cell(0, -4, 1, 0, 1, 1, 0, 1), 3}})
        EXPECT_EQ(zorva::game::lib::quad_longest_edge(c.quad), c.longest);
}

using Quad = std::array<Lumo::TexVertex, 4>;

Quad quad(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) {
    Quad q;
    const float xy[4][2] = {{x0, y0}, {x1, y1}, {x2, y2}, {x3, y3}};
    for (std::size_t i = 0; i < 4; ++i) {
        q[i].x = xy[i][0];
        q[i].y = xy[i][1];
        q[i].u = 100; // never read
    }
    return q;
}

TEST(QuadEdgesTest, QuadsOfTriangleVertices) {
    using namespace zorva::game::lib;
    const Quad square = quad(0, 0, 1, 0, 1, 1, 0, 1);
    EXPECT_EQ(quad_center(square), zorva::math::Point2<float>(0.5f, 0.5f));
    EXPECT_EQ(quad_longest_edge(square), 0);
    // Edge 2 (corners 2 and 3) the longest.
    const Quad wide_bottom = quad(0, 0, 1, 0, 3, 2, -2, 2);
    EXPECT_EQ(quad_longest_edge(wide_bottom), 2);
    EXPECT_EQ(quad_edge_bits(2), (std::array<int, 3>{0, 1, 1}));
    const auto [start, end] = quad_edge(wide_bottom, 2);
    EXPECT_EQ(start.x, -2.0f);
    EXPECT_EQ(end.x, 3.0f);

    // A start value that no case expects, so an output left unwritten shows up.
    zorva::math::Point2<float> center(7, 7);
    EXPECT_TRUE(quad_center(quad(0, 0, 4, 0, 4, 2, 0, 2), center));
    EXPECT_EQ(center, zorva::math::Point2<float>(2, 1));
    // The diagonals y = 2x/3 and y = 2(4 - x)/3 meet at x = 2, y = 4/3. The mean of the corners
    // would give y = 1, so this shape tells the two methods apart.
    EXPECT_TRUE(quad_center(quad(0, 0, 4, 0, 3, 2, 1, 2), center));
    EXPECT_FLOAT_EQ(center.x, 2);
    EXPECT_FLOAT_EQ(center.y, 4.0f / 3);
    // All four corners on one line: the diagonals do not cross; the mean instead.
    center = {7, 7};
    EXPECT_FALSE(quad_center(quad(0, 0, 1, 1, 2, 2, 5, 5), center));
    // The output is written although the call returns false: (0 + 1 + 2 + 5) / 4 = 2 on both axes.
    EXPECT_EQ(center, zorva::math::Point2<float>(2, 2));
    EXPECT_EQ(quad_center(quad(0, 0, 1, 1, 2, 2, 5, 5)), zorva::math::Point2<float>(2, 2));
}

TEST(QuadEdgesTest, IndexTables) {
    using namespace zorva::game::lib;
    for (auto [a, b, edge] : {std::tuple{0, 1, 0}, {1, 2, 1}, {2, 3, 2}, {3, 0, 3}}) {
        EXPECT_EQ(quad_edge_between(a, b), edge) << a << "," << b;
        EXPECT_EQ(quad_edge_between(b, a), edge) << b << "," << a;
        // The edge joins exactly these two corners.
        const auto [first, second] = quad_edge_corners(edge);
        EXPECT_EQ(std::minmax(first, second), std::minmax(a, b));
    }
    EXPECT_EQ(quad_opposite_edges(0), std::make_pair(1, 3));
    EXPECT_EQ(quad_opposite_edges(1), std::make_pair(0, 2));
    EXPECT_EQ(quad_edge_pairs(0), std::make_pair(0, 2));
    EXPECT_EQ(quad_edge_pairs(1), std::make_pair(1, 3));
    for (int edge = 0; edge < 4; ++edge) {
        const std::array<int, 3> bits = quad_edge_bits(edge);
        EXPECT_EQ(bits[0] + bits[1], 1);
        // Both tables' entries hold the edge and its opposite, the third bit choosing the edge.
        const auto pair = quad_edge_pairs(bits[0]);
        const auto opposite = quad_opposite_edges(bits[1]);
        // Edge 3 has the bits 1, 0, 1: pair 1 and the opposites of 0 are both (1, 3), and the last
        // bit takes the second entry, 3.
        EXPECT_EQ(pair, opposite);
        EXPECT_EQ(bits[2] ? pair.second : pair.first, edge) << edge;
    }
}

} // namespace

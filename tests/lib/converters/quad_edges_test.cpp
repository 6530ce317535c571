#include "lib/converters/quad_edges.h"

#include <gtest/gtest.h>

namespace {

using zorva::game::lib::QuadCell;
using zorva::game::lib::QuadVertex;

QuadCell cell(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) {
    return {QuadVertex{{x0, y0}, {0, 0}}, QuadVertex{{x1, y1}, {1, 0}},
            QuadVertex{{x2, y2}, {1, 1}}, QuadVertex{{x3, y3}, {0, 1}}};
}

TEST(QuadEdgesTest, EdgesRunHeadToTailAndTheLongestIsTheFirstOfEquals) {
    QuadCell square = cell(0, 0, 2, 0, 2, 2, 0, 2);
    // Top 1-0, right 1-2, bottom 2-3, left 0-3.
    for (auto [edge, head, tail] : {std::tuple{0, 1, 0}, {1, 1, 2}, {2, 2, 3}, {3, 0, 3}}) {
        auto [h, t] = zorva::game::lib::quad_edge(square, edge);
        EXPECT_EQ(h, square[static_cast<std::size_t>(head)]) << edge;
        EXPECT_EQ(t, square[static_cast<std::size_t>(tail)]) << edge;
    }
    EXPECT_EQ(zorva::game::lib::quad_longest_edge(square), 0);
    EXPECT_EQ(zorva::game::lib::quad_edge_length2(square, 3), 4.0f);

    struct Case {
        QuadCell quad;
        int longest;
    };
    for (const Case& c :
         {Case{cell(0, 0, 1, 0, 1, 5, 0, 1), 1}, Case{cell(0, 0, 1, 0, 1, 1, -3, 3), 2},
          Case{cell(0, 0, 1, 0, 1, 1, 0, 1), 0}, Case{cell(0, -4, 1, 0, 1, 1, 0, 1), 3}})
        EXPECT_EQ(zorva::game::lib::quad_longest_edge(c.quad), c.longest);
}

} // namespace

// The edges of a four-cornered cell and the longest of them: the shape quad's subdivision looks
// for the centre of a cell until its longest side is short enough. Corners run top left, top
// right, bottom right, bottom left; each edge has a head and a tail corner.
#pragma once

#include "zorva/math/Point2.h"

#include <array>
#include <utility>

namespace zorva::game::lib {

// One corner of a cell: where it lies and its coordinates relative to the whole quad.
struct QuadVertex {
    math::Point2<float> position;
    math::Point2<float> relative;

    bool operator==(const QuadVertex&) const = default;
};

using QuadCell = std::array<QuadVertex, 4>;

// Edge i runs from corner k_quad_edges[i].first (head) to .second (tail): top 1-0, right 1-2,
// bottom 2-3, left 0-3.
inline constexpr std::array<std::pair<int, int>, 4> k_quad_edges{{{1, 0}, {1, 2}, {2, 3}, {0, 3}}};
// Pairs of opposite edges: top and bottom, right and left.
inline constexpr std::array<std::pair<int, int>, 2> k_quad_edge_pairs{{{0, 2}, {1, 3}}};

// The head and tail vertices of an edge (0 to 3).
std::pair<QuadVertex, QuadVertex> quad_edge(const QuadCell& cell, int edge);
// The index of the longest edge; the first of equally long ones.
int quad_longest_edge(const QuadCell& cell);
// The squared length of an edge.
float quad_edge_length2(const QuadCell& cell, int edge);

} // namespace zorva::game::lib

// The geometry of a four-cornered quad: its centre, its edges, its longest edge and the small
// tables that name its edges and pairs of opposite edges. The shape quad's subdivision works on
// cells whose corners carry relative coordinates; the perspective drawing and quad subdivision
// of the renderers on quads of triangle vertices. Corners run top left, top right, bottom right,
// bottom left, so corners i and i + 1 (mod 4) are neighbours and edge i joins them.
#pragma once

#include "framework/graphics/geometry/TexVertex.h"
#include "zorva/math/Point2.h"
#include "zorva/math/intersect_lines.h"
#include "zorva/math/line_through.h"

#include <array>
#include <concepts>
#include <utility>

namespace zorva::game::lib {

// One corner of a cell: where it lies and its coordinates relative to the whole quad.
struct QuadVertex {
    math::Point2<float> position;
    math::Point2<float> relative;

    bool operator==(const QuadVertex&) const = default;
};

using QuadCell = std::array<QuadVertex, 4>;

// Where a corner lies, for each kind of quad corner.
inline math::Point2<float> quad_corner(const QuadVertex& vertex) {
    return vertex.position;
}
inline math::Point2<float> quad_corner(const Lumo::TexVertex& vertex) {
    return {vertex.x, vertex.y};
}

template <class V>
concept QuadCorner = requires(const V& vertex) {
    { quad_corner(vertex) } -> std::same_as<math::Point2<float>>;
};

// Edge i joins corners k_quad_edges[i]: its head (.first) and its tail (.second); as a segment
// it runs from the tail to the head. Top 1-0, right 1-2, bottom 2-3, left 0-3.
inline constexpr std::array<std::pair<int, int>, 4> k_quad_edges{{{1, 0}, {1, 2}, {2, 3}, {0, 3}}};
// Pairs of opposite edges, top and bottom first: right and left, then the other way round.
inline constexpr std::array<std::pair<int, int>, 2> k_quad_edge_pairs{{{0, 2}, {1, 3}}};
inline constexpr std::array<std::pair<int, int>, 2> k_quad_opposite_edges{{{1, 3}, {0, 2}}};

// The entries of the tables above; edges 0 to 3, pairs 0 and 1.
inline std::pair<int, int> quad_edge_corners(int edge) {
    return k_quad_edges[static_cast<std::size_t>(edge)];
}
inline std::pair<int, int> quad_edge_pairs(int pair) {
    return k_quad_edge_pairs[static_cast<std::size_t>(pair)];
}
inline std::pair<int, int> quad_opposite_edges(int pair) {
    return k_quad_opposite_edges[static_cast<std::size_t>(pair)];
}

// (i & 1, 1 - (i & 1), i >> 1): the first bit indexes quad_edge_pairs and the second
// quad_opposite_edges, either entry holding the edge and its opposite; the third tells the two
// edges of a pair apart.
std::array<int, 3> quad_edge_bits(int edge);
// The edge joining two neighbouring corners, in either order.
int quad_edge_between(int corner_a, int corner_b);

// The edge as a segment: its start (the tail corner) and its end (the head), so edge 0 runs from
// corner 0 to corner 1 and edge 1 from corner 2 to corner 1.
template <QuadCorner V>
std::pair<V, V> quad_edge(const std::array<V, 4>& quad, int edge) {
    const auto [head, tail] = quad_edge_corners(edge);
    return {quad[static_cast<std::size_t>(tail)], quad[static_cast<std::size_t>(head)]};
}

// The squared length of an edge.
template <QuadCorner V>
float quad_edge_length2(const std::array<V, 4>& quad, int edge) {
    const auto [start, end] = quad_edge(quad, edge);
    const math::Point2<float> d = quad_corner(end) - quad_corner(start);
    return d.x * d.x + d.y * d.y;
}

// The index of the longest edge; the first of equally long ones.
template <QuadCorner V>
int quad_longest_edge(const std::array<V, 4>& quad) {
    int longest = 0;
    float longest_length2 = -1;
    for (int edge = 0; edge < 4; ++edge) {
        const float length2 = quad_edge_length2(quad, edge);
        if (length2 > longest_length2) {
            longest = edge;
            longest_length2 = length2;
        }
    }
    return longest;
}

// The crossing of the diagonals (corner 0 toward 2, corner 1 toward 3). When they are parallel
// there is none: the centre is then the mean of the four corners and the answer false.
template <QuadCorner V>
bool quad_center(const std::array<V, 4>& quad, math::Point2<float>& center) {
    const math::Point2<float> c[4] = {quad_corner(quad[0]), quad_corner(quad[1]),
                                      quad_corner(quad[2]), quad_corner(quad[3])};
    const math::Line2 first = math::line_through(c[0], c[2]);
    const math::Line2 second = math::line_through(c[1], c[3]);
    if (math::intersect_lines(first.origin, first.direction, second.origin, second.direction,
                              center))
        return true;
    center = {(c[0].x + c[1].x + c[2].x + c[3].x) * 0.25f,
              (c[0].y + c[1].y + c[2].y + c[3].y) * 0.25f};
    return false;
}
template <QuadCorner V>
math::Point2<float> quad_center(const std::array<V, 4>& quad) {
    math::Point2<float> center;
    (void)quad_center(quad, center);
    return center;
}

} // namespace zorva::game::lib

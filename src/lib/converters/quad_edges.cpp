#include "lib/converters/quad_edges.h"

namespace zorva::game::lib {

std::pair<QuadVertex, QuadVertex> quad_edge(const QuadCell& cell, int edge) {
    const auto& [head, tail] = k_quad_edges[static_cast<std::size_t>(edge)];
    return {cell[static_cast<std::size_t>(head)], cell[static_cast<std::size_t>(tail)]};
}

float quad_edge_length2(const QuadCell& cell, int edge) {
    auto [head, tail] = quad_edge(cell, edge);
    float dx = head.position.x - tail.position.x;
    float dy = head.position.y - tail.position.y;
    return dx * dx + dy * dy;
}

int quad_longest_edge(const QuadCell& cell) {
    int longest = 0;
    float longest_length2 = quad_edge_length2(cell, 0);
    for (int edge = 1; edge < 4; ++edge) {
        float length2 = quad_edge_length2(cell, edge);
        if (length2 > longest_length2) {
            longest = edge;
            longest_length2 = length2;
        }
    }
    return longest;
}

} // namespace zorva::game::lib

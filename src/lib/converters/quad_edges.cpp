#include "lib/converters/quad_edges.h"

#include <algorithm>

namespace zorva::game::lib {

std::array<int, 3> quad_edge_bits(int edge) {
    return {edge & 1, 1 - (edge & 1), edge >> 1};
}

int quad_edge_between(int corner_a, int corner_b) {
    // Edge 3 joins the last corner with the first.
    if (std::min(corner_a, corner_b) == 0 && std::max(corner_a, corner_b) == 3)
        return 3;
    return std::min(corner_a, corner_b);
}

} // namespace zorva::game::lib

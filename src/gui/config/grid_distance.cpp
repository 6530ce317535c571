/*
 * Gives cell distances, looking near ones up and computing the rest.
 */
#include "gui/config/grid_distance.h"

#include <cmath>
#include <cstdlib>

namespace zorva::game::gui {

namespace {

// Must stay above the table, which copies it during start-up initialisation.
const float k_diagonal = std::sqrt(2.0f);
const std::array<float, 9> k_neighbour_distances = {
    k_diagonal, 1.0f, k_diagonal, 1.0f, 0.0f, 1.0f, k_diagonal, 1.0f, k_diagonal,
};

} // namespace

const std::array<float, 9>& neighbour_distances() {
    return k_neighbour_distances;
}

float cell_distance(int dx, int dy) {
    // For example (-1, 1) gives index 2, a diagonal, and (1, 0) gives 7, an edge.
    if (std::abs(dx) <= 1 && std::abs(dy) <= 1)
        return k_neighbour_distances[static_cast<std::size_t>(dx * 3 + dy + 4)];
    const auto fx = static_cast<float>(dx);
    const auto fy = static_cast<float>(dy);
    return std::sqrt(fx * fx + fy * fy);
}

} // namespace zorva::game::gui

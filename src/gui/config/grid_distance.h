// The distance between two integer cells of the in-level effects' grids (the brush and blot
// masks): a table for the eight neighbours, the square root beyond them. Also the level gui's
// "not set" value of times.
#pragma once

#include <array>
#include <limits>

namespace zorva::game::gui {

// Positive infinity: a time that is not set.
inline const float k_infinity = std::numeric_limits<float>::infinity();

// Indexed by dx * 3 + dy + 4 for dx and dy from -1 to 1: 0 in the middle, 1 on the four edges,
// the single-precision square root of 2 on the diagonals.
const std::array<float, 9>& neighbour_distances();

// The table for neighbours, sqrt(dx * dx + dy * dy) in single precision further out.
float cell_distance(int dx, int dy);

} // namespace zorva::game::gui

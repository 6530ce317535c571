// The strength of a round soft brush at a distance from its centre: a flat core of the full
// height whose rim falls off as 1 - t² over the fall-off width, measured inwards from the edge.
// The brush masks and the menus' painting board share it.
#pragma once

namespace zorva::math {

// 0 beyond half the size; height inside half - fall_off; between the two
// height · (1 - t²) with t = (d - (half - fall_off)) / fall_off. Every intermediate is a float,
// so the brushes keep their exact strengths. A fall-off of 0 gives a hard disc without dividing.
float plateau_profile(float d, float size, float height, float fall_off);

} // namespace zorva::math

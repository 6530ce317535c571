// Random places for the game's effects, over the platform's rand (random_float.h), so that a
// seeded run repeats itself.
#pragma once

#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"

namespace zorva::game {

// A point on the top, right or bottom edge of the 1024 × 768 logical screen pushed out by half
// the size, so that a picture of that size centred there lies just outside; never on the left
// edge.
math::Point2<float> random_offscreen_point(const math::Dimensions2<float>& size);

} // namespace zorva::game

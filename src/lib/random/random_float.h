// Uniform floats over the platform's rand (15-bit results, one state per thread), so that a
// seeded run repeats itself. Used by the game's effects and by the mini-games.
#pragma once

namespace zorva::game {

// rand() / 32767: exactly 0 and 1 at the two ends of rand's range.
float random_unit_float();
// a + (b − a) · random_unit_float(): b itself comes out when rand gives 32767.
float random_float(float a, float b);

} // namespace zorva::game

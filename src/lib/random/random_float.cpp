/*
 * Divides one win::rand draw down to 0 to 1, then stretches it linearly; a may exceed b.
 */
#include "lib/random/random_float.h"

#include "platform/crt/stdlib.h"

namespace zorva::game {

namespace {
constexpr float k_rand_max = 32767.0f;
}

float random_unit_float() {
    return static_cast<float>(win::rand()) / k_rand_max;
}

float random_float(float a, float b) {
    return a + (b - a) * random_unit_float();
}

} // namespace zorva::game

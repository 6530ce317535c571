/*
 * Returns early from the outer edge inwards, leaving the rim for last but one.
 */
#include "zorva/math/plateau_profile.h"

namespace zorva::math {

float plateau_profile(float d, float size, float height, float fall_off) {
    const float half = size * 0.5f;
    if (d > half)
        return 0;
    const float inner = half - fall_off;
    if (d > inner) {
        // Size 10, height 1, fall_off 2 and d = 4 give inner 3, t 0.5 and 0.75.
        const float t = (d - inner) / fall_off;
        return height * (1 - t * t);
    }
    return height;
}

} // namespace zorva::math

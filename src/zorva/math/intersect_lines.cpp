/*
 * Meets two lines by solving cross products for the parameter t along the second.
 */
#include "zorva/math/intersect_lines.h"

#include "zorva/math/plane_geometry.h"

#include <cmath>

namespace zorva::math {

bool intersect_lines(const Point2<float>& o1, const Vector2<float>& d1, const Point2<float>& o2,
                     const Vector2<float>& d2, Point2<float>& crossing) {
    float denominator = d2.y * d1.x - d1.y * d2.x;
    // The product grows with both direction lengths, so short directions count as parallel sooner.
    if (std::fabs(denominator) < k_parallel_tolerance)
        return false;
    float t = (d1.x * (o1.y - o2.y) - d1.y * (o1.x - o2.x)) / denominator;
    crossing = {o2.x + d2.x * t, o2.y + d2.y * t};
    return true;
}

} // namespace zorva::math

// The crossing of two lines given by an origin and a direction: the centre of a quad cell is
// the crossing of its diagonals.
#pragma once

#include "zorva/math/Point2.h"
#include "zorva/math/Vector2.h"
#include "zorva/math/line_through.h"

namespace zorva::math {

// False for lines closer to parallel than the threshold, |d2.y d1.x - d1.y d2.x| below 1e-6
// (crossing untouched); otherwise true with the crossing point.
bool intersect_lines(const Point2<float>& o1, const Vector2<float>& d1, const Point2<float>& o2,
                     const Vector2<float>& d2, Point2<float>& crossing);
// The same for lines given whole; the crossing is computed along the second line.
inline bool intersect_lines(const Line2& a, const Line2& b, Point2<float>& crossing) {
    return intersect_lines(a.origin, a.direction, b.origin, b.direction, crossing);
}

} // namespace zorva::math

// The crossing of two lines given by an origin and a direction: the centre of a quad cell is
// the crossing of its diagonals.
#pragma once

#include "zorva/math/Point2.h"
#include "zorva/math/Vector2.h"

namespace zorva::math {

// False for lines closer to parallel than the threshold (crossing untouched); otherwise true
// with the crossing point.
bool intersect_lines(const Point2<float>& o1, const Vector2<float>& d1, const Point2<float>& o2,
                     const Vector2<float>& d2, Point2<float>& crossing);

} // namespace zorva::math

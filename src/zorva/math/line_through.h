// A line as an origin and a direction, the form intersect_lines takes: the diagonals of a quad
// and the edges of the renderers' shapes are made this way from two of their points.
#pragma once

#include "zorva/math/Point2.h"
#include "zorva/math/Vector2.h"

namespace zorva::math {

struct Line2 {
    Point2<float> origin;
    Vector2<float> direction; // not normalised: the length from the first point to the second

    bool operator==(const Line2&) const = default;
};

// The line from a toward b: origin a, direction b - a.
inline Line2 line_through(const Point2<float>& a, const Point2<float>& b) {
    return {a, {b.x - a.x, b.y - a.y}};
}

} // namespace zorva::math

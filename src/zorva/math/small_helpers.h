// The small arithmetic and conversions that the mini-games and their settings readers share:
// squares, signs, plane products, wraps into a range, points read from "x;y" texts, integer
// points from float ones and the box tests.
#pragma once

#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"
#include "zorva/math/Vector2.h"

#include <string>

namespace zorva::math {

template <class T>
constexpr T sqr(T x) {
    return x * x;
}

// 1, 0 or -1; zero compares exactly, so -0.0 gives 0 and NaN gives 0.
template <class T>
constexpr T sign(T x) {
    return x > T{} ? T{1} : x < T{} ? T{-1} : T{};
}

template <class T>
constexpr T dot(const Vector2<T>& a, const Vector2<T>& b) {
    return a.x * b.x + a.y * b.y;
}

// a.x b.y - a.y b.x: positive when b lies counter-clockwise of a (y up).
template <class T>
constexpr T cross(const Vector2<T>& a, const Vector2<T>& b) {
    return a.x * b.y - a.y * b.x;
}

// The direction of a line held as a point and a direction, at length 1; the point plays no part.
// A zero direction stays zero.
inline Vector2<float> unit_direction(const Vector2<float>& point, const Vector2<float>& direction) {
    (void)point;
    return direction.normalized();
}

// v brought into [low, high) by adding the range length while it is below low, then subtracting
// it while it is at least high. A value that is not finite, or an empty range, comes back as it
// is; a value far outside is first brought near by the exact float remainder, so the loops stay
// short.
float wrap(float v, float low, float high);
// The same for integers, by the remainder: the same result as the loops, in one step.
int wrap_int(int v, int low, int high);

// The float truncated toward zero; NaN gives 0 and values past the int range give its ends.
int truncate_to_int(float v);
inline Point2<int> to_point2i(const Point2<float>& point) {
    return {truncate_to_int(point.x), truncate_to_int(point.y)};
}
// Exact for every coordinate within +-2^24.
inline Point2<float> to_point2f(const Point2<int>& point) {
    return {static_cast<float>(point.x), static_cast<float>(point.y)};
}

// "x;y": the number at the start of the text and the one after the first ";", each read as the
// C library's text-to-double conversion reads it (0 where no number starts); a text without
// ";" gives 0 for y. Nothing is reported.
Point2<float> point2f_from_string(const std::string& text);
// The same with the C library's integer conversion, each part held to the int range.
Point2<int> point2i_from_string(const std::string& text);

// An integer box as a rectangle of the framework's kind (x, y, width, height): the min corner
// and max - min. The rectangle type is the caller's, so this layer names none above it.
template <class Rect>
Rect to_rect(const Box2<int>& box) {
    return Rect(box.left, box.top, box.right - box.left, box.bottom - box.top);
}

// True unless the boxes are apart on an axis; boxes that only touch along an edge are apart.
inline bool boxes_intersect(const Box2<float>& a, const Box2<float>& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace zorva::math

// The vector arithmetic the game's screens, renderers and mini-games share, beside what the
// vector, point and box types already offer: quotients, in-place forms, squared lengths, box
// sides, image sizes and the index of a pixel or cell in a row-major grid.
#pragma once

#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"
#include "zorva/math/Vector2.h"
#include "zorva/math/Vector3.h"

#include <cstdint>

namespace Lumo {
class Image;
class MemoryImage;
} // namespace Lumo

namespace zorva::math {

template <class T>
Vector2<T> operator/(const Vector2<T>& v, T divisor) {
    return {v.x / divisor, v.y / divisor};
}
template <class T>
Vector2<T>& operator+=(Vector2<T>& v, const Vector2<T>& other) {
    v.x += other.x;
    v.y += other.y;
    return v;
}
template <class T>
Vector2<T>& operator*=(Vector2<T>& v, T factor) {
    v.x *= factor;
    v.y *= factor;
    return v;
}
template <class T>
Vector2<T>& operator/=(Vector2<T>& v, T divisor) {
    v.x /= divisor;
    v.y /= divisor;
    return v;
}
template <class T>
T squared_length(const Vector2<T>& v) {
    return v.dot(v);
}

inline Point2<int> operator*(const Point2<int>& p, int factor) {
    return {p.x * factor, p.y * factor};
}
inline Point2<int>& operator+=(Point2<int>& p, const Point2<int>& other) {
    p.x += other.x;
    p.y += other.y;
    return p;
}

template <class T>
Vector3<T>& operator+=(Vector3<T>& v, const Vector3<T>& other) {
    v.x += other.x;
    v.y += other.y;
    v.z += other.z;
    return v;
}

// Bottom minus top (the width is Box2::width).
inline int box_height(const Box2<int>& box) {
    return box.bottom - box.top;
}

} // namespace zorva::math

namespace zorva::game {

// x + y · width.
inline std::int32_t index_2d(std::int32_t x, std::int32_t y, std::int32_t width) {
    return x + y * width;
}
// The same over the image's width.
std::int32_t index_2d(std::int32_t x, std::int32_t y, const Lumo::MemoryImage& image);
// a brought into 0 … n − 1 by whole steps of n; a unchanged when n is 0. n is never negative.
inline std::int32_t wrap_index(std::int32_t a, std::int32_t n) {
    if (n == 0)
        return a;
    const std::int32_t r = a % n;
    return r < 0 ? r + n : r;
}

namespace gui {
// The image's width and height.
math::Point2<int> image_size(const Lumo::Image& image);
// (0, 0) without an image.
math::Point2<int> image_size_or_zero(const Lumo::Image* image);
} // namespace gui

} // namespace zorva::game

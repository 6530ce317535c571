// A rectangle by its corners (left, top, right, bottom): spot rectangles and control hit boxes.
// Right and bottom lie outside, so a box from a position and a size holds width x height points.
#pragma once

#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"

namespace zorva::math {

template <class T>
struct Box2 {
    T left{};
    T top{};
    T right{};
    T bottom{};

    Box2() = default;
    Box2(T left_, T top_, T right_, T bottom_)
        : left(left_), top(top_), right(right_), bottom(bottom_) {}
    Box2(const Point2<T>& position, const Dimensions2<T>& size)
        : left(position.x), top(position.y), right(position.x + size.width),
          bottom(position.y + size.height) {}

    // The corner with the width and the height added.
    static Box2 from_corner_and_size(const Point2<T>& corner, T width, T height) {
        return {corner.x, corner.y, corner.x + width, corner.y + height};
    }

    bool operator==(const Box2&) const = default;

    Point2<T> position() const { return {left, top}; }
    Dimensions2<T> dimensions() const { return {right - left, bottom - top}; }
    T width() const { return right - left; }
    // The corners' mean; an integer box truncates toward zero.
    Point2<T> center() const { return {(left + right) / 2, (top + bottom) / 2}; }
    // False when a side is negative, and for a float box with a NaN corner.
    bool is_valid() const { return right >= left && bottom >= top; }

    // The size kept.
    void set_position(const Point2<T>& point) { set_position(point.x, point.y); }
    void set_position(T x, T y) {
        const Dimensions2<T> size = dimensions();
        left = x;
        top = y;
        set_dimensions(size);
    }
    // The min corner kept.
    void set_dimensions(const Dimensions2<T>& size) {
        right = left + size.width;
        bottom = top + size.height;
    }
    bool contains(const Point2<T>& point) const {
        return left <= point.x && point.x < right && top <= point.y && point.y < bottom;
    }
};

// Each coordinate truncated toward zero.
inline Box2<int> to_int_box(const Box2<float>& box) {
    return {static_cast<int>(box.left), static_cast<int>(box.top), static_cast<int>(box.right),
            static_cast<int>(box.bottom)};
}

} // namespace zorva::math

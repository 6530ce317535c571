// A point of two coordinates: control and spot positions (int), texture and polygon points
// (float).
#pragma once

namespace zorva::math {

template <class T>
struct Point2 {
    T x{};
    T y{};

    Point2() = default;
    Point2(T x_, T y_) : x(x_), y(y_) {}

    bool operator==(const Point2&) const = default;
    Point2 operator+(const Point2& other) const { return {x + other.x, y + other.y}; }
    Point2 operator-(const Point2& other) const { return {x - other.x, y - other.y}; }
    T length_squared() const { return x * x + y * y; }
};

} // namespace zorva::math

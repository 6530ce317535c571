// A direction or offset in the plane, for the image transforms' edge vectors.
#pragma once

#include <cmath>

namespace zorva::math {

template <class T>
struct Vector2 {
    T x{};
    T y{};

    Vector2() = default;
    Vector2(T x_, T y_) : x(x_), y(y_) {}

    bool operator==(const Vector2&) const = default;
    Vector2 operator+(const Vector2& other) const { return {x + other.x, y + other.y}; }
    Vector2 operator-(const Vector2& other) const { return {x - other.x, y - other.y}; }
    Vector2 operator*(T factor) const { return {x * factor, y * factor}; }

    T dot(const Vector2& other) const { return x * other.x + y * other.y; }
    T length() const { return std::sqrt(dot(*this)); }
    // The zero vector stays zero.
    Vector2 normalized() const {
        T size = length();
        return size == T{} ? *this : Vector2{x / size, y / size};
    }
};

} // namespace zorva::math

namespace zorva::math {

// a x (1 - t) + b x t, per component.
inline Vector2<float> lerp(const Vector2<float>& a, const Vector2<float>& b, float t) {
    return a * (1 - t) + b * t;
}

} // namespace zorva::math

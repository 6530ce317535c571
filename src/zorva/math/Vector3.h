// A point or direction in space: the points transform_point maps and the axes Matrix4 rotates
// about.
#pragma once

#include <cmath>

namespace zorva::math {

template <class T>
struct Vector3 {
    T x{};
    T y{};
    T z{};

    Vector3() = default;
    Vector3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}

    bool operator==(const Vector3&) const = default;
    Vector3 operator+(const Vector3& other) const {
        return {x + other.x, y + other.y, z + other.z};
    }
    Vector3 operator-(const Vector3& other) const {
        return {x - other.x, y - other.y, z - other.z};
    }
    Vector3 operator*(T factor) const { return {x * factor, y * factor, z * factor}; }

    T dot(const Vector3& other) const { return x * other.x + y * other.y + z * other.z; }
    T length() const { return std::sqrt(dot(*this)); }
    // The zero vector stays zero.
    Vector3 normalized() const {
        T size = length();
        return size == T{} ? *this : Vector3{x / size, y / size, z / size};
    }
};

} // namespace zorva::math

namespace zorva::math {

// a x (1 - t) + b x t, per component.
inline Vector3<float> lerp(const Vector3<float>& a, const Vector3<float>& b, float t) {
    return a * (1 - t) + b * t;
}

} // namespace zorva::math

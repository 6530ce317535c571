// A rotation as a quaternion (x, y, z, w), w last as in the animation files: the rotation keys
// of the transformation controllers, blended by slerp and turned into matrices.
#pragma once

#include <cmath>

namespace zorva::math {

template <class T>
struct Quaternion {
    T x{};
    T y{};
    T z{};
    T w{};

    Quaternion() = default;
    Quaternion(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}

    bool operator==(const Quaternion&) const = default;
    Quaternion operator-() const { return {-x, -y, -z, -w}; }
    Quaternion operator+(const Quaternion& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    Quaternion operator*(T factor) const {
        return {x * factor, y * factor, z * factor, w * factor};
    }

    T dot(const Quaternion& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    Quaternion conjugate() const { return {-x, -y, -z, w}; }
    // Each component over the length; the zero quaternion stays zero.
    Quaternion normalized() const {
        T length = std::sqrt(dot(*this));
        return length == T{} ? *this : Quaternion{x / length, y / length, z / length, w / length};
    }

    // The 3x3 block that turns row vectors p (p x R) by this rotation.
    void rotation_block(T (&block)[3][3]) const {
        block[0][0] = 1 - 2 * (y * y + z * z);
        block[0][1] = 2 * (x * y + z * w);
        block[0][2] = 2 * (x * z - y * w);
        block[1][0] = 2 * (x * y - z * w);
        block[1][1] = 1 - 2 * (x * x + z * z);
        block[1][2] = 2 * (y * z + x * w);
        block[2][0] = 2 * (x * z + y * w);
        block[2][1] = 2 * (y * z - x * w);
        block[2][2] = 1 - 2 * (x * x + y * y);
    }
};

// Spherical blend along the shorter arc; nearly equal rotations (1 - cos below 0.01) blend
// linearly. The result is not normalised.
template <class T>
Quaternion<T> slerp(const Quaternion<T>& a, Quaternion<T> b, T u) {
    T c = a.dot(b);
    if (c < 0) {
        c = -c;
        b = -b;
    }
    T weight_a = 1 - u;
    T weight_b = u;
    if (1 - c > T(0.01)) {
        T theta = std::acos(c);
        T s = std::sin(theta);
        weight_a = std::sin((1 - u) * theta) / s;
        weight_b = std::sin(u * theta) / s;
    }
    return a * weight_a + b * weight_b;
}

} // namespace zorva::math

/*
 * Builds 4x4 matrices that multiply a row vector from the right, so translations stand in row 3
 * and each column yields one output component. look_at turns world space into view space with z
 * growing away from the eye. perspective and orthographic map that z from near to far onto 0 to 1,
 * which viewport_matrix spreads over min_z to max_z.
 */
#include "lumo/a3d/render/projections.h"

#include <cmath>

namespace zorva::lumo::a3d {

namespace {

using Vector = math::Vector3<float>;

// A zero vector gives NaNs, which the camera's update then refuses.
Vector normalize_(const Vector& v) {
    float size = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / size, v.y / size, v.z / size};
}

Vector cross_(const Vector& a, const Vector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

math::Matrix4 zero_() {
    math::Matrix4 m;
    // Clearing the diagonal is enough because a new Matrix4 is the identity.
    m(0, 0) = m(1, 1) = m(2, 2) = m(3, 3) = 0;
    return m;
}

constexpr float k_epsilon = 1.1920929e-7f;

} // namespace

math::Matrix4 look_at(const Vector& eye, const Vector& target, const Vector& up) {
    Vector z = normalize_(target - eye);
    Vector upward = up;
    // A parallel up vector would make the cross product zero and x NaN. Comparing with 1 presumes
    // a unit up; (0, 1, 0) seen along y is replaced by (1, 0, 0).
    if (std::fabs(std::fabs(up.dot(z)) - 1) < k_epsilon) {
        if (up.x != 0 || up.y != 0)
            upward = normalize_({up.y, -up.x, 0});
        else if (up.z == 0)
            upward = {};
        else
            upward = normalize_({0, up.z, -up.y});
    }
    Vector x = normalize_(cross_(upward, z));
    Vector y = normalize_(cross_(z, x));
    math::Matrix4 m;
    const Vector axes[3] = {x, y, z};
    for (int column = 0; column < 3; ++column) {
        m(0, column) = axes[column].x;
        m(1, column) = axes[column].y;
        m(2, column) = axes[column].z;
        m(3, column) = -axes[column].dot(eye);
    }
    return m;
}

math::Matrix4 perspective(float near, float far, float fov, float aspect) {
    float f = 1 / std::tan(fov / 2);
    math::Matrix4 m = zero_();
    m(0, 0) = f;
    m(1, 1) = f * aspect;
    m(2, 2) = far / (far - near);
    m(2, 3) = 1;
    // With near 1 and far 101, z 1 gives 1.01 - 1.01 = 0, and z 101 gives 101, which the divide by
    // w = z makes 1.
    m(3, 2) = -near * far / (far - near);
    return m;
}

math::Matrix4 orthographic(float near, float far, float width, float height) {
    math::Matrix4 m = zero_();
    m(0, 0) = 2 / width;
    m(1, 1) = 2 / height;
    m(2, 2) = 1 / (far - near);
    m(3, 2) = -near / (far - near);
    m(3, 3) = 1;
    return m;
}

math::Matrix4 viewport_matrix(float x, float y, float width, float height, float min_z,
                              float max_z) {
    math::Matrix4 m;
    m(0, 0) = width / 2;
    m(1, 1) = height / 2;
    m(2, 2) = max_z - min_z;
    m(3, 0) = x + width / 2;
    m(3, 1) = y + height / 2;
    m(3, 2) = min_z;
    m(3, 3) = 1;
    return m;
}

} // namespace zorva::lumo::a3d

// A point or direction in homogeneous coordinates (x, y, z, w): the camera and the picking code
// of the 3D animations carry points through their matrices in this form.
#pragma once

#include "zorva/math/Matrix4.h"
#include "zorva/math/Vector3.h"

namespace zorva::math {

struct Vector4 {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;

    Vector4() = default;
    Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    bool operator==(const Vector4&) const = default;

    void set(float x_, float y_, float z_, float w_) {
        x = x_;
        y = y_;
        z = z_;
        w = w_;
    }
    // v becomes v x M.
    void transform(const Matrix4& matrix) {
        float result[4];
        for (int column = 0; column < 4; ++column)
            result[column] = x * matrix(0, column) + y * matrix(1, column) + z * matrix(2, column) +
                             w * matrix(3, column);
        set(result[0], result[1], result[2], result[3]);
    }
    // diag(x, y, z, w).
    Matrix4 scaling() const {
        Matrix4 matrix;
        matrix(0, 0) = x;
        matrix(1, 1) = y;
        matrix(2, 2) = z;
        matrix(3, 3) = w;
        return matrix;
    }
};

// The point (x, y, z, 1).
inline Vector4 point(const Vector3<float>& v) {
    return {v.x, v.y, v.z, 1.0f};
}

} // namespace zorva::math

// A 4x4 float matrix in the row-vector convention: a point p becomes p x M, so the translation
// sits in the last row and a chain of post-multiplications applies its steps in the order they
// were made. The screen capture, the animation spot and the 3D animations build their transforms
// with it.
#pragma once

#include "zorva/math/Vector3.h"

namespace zorva::math {

class Matrix4 {
public:
    // The identity.
    Matrix4();

    void set_identity();
    Matrix4 operator*(const Matrix4& other) const;
    bool operator==(const Matrix4&) const = default;

    // Each post-multiplies this matrix: M becomes M x T.
    void translate(float x, float y, float z);
    void scale(float sx, float sy, float sz);
    // Right-handed about the axis (normalised here); the angle in radians.
    void rotate(const Vector3<float>& axis, float angle);

    float& operator()(int row, int column) { return m_elements[row][column]; }
    float operator()(int row, int column) const { return m_elements[row][column]; }

private:
    float m_elements[4][4];
};

// The point (x, y, z, 1) times the matrix, giving x, y, z.
Vector3<float> transform_point(const Vector3<float>& point, const Matrix4& matrix);

} // namespace zorva::math

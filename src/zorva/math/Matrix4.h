// A 4x4 float matrix in the row-vector convention: a point p becomes p x M, so the translation
// sits in the last row and a chain of post-multiplications applies its steps in the order they
// were made. The screen capture, the animation spot and the 3D animations build their transforms
// with it.
#pragma once

#include "zorva/math/Vector3.h"

namespace zorva::math {

class Matrix3;

class Matrix4 {
public:
    // The identity.
    Matrix4();

    void set_identity();
    Matrix4 operator*(const Matrix4& other) const;
    bool operator==(const Matrix4&) const = default;

    // Each post-multiplies this matrix: M becomes M x T.
    void multiply(const Matrix4& other);
    void translate(float x, float y, float z);
    void translate(const Vector3<float>& offset) { translate(offset.x, offset.y, offset.z); }
    void scale(float sx, float sy, float sz);
    void scale(const Vector3<float>& factors) { scale(factors.x, factors.y, factors.z); }
    // Integer factors; the animations flip axes with (-1, 1, -1) and (1, -1, -1).
    void scale_axes(int a, int b, int c);
    // Right-handed about the axis (normalised here; a zero-length one turns nothing); the angle
    // in radians.
    void rotate(const Vector3<float>& axis, float angle);
    // The 3x3 rotation placed in the upper-left block of the identity.
    void rotate(const float (&block)[3][3]);

    // Crout's LU decomposition with partial pivoting and implicit row scaling, a zero pivot
    // taken as 1e-20: a singular matrix gives large values, kept within the float range.
    Matrix4 inverse() const;

    // One element set, the matrix returned, for building a matrix in a chain.
    Matrix4& set(int row, int column, float value) {
        m_elements[row][column] = value;
        return *this;
    }
    // The first three elements of every row become that row's first three times the rotation
    // (M x R with R in the upper-left block); the fourth column stays.
    void multiply_rotation(const Matrix3& rotation);
    // Element (r, c) times the c-th factor in every row: (m, m, 1, 1) scales a transform, a
    // colour's four channels tint four vertex colours held as rows.
    void scale_rows(float x, float y, float z, float w);
    // Elements 12, 13 and 14.
    Vector3<float> translation() const {
        return {m_elements[3][0], m_elements[3][1], m_elements[3][2]};
    }
    // The lengths of the first three elements of rows 0, 1 and 2; the second negative when the
    // upper-left 3x3 block mirrors (a negative determinant).
    Vector3<float> axis_lengths() const;

    float& operator()(int row, int column) { return m_elements[row][column]; }
    float operator()(int row, int column) const { return m_elements[row][column]; }
    // The sixteen elements row by row, as the renderer's matrix setters take them.
    const float* data() const { return &m_elements[0][0]; }

private:
    float m_elements[4][4];
};

// The point (x, y, z, 1) times the matrix, giving x, y, z.
Vector3<float> transform_point(const Vector3<float>& point, const Matrix4& matrix);
// The same without the translation row: a direction turned and scaled.
Vector3<float> rotate_vector(const Vector3<float>& vector, const Matrix4& matrix);
// Only the translation row added.
inline Vector3<float> translate_point(const Vector3<float>& point, const Matrix4& matrix) {
    return point + matrix.translation();
}

// T(offset) x matrix: rows 0 to 2 unchanged, row 3 gains offset.x x row 0 + offset.y x row 1 +
// offset.z x row 2.
Matrix4 pre_translate(const Vector3<float>& offset, const Matrix4& matrix);

} // namespace zorva::math

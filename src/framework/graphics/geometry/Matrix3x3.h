// The 2-D homogeneous transform of the drawing code: points are column vectors, and each new
// operation is applied after those already in the matrix.
#pragma once

#include <array>

namespace Lumo {

class Matrix3x3 {
public:
    Matrix3x3() { set_identity(); }
    explicit Matrix3x3(bool load_identity) {
        if (load_identity)
            set_identity();
    }

    void set_identity();
    // this × other, each running sum rounded to single precision after every term.
    Matrix3x3 multiply(const Matrix3x3& other) const;
    // (m00·x + m01·y + m02, m10·x + m11·y + m12); the third row is not used.
    std::array<float, 2> transform_point(const std::array<float, 2>& point) const;
    std::array<float, 3> transform_vector(const std::array<float, 3>& vector) const;
    void translate(float x, float y);
    // Radians; with y pointing down the screen a positive angle turns counter-clockwise.
    void rotate(float angle);
    void scale(float x, float y);

    float& operator()(int row, int column) { return m_values[row][column]; }
    float operator()(int row, int column) const { return m_values[row][column]; }

    float m_values[3][3]; // row by row: m00 m01 m02 / m10 m11 m12 / m20 m21 m22
};

} // namespace Lumo

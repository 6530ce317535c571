/*
 * Builds and applies 2-D transforms by 3×3 multiplication. The translate, rotate and scale methods
 * each fill a small matrix and put its product with the current one back into *this, so call order
 * matters: translate(10, 0) then scale(2, 2) sends the origin to x = 20, the reverse order to x =
 * 10.
 */
#include "framework/graphics/geometry/Matrix3x3.h"

#include <cmath>

namespace Lumo {

void Matrix3x3::set_identity() {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m_values[i][j] = i == j ? 1.0f : 0.0f;
}

Matrix3x3 Matrix3x3::multiply(const Matrix3x3& other) const {
    // Starts unset, since the loops write all nine cells; being separate from both operands, it
    // lets callers assign the product to *this.
    Matrix3x3 result(false);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k) {
                const float term = m_values[i][k] * other.m_values[k][j];
                sum = static_cast<float>(sum + term);
            }
            result.m_values[i][j] = sum;
        }
    return result;
}

std::array<float, 2> Matrix3x3::transform_point(const std::array<float, 2>& point) const {
    const float x = static_cast<float>(m_values[0][0] * point[0] + m_values[0][1] * point[1]);
    const float y = static_cast<float>(m_values[1][0] * point[0] + m_values[1][1] * point[1]);
    // The offset joins after the linear part is rounded to float, so regrouping these sums can
    // change the last bits.
    return {static_cast<float>(x + m_values[0][2]), static_cast<float>(y + m_values[1][2])};
}

// The third component weights the translation column: 1 applies the offset, 0 leaves it out. There
// is no division by the third result.
std::array<float, 3> Matrix3x3::transform_vector(const std::array<float, 3>& vector) const {
    std::array<float, 3> result{};
    for (int i = 0; i < 3; ++i) {
        float sum = 0.0f;
        for (int k = 0; k < 3; ++k)
            sum = static_cast<float>(sum + m_values[i][k] * vector[k]);
        result[i] = sum;
    }
    return result;
}

void Matrix3x3::translate(float x, float y) {
    Matrix3x3 t;
    t.m_values[0][2] = x;
    t.m_values[1][2] = y;
    *this = t.multiply(*this);
}

void Matrix3x3::rotate(float angle) {
    const double a = angle;
    const float c = static_cast<float>(std::cos(a));
    const float s = static_cast<float>(std::sin(a));
    // Left unset, so every cell must be assigned below. A quarter turn takes (1, 0) to about (0,
    // -1).
    Matrix3x3 r(false);
    r.m_values[0][0] = c;
    r.m_values[0][1] = s;
    r.m_values[0][2] = 0.0f;
    r.m_values[1][0] = -s;
    r.m_values[1][1] = c;
    r.m_values[1][2] = 0.0f;
    r.m_values[2][0] = 0.0f;
    r.m_values[2][1] = 0.0f;
    r.m_values[2][2] = 1.0f;
    *this = r.multiply(*this);
}

void Matrix3x3::scale(float x, float y) {
    Matrix3x3 s;
    s.m_values[0][0] = x;
    s.m_values[1][1] = y;
    *this = s.multiply(*this);
}

} // namespace Lumo

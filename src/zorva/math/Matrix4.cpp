#include "zorva/math/Matrix4.h"

#include <cmath>

namespace zorva::math {

Matrix4::Matrix4() {
    set_identity();
}

void Matrix4::set_identity() {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            m_elements[row][column] = row == column ? 1.0f : 0.0f;
}

Matrix4 Matrix4::operator*(const Matrix4& other) const {
    Matrix4 product;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += m_elements[row][k] * other.m_elements[k][column];
            product.m_elements[row][column] = sum;
        }
    return product;
}

void Matrix4::translate(float x, float y, float z) {
    Matrix4 step;
    step(3, 0) = x;
    step(3, 1) = y;
    step(3, 2) = z;
    *this = *this * step;
}

void Matrix4::scale(float sx, float sy, float sz) {
    Matrix4 step;
    step(0, 0) = sx;
    step(1, 1) = sy;
    step(2, 2) = sz;
    *this = *this * step;
}

void Matrix4::rotate(const Vector3<float>& axis, float angle) {
    Vector3<float> a = axis.normalized();
    float c = std::cos(angle);
    float s = std::sin(angle);
    float t = 1.0f - c;
    // The transpose of the column-vector rotation, so that p x M turns p the same way.
    Matrix4 step;
    step(0, 0) = t * a.x * a.x + c;
    step(0, 1) = t * a.x * a.y + s * a.z;
    step(0, 2) = t * a.x * a.z - s * a.y;
    step(1, 0) = t * a.x * a.y - s * a.z;
    step(1, 1) = t * a.y * a.y + c;
    step(1, 2) = t * a.y * a.z + s * a.x;
    step(2, 0) = t * a.x * a.z + s * a.y;
    step(2, 1) = t * a.y * a.z - s * a.x;
    step(2, 2) = t * a.z * a.z + c;
    *this = *this * step;
}

Vector3<float> transform_point(const Vector3<float>& point, const Matrix4& matrix) {
    return {point.x * matrix(0, 0) + point.y * matrix(1, 0) + point.z * matrix(2, 0) + matrix(3, 0),
            point.x * matrix(0, 1) + point.y * matrix(1, 1) + point.z * matrix(2, 1) + matrix(3, 1),
            point.x * matrix(0, 2) + point.y * matrix(1, 2) + point.z * matrix(2, 2) +
                matrix(3, 2)};
}

} // namespace zorva::math

/*
 * Builds the identity and axis-angle rotations, the latter by Rodrigues' formula.
 */
#include "zorva/math/Matrix3.h"

#include <cmath>

namespace zorva::math {

Matrix3::Matrix3() {
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            m_elements[row][column] = row == column ? 1.0f : 0.0f;
}

Matrix3::Matrix3(const Vector3<float>& axis, float angle) : Matrix3() {
    // The identity set by the delegated constructor stays.
    if (axis.length() == 0.0f)
        return;
    const Vector3<float> a = axis.normalized();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    // The transpose of the column-vector rotation, so that p x M turns p the same way.
    m_elements[0][0] = c + t * a.x * a.x;
    // Mirrored elements share the t term and differ in the sign of the s term. A quarter turn
    // about z gives 1 here and -1 at (1, 0), so (1, 0, 0) becomes (0, 1, 0).
    m_elements[0][1] = t * a.x * a.y + s * a.z;
    m_elements[0][2] = t * a.x * a.z - s * a.y;
    m_elements[1][0] = t * a.x * a.y - s * a.z;
    m_elements[1][1] = c + t * a.y * a.y;
    m_elements[1][2] = t * a.y * a.z + s * a.x;
    m_elements[2][0] = t * a.x * a.z + s * a.y;
    m_elements[2][1] = t * a.y * a.z - s * a.x;
    m_elements[2][2] = c + t * a.z * a.z;
}

} // namespace zorva::math

// A 3x3 float rotation, row-major, in the row-vector convention of Matrix4: the 3D animations
// and the item drawers turn transforms about an axis with it (Matrix4::multiply_rotation).
#pragma once

#include "zorva/math/Vector3.h"

namespace zorva::math {

class Matrix3 {
public:
    // The identity.
    Matrix3();
    // The turn about the axis (normalised here) by the angle in radians, right-handed. A
    // zero-length axis has no direction to turn about: the identity.
    Matrix3(const Vector3<float>& axis, float angle);

    bool operator==(const Matrix3&) const = default;

    float& operator()(int row, int column) { return m_elements[row][column]; }
    float operator()(int row, int column) const { return m_elements[row][column]; }

private:
    float m_elements[3][3];
};

// a x b.
inline Vector3<float> cross(const Vector3<float>& a, const Vector3<float>& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

} // namespace zorva::math

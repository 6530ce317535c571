/*
 * Records translations, rotations and scales as separate numbers and turns them into matrix values
 * on demand. Simple operations only update fields and mark the matrix dirty; once complex, each
 * operation goes straight to the base matrix.
 */
#include "framework/graphics/geometry/DrawTransform.h"

namespace Lumo {

void DrawTransform::translate(float x, float y) {
    if (m_complex) {
        Matrix3x3::translate(x, y);
        return;
    }
    m_dirty = true;
    if (m_rotated || m_scaled) {
        m_post_x += x;
        m_post_y += y;
    } else {
        m_pre_x += x;
        m_pre_y += y;
    }
}

void DrawTransform::rotate(float angle) {
    if (m_complex) {
        Matrix3x3::rotate(angle);
        return;
    }
    if (m_scaled) {
        make_complex();
        Matrix3x3::rotate(angle);
        return;
    }
    // A post-translation already recorded stays where it is and is not rotated.
    m_dirty = true;
    m_rotated = true;
    m_angle += angle;
}

void DrawTransform::scale(float x, float y) {
    if (m_complex) {
        Matrix3x3::scale(x, y);
        return;
    }
    // A horizontal flip to exactly -1 can stay simple: x = -1 at scale 1 qualifies, while x = -2
    // makes the transform complex.
    const bool single_mirror = x * m_scale_x == -1.0f;
    if (!m_rotated && m_pre_x == 0 && m_pre_y == 0 && (x >= 0 || single_mirror) && y >= 0) {
        m_dirty = true;
        m_scaled = true;
        m_scale_x *= x;
        m_scale_y *= y;
        return;
    }
    make_complex();
    Matrix3x3::scale(x, y);
}

const Matrix3x3& DrawTransform::get_matrix() {
    build_matrix_();
    return *this;
}

void DrawTransform::make_complex() {
    if (m_complex)
        return;
    m_complex = true;
    // The recorded fields must reach the matrix before the caller applies its next operation to
    // it. Complex operations never set m_dirty, so no later build overwrites their result.
    build_matrix_();
}

void DrawTransform::build_matrix_() {
    if (!m_dirty)
        return;
    m_dirty = false;
    set_identity();
    m_values[0][2] = m_pre_x;
    m_values[1][2] = m_pre_y;
    if (m_scaled) {
        m_values[0][0] = m_scale_x;
        m_values[1][1] = m_scale_y;
    } else if (m_rotated) {
        Matrix3x3::rotate(m_angle);
    }
    if (m_post_x != 0 || m_post_y != 0)
        Matrix3x3::translate(m_post_x, m_post_y);
}

} // namespace Lumo

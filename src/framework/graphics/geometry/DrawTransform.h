// A 3x3 transform built lazily: while only translations, one rotation or one scale are applied it
// keeps them as a few numbers, so the drawing context can use a plain, rotated or stretched blit;
// the first operation that does not fit turns it into a plain matrix for good.
#pragma once

#include "framework/graphics/geometry/Matrix3x3.h"

namespace Lumo {

class DrawTransform : public Matrix3x3 {
public:
    DrawTransform() : Matrix3x3(false) {}

    void translate(float x, float y);
    void rotate(float angle);
    void scale(float x, float y);
    // The matrix, built first when something changed since the last build.
    const Matrix3x3& get_matrix();
    void make_complex();

    bool m_dirty = true;    // the matrix must be rebuilt from the fields below
    bool m_complex = false; // the matrix is authoritative; the fields below are no longer used
    bool m_rotated = false; // never together with m_scaled
    bool m_scaled = false;  // while set, the pre-translation is 0
    float m_pre_x = 0;      // applied before the rotation or scale
    float m_pre_y = 0;
    float m_post_x = 0; // applied after the rotation or scale
    float m_post_y = 0;
    float m_scale_x = 1.0f;
    float m_scale_y = 1.0f;
    float m_angle = 0; // radians

private:
    void build_matrix_();
};

} // namespace Lumo

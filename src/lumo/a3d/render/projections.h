// The left-handed, row-vector matrices of the 3D animations: a camera's view and projection, and
// the orthographic and viewport matrices that draw an animation without a camera.
#pragma once

#include "zorva/math/Matrix4.h"
#include "zorva/math/Vector3.h"

namespace zorva::lumo::a3d {

// The view from the eye towards the target; an up vector along the view direction is replaced
// by one perpendicular to it.
math::Matrix4 look_at(const math::Vector3<float>& eye, const math::Vector3<float>& target,
                      const math::Vector3<float>& up);
// The field of view is horizontal; the vertical scale grows with the aspect.
math::Matrix4 perspective(float near, float far, float fov, float aspect);
math::Matrix4 orthographic(float near, float far, float width, float height);
// Clip space to the rectangle; the y axis is not flipped.
math::Matrix4 viewport_matrix(float x, float y, float width, float height, float min_z,
                              float max_z);

} // namespace zorva::lumo::a3d

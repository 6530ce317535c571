/*
 * Stores a camera in a stream and turns its placement at a given time into view, projection and
 * full matrices. The matrices are not stored, so after read they keep their former values until
 * update runs. write and read handle the same fields in the same order and must change together.
 */
#include "lumo/a3d/Camera.h"

#include "lumo/a3d/render/projections.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/log/LogChannel.h"

#include <cmath>
#include <cstdint>

namespace zorva::lumo::a3d {

namespace {

// A single infinite or NaN element is enough to reject the matrix.
bool finite_(const math::Matrix4& m) {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (!std::isfinite(m(row, column)))
                return false;
    return true;
}

} // namespace

void Camera::write(io::OStream& stream) const {
    stream << std::uint8_t{0};
    ControlledObj::write(stream);
    m_placement.write(stream);
    stream << m_viewport.left << m_viewport.top << m_viewport.right << m_viewport.bottom;
    stream << m_fov << m_second_fov << m_near << m_far;
}

void Camera::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version;
    ControlledObj::read(stream);
    m_placement.read(stream);
    stream >> m_viewport.left >> m_viewport.top >> m_viewport.right >> m_viewport.bottom;
    stream >> m_fov >> m_second_fov >> m_near >> m_far;
}

// A degenerate camera (a zero-height viewport, near equal to far, a zero field of view, the eye
// on the target) would hand infinities and NaNs to the drawing's float-to-integer conversions.
void Camera::update(float time) {
    // Own controllers run first because one may drive the field of view that the projection below
    // uses.
    ControlledObj::update(time);
    math::Matrix4 placement = m_placement.transformation_at(time);
    // The camera looks along its local negative y axis with z up. Subtracting the eye removes the
    // translation from up: a placement that only moves by (5, 0, 0) gives eye (5, 0, 0), target
    // (5, -1, 0) and up (0, 0, 1).
    math::Vector3<float> eye = math::transform_point({0, 0, 0}, placement);
    math::Vector3<float> target = math::transform_point({0, -1, 0}, placement);
    math::Vector3<float> up = math::transform_point({0, 0, 1}, placement) - eye;
    math::Matrix4 view = look_at(eye, target, up);
    float width = m_viewport.right - m_viewport.left;
    float height = m_viewport.bottom - m_viewport.top;
    math::Matrix4 projection = perspective(m_near, m_far, m_fov, width / height);
    math::Matrix4 full =
        view * projection * viewport_matrix(m_viewport.left, m_viewport.top, width, height, 0, 1);
    // An infinity or NaN in a factor carries into the product, so testing the product covers all
    // three. Members are assigned only after the test, which keeps them from the same update.
    if (!finite_(full)) {
        ZORVA_EXPECT_MSG(false, "camera matrices not finite; the previous ones stay");
        return;
    }
    m_view_matrix = view;
    m_projection_matrix = projection;
    m_full_matrix = full;
}

} // namespace zorva::lumo::a3d

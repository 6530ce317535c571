// A camera of an a3d animation: a keyed placement, a field of view, near and far distances and a
// viewport, with the view, projection and full matrices that its update keeps. The animation's
// camera track selects the camera its meshes are projected through; a method-linear controller
// in its own list may drive its field of view.
#pragma once

#include "lumo/a3d/g/ControlledObj.h"
#include "lumo/a3d/g/TransformationController.h"
#include "zorva/factory/StreamName.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Matrix4.h"

namespace zorva::lumo::a3d {

class Camera : public g::ControlledObj {
public:
    Camera() = default;
    Camera(const Camera&) = default;

    // The version byte (0, ignored when read), the controller list, the placement, the
    // viewport, the two fields of view, near and far.
    void write(io::OStream& stream) const override;
    void read(io::IStream& stream) override;
    // The own controllers at the animation time, then the matrices from the placement sampled
    // at that same time, without its local time or enabled test. Matrices with an element that
    // is not finite are refused: the previous ones stay.
    void update(float time) override;

    // The field of view and 0.67 times it as the second one.
    void set_fov(float fov) {
        m_fov = fov;
        m_second_fov = 0.67f * fov;
    }
    float fov() const { return m_fov; }
    float second_fov() const { return m_second_fov; }

    g::TransformationController& placement() { return m_placement; }
    const g::TransformationController& placement() const { return m_placement; }
    const math::Matrix4& full_matrix() const { return m_full_matrix; }
    const math::Matrix4& view_matrix() const { return m_view_matrix; }
    const math::Matrix4& projection_matrix() const { return m_projection_matrix; }
    const math::Box2<float>& viewport() const { return m_viewport; }
    void set_viewport(const math::Box2<float>& viewport) { m_viewport = viewport; }
    float near() const { return m_near; }
    float far() const { return m_far; }
    void set_distances(float near, float far) {
        m_near = near;
        m_far = far;
    }

private:
    g::TransformationController m_placement; // keyed position and orientation
    math::Matrix4 m_full_matrix;             // view x projection x viewport, for screen-space tests
    math::Matrix4 m_view_matrix;             // world to camera
    math::Matrix4 m_projection_matrix;       // camera to clip space
    math::Box2<float> m_viewport;            // left, top, right, bottom on the screen
    float m_fov = 0;                         // horizontal, radians
    float m_second_fov = 0;                  // stored and copied, used by no computation
    float m_near = 0;                        // clipping distances
    float m_far = 0;
};

} // namespace zorva::lumo::a3d

ZORVA_STREAM_NAME(zorva::lumo::a3d::Camera, "class zorva::lumo::a3d::Camera");

// A camera of an a3d animation; here its field of view, driven by a method-linear controller.
// Its placement, projection and own record follow with the animation's camera support.
#pragma once

#include "zorva/factory/StreamName.h"
#include "zorva/lumo/a3d/g/ControlledObj.h"

namespace zorva::lumo::a3d {

class Camera : public g::ControlledObj {
public:
    Camera() = default;
    Camera(const Camera&) = default;

    // The field of view and 0.67 times it as the second one.
    void set_fov(float fov) {
        m_fov = fov;
        m_second_fov = 0.67f * fov;
    }
    float fov() const { return m_fov; }
    float second_fov() const { return m_second_fov; }

private:
    float m_fov = 0;        // horizontal, radians
    float m_second_fov = 0; // stored and copied, used by no computation
};

} // namespace zorva::lumo::a3d

ZORVA_STREAM_NAME(zorva::lumo::a3d::Camera, "class zorva::lumo::a3d::Camera");

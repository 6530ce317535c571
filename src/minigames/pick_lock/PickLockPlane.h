// The keyhole plane of the lock picking: the lock's face as a tilted plane through the keyhole,
// the light that casts the key's shadow on it and the eye that sees it, all in screen space (x to
// the right, y downwards, z out of the screen towards the viewer, the screen being z = 0, in
// pixels). The settings keep it, so the host's developer panel can tilt it while the game runs.
#pragma once

#include "zorva/math/Point2.h"
#include "zorva/math/Vector3.h"

#include <optional>
#include <string>

namespace Lumo {
class Graphics;
}
namespace zorva::lumo {
class XmlAttributesReader;
}

namespace zorva::pick_lock {

class PickLockPlane {
public:
    using Vector3f = math::Vector3<float>;

    // "/plane/@normal", "/light_source/@axis" and "/eye/@dist_to_screen" under the prefix, all
    // required; a missing or zero vector is reported and takes its default, a normal of
    // (0, 0, 1) and a light along (0, 0, -1).
    void load(const lumo::XmlAttributesReader& values, const std::string& prefix);

    // The plane's point at the keyhole: (x, y, 0).
    void set_origin(const math::Point2<float>& point);
    const Vector3f& origin() const { return m_origin; }
    const Vector3f& plane_normal() const { return m_plane_normal; }
    // Stored normalised; a zero vector keeps the normal there is.
    void set_plane_normal(const Vector3f& normal);
    const Vector3f& light_source_axis() const { return m_light_source_axis; }
    float eye_dist_to_screen() const { return m_eye_dist_to_screen; }

    // The plane's unit vector that shows upwards on the screen; (0, -1, 0) for a plane seen
    // edge-on.
    Vector3f up_axis() const;
    // up_axis × plane_normal.
    Vector3f right_axis() const;
    // A point of the plane in its own coordinates along right_axis and up_axis.
    Vector3f to_space(const math::Point2<float>& point) const;
    // The screen's centre at the eye's distance in front of it.
    Vector3f eye_position() const;
    // Where the eye's line through the point meets the screen; none for a point at the eye's
    // depth.
    std::optional<math::Point2<float>> project_to_screen(const Vector3f& point) const;
    // Where the light's line through the screen point meets the plane, as the eye sees it; none
    // for a light parallel to the plane.
    std::optional<math::Point2<float>> shadow_point(const math::Point2<float>& point) const;

    // The plane's square of 200 pixels and its three axes.
    void draw_debug(Lumo::Graphics& graphics) const;

private:
    Vector3f m_plane_normal{0, 0, 1};
    Vector3f m_light_source_axis{0, 0, -1};
    float m_eye_dist_to_screen = 0;
    Vector3f m_origin;
};

// A line with two head strokes 10 pixels back and 3 to either side, drawn only when longer than
// one pixel; the keyhole plane's and the key's developer drawings share it.
void draw_debug_arrow(Lumo::Graphics& graphics, const math::Point2<float>& from,
                      const math::Point2<float>& to);

} // namespace zorva::pick_lock

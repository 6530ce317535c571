/*
 * Does the geometry of a tilted plane seen by an eye in front of the screen: where a line meets
 * the plane, where a space point shows on the screen, and where the light throws a screen point.
 * The axes, the plane equation and the eye are worked out anew at each call from the stored
 * normal, origin and eye distance, so a changed normal takes effect at once. load() leaves the
 * origin alone, so set_origin() has to be called as well.
 */
#include "minigames/pick_lock/PickLockPlane.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "lib/converters/key_values.h"
#include "lib/converters/vector_strings.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/Matrix3.h"

#include <array>
#include <cmath>

namespace zorva::pick_lock {

namespace {

lumo::ConfigValueReadOnly<int> g_pick_lock_plane_screen_lx("screen/@lx", 1024);
lumo::ConfigValueReadOnly<int> g_pick_lock_plane_screen_ly("screen/@ly", 768);

using Vector3f = math::Vector3<float>;

// Below this a line counts as parallel to a plane: the meeting would divide by next to nothing.
constexpr float k_parallel_limit = 1e-6f;

// n · X + d = 0 for the points X of the plane.
struct Plane {
    Vector3f n;
    float d = 0;
};

// The normal may have any length but zero, since both terms are divided by it. The normal (0, 0,
// 2) through (5, 5, 3) gives n = (0, 0, 1) and d = -6 / 2 = -3.
Plane plane_through_(const Vector3f& point, const Vector3f& normal) {
    const float size = normal.length();
    return {normal * (1 / size), -normal.dot(point) / size};
}

// Where the line through the point along the direction meets the plane; none, reported, when it
// runs parallel to it.
std::optional<Vector3f> meet_(const Plane& plane, const Vector3f& point,
                              const Vector3f& direction) {
    const float along = plane.n.dot(direction);
    if (std::fabs(along) < k_parallel_limit) {
        ZORVA_EXPECT_MSG(false, "ok");
        return std::nullopt;
    }
    // The point's signed distance from the plane, over the distance gained per step of the
    // direction. The direction need not be a unit vector, and the meeting may lie on either side
    // of the point.
    return point - direction * ((plane.d + plane.n.dot(point)) / along);
}

// The vector of the key, normalised; the default when missing or zero.
Vector3f unit_vector_(const lumo::XmlAttributesReader& values, const std::string& key,
                      const Vector3f& fallback) {
    if (!game::lib::key_exists(values, key, true))
        return fallback;
    const Vector3f read = game::lib::vector3f_from_string(values.value_or_empty(key)).normalized();
    if (read == Vector3f()) {
        log_error.message("EXPECT: ") << "a zero vector for: " << key << std::endl;
        return fallback;
    }
    return read;
}

math::Point2<float> flat_(const Vector3f& point) {
    return {point.x, point.y};
}

} // namespace

void PickLockPlane::load(const lumo::XmlAttributesReader& values, const std::string& prefix) {
    m_plane_normal = unit_vector_(values, prefix + "/plane/@normal", {0, 0, 1});
    m_light_source_axis = unit_vector_(values, prefix + "/light_source/@axis", {0, 0, -1});
    const std::string eye = prefix + "/eye/@dist_to_screen";
    m_eye_dist_to_screen =
        game::lib::key_exists(values, eye, true) ? game::lib::float_by_key_string(values, eye) : 0;
}

void PickLockPlane::set_origin(const math::Point2<float>& point) {
    m_origin = {point.x, point.y, 0};
}

void PickLockPlane::set_plane_normal(const Vector3f& normal) {
    if (const Vector3f unit = normal.normalized(); unit != Vector3f())
        m_plane_normal = unit;
}

// Slides the point one pixel above the origin along z onto the plane, so the way there from the
// origin lies in the plane. With the origin at zero and the normal (0, 0.6, 0.8), (0, -1, 0) lands
// at (0, -1, 0.75) and normalises to (0, -0.8, 0.6).
Vector3f PickLockPlane::up_axis() const {
    const std::optional<Vector3f> above =
        meet_(plane_through_(m_origin, m_plane_normal), m_origin - Vector3f(0, 1, 0), {0, 0, 1});
    return above ? (*above - m_origin).normalized() : Vector3f(0, -1, 0);
}

// Both factors are unit vectors at right angles, so the product needs no normalising.
Vector3f PickLockPlane::right_axis() const {
    return math::cross(up_axis(), m_plane_normal);
}

Vector3f PickLockPlane::to_space(const math::Point2<float>& point) const {
    return m_origin + right_axis() * point.x + up_axis() * point.y;
}

Vector3f PickLockPlane::eye_position() const {
    return {static_cast<float>(g_pick_lock_plane_screen_lx.value()) / 2,
            static_cast<float>(g_pick_lock_plane_screen_ly.value()) / 2, m_eye_dist_to_screen};
}

// With the eye at (512, 384, 1000), the point (612, 384, 500) lies half way to the screen and
// lands at x = 512 + 100 * 2 = 712. A point on the screen projects to itself as long as the eye is
// off the screen.
std::optional<math::Point2<float>> PickLockPlane::project_to_screen(const Vector3f& point) const {
    const Vector3f eye = eye_position();
    const std::optional<Vector3f> met = meet_({{0, 0, 1}, 0}, eye, point - eye);
    if (!met)
        return std::nullopt;
    ZORVA_EXPECT_MSG(std::fabs(met->z) < 0.001f, "abs(res_3d.z()) < 0.001f");
    return flat_(*met);
}

// Takes the screen point at z = 0 and moves it along the light, forwards or backwards, onto the
// plane, then projects that place for the eye. Point and shadow coincide where the plane crosses
// the screen.
std::optional<math::Point2<float>>
PickLockPlane::shadow_point(const math::Point2<float>& point) const {
    const std::optional<Vector3f> met =
        meet_(plane_through_(m_origin, m_plane_normal), {point.x, point.y, 0}, m_light_source_axis);
    if (!met)
        return std::nullopt;
    return project_to_screen(*met);
}

void PickLockPlane::draw_debug(Lumo::Graphics& graphics) const {
    constexpr float k_half = 100;
    const std::array<math::Point2<float>, 4> corners = {
        {{-k_half, -k_half}, {-k_half, k_half}, {k_half, k_half}, {k_half, -k_half}}};
    std::array<std::optional<math::Point2<float>>, 4> shown;
    for (std::size_t n = 0; n < corners.size(); ++n)
        shown[n] = project_to_screen(to_space(corners[n]));
    // The corners go round the square, and the modulo joins the last to the first. A side with an
    // end that has no projection is left out.
    for (std::size_t n = 0; n < shown.size(); ++n) {
        const auto& a = shown[n];
        const auto& b = shown[(n + 1) % shown.size()];
        if (a && b)
            graphics.draw_line(static_cast<std::int32_t>(a->x), static_cast<std::int32_t>(a->y),
                               static_cast<std::int32_t>(b->x), static_cast<std::int32_t>(b->y));
    }
    const std::optional<math::Point2<float>> from = project_to_screen(m_origin);
    if (!from)
        return;
    const Lumo::Color saved = graphics.get_color();
    const auto axis = [&](const Vector3f& direction, const Lumo::Color& colour) {
        if (const auto to = project_to_screen(m_origin + direction * k_half)) {
            graphics.set_color(colour);
            draw_debug_arrow(graphics, *from, *to);
        }
    };
    axis(right_axis(), Lumo::Color(255, 0, 0));
    axis(up_axis(), Lumo::Color(0, 255, 0));
    axis(m_plane_normal, Lumo::Color(0, 0, 255));
    graphics.set_color(saved);
}

void draw_debug_arrow(Lumo::Graphics& graphics, const math::Point2<float>& from,
                      const math::Point2<float>& to) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float squared = dx * dx + dy * dy;
    // Also keeps the divisions below from a zero length.
    if (squared <= 1)
        return;
    const float size = std::sqrt(squared);
    const float ux = dx / size, uy = dy / size;
    const auto line = [&](float x1, float y1, float x2, float y2) {
        graphics.draw_line(static_cast<std::int32_t>(x1), static_cast<std::int32_t>(y1),
                           static_cast<std::int32_t>(x2), static_cast<std::int32_t>(y2));
    };
    line(from.x, from.y, to.x, to.y);
    // For an arrow from (0, 0) to (20, 0) the foot of the head is (10, 0) and the strokes end at
    // (10, 3) and (10, -3).
    const float back_x = to.x - ux * 10, back_y = to.y - uy * 10;
    line(to.x, to.y, back_x - uy * 3, back_y + ux * 3);
    line(to.x, to.y, back_x + uy * 3, back_y - ux * 3);
}

} // namespace zorva::pick_lock

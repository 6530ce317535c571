#include "gui/effects/RandomFlight.h"

#include "logic/objdata/curves/CubicInterpolator.h"
#include "platform/crt/stdlib.h"

#include <algorithm>
#include <cmath>

namespace zorva::game::gui {

namespace {

using Vector2F = math::Vector2<float>;

constexpr float k_flight_rand_max = 32767.0f;
// A long curve is sampled more coarsely rather than without end.
constexpr std::size_t k_max_curve_samples = 4096;
constexpr float k_min_sample_pixels = 16.0f;
// Curves used up within one update, at most: a degenerate area gives curves of no length.
constexpr int k_max_curves_per_update = 8;

float rand_fraction_() {
    return static_cast<float>(win::rand()) / k_flight_rand_max;
}

// The fraction along a side of that length at which a box of that extent, centred there, stays
// inside.
float fitted_fraction_(float fraction, float side, float box) {
    if (box <= 0.0f)
        return fraction;
    if (box > side)
        return 0.5f;
    const float margin = box / (2.0f * side);
    return margin + fraction * (1.0f - 2.0f * margin);
}

Vector2F to_vector_(const math::Point2<float>& point) {
    return {point.x, point.y};
}

} // namespace

RandomFlight::RandomFlight(float step) : m_step(step) {}

RandomFlight::~RandomFlight() = default;

void RandomFlight::prepare(float step) {
    m_step = step;
    m_speed_factor = 1.0f;
    clear_path_();
}

void RandomFlight::set_point(const math::Point2<float>& point) {
    m_point = point;
}

void RandomFlight::set_speed(float speed, unsigned points_per_curve) {
    m_speed = speed;
    m_points_per_curve = points_per_curve;
}

void RandomFlight::set_speed(float speed) {
    m_speed = speed;
}

void RandomFlight::set_area(const math::Box2<float>& box) {
    m_area.corners = {Vector2F{box.left, box.top}, Vector2F{box.right, box.top},
                      Vector2F{box.right, box.bottom}, Vector2F{box.left, box.bottom}};
    m_area.unset = false;
    clear_path_();
}

void RandomFlight::update(float dt) {
    if (m_speed <= 0.0f || dt <= 0.0f)
        return;
    float left = m_speed * m_speed_factor * dt;
    for (int curves = 0; left > 0.0f && curves < k_max_curves_per_update; ++curves) {
        if (!m_has_curve || m_travelled >= m_samples.back().length) {
            if (m_to_target)
                return;
            wander_();
            if (!m_has_curve)
                return;
        }
        const Sample& last = m_samples.back();
        if (m_travelled + left < last.length) {
            m_travelled += left;
            // The travel only grows: the sample before the point is found from the last one.
            while (m_cursor + 2 < m_samples.size() && m_samples[m_cursor + 1].length <= m_travelled)
                ++m_cursor;
            const Sample& from = m_samples[m_cursor];
            const Sample& to = m_samples[m_cursor + 1];
            const float span = to.length - from.length;
            const float fraction = span > 0.0f ? (m_travelled - from.length) / span : 0.0f;
            m_clock = from.time + fraction * (to.time - from.time);
            const Vector2F at = from.point + (to.point - from.point) * fraction;
            m_point = {at.x, at.y};
            return;
        }
        left -= last.length - m_travelled;
        m_travelled = last.length;
        m_clock = last.time;
        m_point = {last.point.x, last.point.y};
    }
}

void RandomFlight::fly_to(const math::Point2<float>& target) {
    m_to_target = true;
    build_curve_({to_vector_(m_point), to_vector_(target)});
    if (!m_has_curve)
        m_point = target;
}

bool RandomFlight::is_finished() const {
    if (!m_to_target)
        return false;
    return !m_has_curve || m_clock >= m_samples.back().time;
}

math::Point2<float> RandomFlight::random_point(const FlightArea& area, const Vector2F& size) {
    if (area.unset)
        return {};
    const Vector2F origin = area.corners[0];
    const Vector2F along_u = area.corners[1] - origin;
    const Vector2F along_w = area.corners[3] - origin;
    const float w = fitted_fraction_(rand_fraction_(), along_w.length(), size.y);
    const float u = fitted_fraction_(rand_fraction_(), along_u.length(), size.x);
    const Vector2F point = origin + along_u * u + along_w * w;
    return {point.x, point.y};
}

void RandomFlight::build_curve_(const std::vector<Vector2F>& points) {
    clear_curve_();
    // Keys of equal place would share a time; the curve would divide by their span.
    std::vector<Vector2F> kept;
    for (const Vector2F& point : points)
        if (kept.empty() || (point - kept.back()).length() > 0.0f)
            kept.push_back(point);
    if (kept.size() < 2)
        return;
    // The curve's clock runs in seconds at the speed; with no speed the shape is the same.
    const float per_pixel = m_speed > 0.0f ? 1.0f / m_speed : 1.0f;
    if (!m_curve)
        m_curve = std::make_unique<g::CubicInterpolator<Vector2F>>();
    g::CubicInterpolator<Vector2F>& curve = *m_curve;
    float time = 0.0f;
    curve.add_key(kept.front(), time);
    for (std::size_t i = 1; i < kept.size(); ++i) {
        time += (kept[i] - kept[i - 1]).length() * per_pixel;
        curve.add_key(kept[i], time);
    }
    const float end = time;
    // Samples at the step, but never closer than a few pixels: the flyer goes straight between
    // them, and a denser sampling only costs the building of the curve.
    float interval = std::max(m_step, k_min_sample_pixels * per_pixel);
    if (end / interval > static_cast<float>(k_max_curve_samples))
        interval = end / static_cast<float>(k_max_curve_samples);
    const auto count =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(end / interval)));
    m_samples.reserve(count + 1);
    m_samples.push_back({0.0f, 0.0f, kept.front()});
    for (std::size_t i = 1; i <= count; ++i) {
        const float t = i == count ? end : static_cast<float>(i) * interval;
        // The last sample is the last key itself, so that a final flight ends exactly there.
        const Vector2F at = i == count ? kept.back() : curve.value_at(t);
        m_samples.push_back(
            {t, m_samples.back().length + (at - m_samples.back().point).length(), at});
    }
    m_has_curve = true;
}

void RandomFlight::wander_() {
    if (m_area.unset) {
        clear_curve_();
        return;
    }
    std::vector<Vector2F> points{to_vector_(m_point)};
    for (unsigned i = 0; i < std::max(1u, m_points_per_curve); ++i)
        points.push_back(to_vector_(random_point(m_area, {})));
    build_curve_(points);
}

void RandomFlight::clear_curve_() {
    if (m_curve)
        m_curve->clear();
    m_has_curve = false;
    m_samples.clear();
    m_cursor = 0;
    m_travelled = 0.0f;
    m_clock = 0.0f;
}

void RandomFlight::clear_path_() {
    clear_curve_();
    m_to_target = false;
}

} // namespace zorva::game::gui

#include "gui/effects/RegionPath.h"

#include "logic/objdata/curves/CubicInterpolator.h"
#include "platform/crt/stdlib.h"

#include <algorithm>
#include <cmath>

namespace zorva::game::gui {

namespace {

constexpr float k_region_rand_max = 32767.0f;
// However long a path, it is measured in at most this many steps.
constexpr float k_path_measures = 100000.0f;
// The mover looks its clock up in samples this far apart along the path.
constexpr float k_sample_spacing = 0.25f;

float region_rand_fraction() {
    return static_cast<float>(win::rand()) / k_region_rand_max;
}

// The distance along an edge of that length at which a box whose half-extent along it is the
// margin stays inside: its middle when the edge is too short.
float distance_along(float length, float margin, float fraction) {
    const float a = length < 2.0f * margin ? length / 2.0f : margin;
    return a + fraction * (length - 2.0f * a);
}

} // namespace

RegionPath::RegionPath(float step_length)
    : m_step_length(step_length), m_path(std::make_unique<g::CubicInterpolator<Point>>()) {}

RegionPath::~RegionPath() = default;

void RegionPath::set_start(const Point& point) {
    m_position = point;
}

void RegionPath::set_motion(float speed, int points) {
    m_speed = speed;
    m_points = points;
}

void RegionPath::set_region(const math::Box2<float>& box) {
    set_region({box.left, box.top}, {box.right, box.top}, {box.right, box.bottom});
}

void RegionPath::set_region(const Point& p0, const Point& p1, const Point& p2) {
    m_corners[0] = p0;
    m_corners[1] = p1;
    m_corners[2] = p2;
    m_corners[3] = p0 + p2 - p1;
    m_placement = false;
    clear_path();
}

RegionPath::Point RegionPath::random_point(const Point& size) const {
    if (m_placement)
        return {};
    const Point e1 = m_corners[1] - m_corners[0];
    const Point e2 = m_corners[3] - m_corners[0];
    const float l1 = e1.length();
    const float l2 = e2.length();
    // An edge of no length has no direction; the point stays at the first corner along it.
    const Point u1 = l1 > 0.0f ? e1 * (1.0f / l1) : Point{};
    const Point u2 = l2 > 0.0f ? e2 * (1.0f / l2) : Point{};
    const float m1 =
        std::max(0.0f, size.x / 2.0f * std::abs(u1.x) + size.y / 2.0f * std::abs(u1.y));
    const float m2 =
        std::max(0.0f, size.x / 2.0f * std::abs(u2.x) + size.y / 2.0f * std::abs(u2.y));
    const float r2 = region_rand_fraction();
    const float r1 = region_rand_fraction();
    return m_corners[0] + u1 * distance_along(l1, m1, r1) + u2 * distance_along(l2, m2, r2);
}

void RegionPath::build() {
    build_for({}, 0.25f * m_speed * m_step_length);
}

void RegionPath::build_for(const Point& size, float min_step) {
    clear_path();
    const int count = std::max(2, m_points);
    std::vector<Point> points{m_position};
    for (int i = 1; i < count; ++i)
        points.push_back(m_go_to && i == count - 1 ? m_go_to_point : random_point(size));

    // The first curve is timed by the chords; its length is then measured along it.
    g::CubicInterpolator<Point> chords;
    std::vector<float> chord_times{0.0f};
    chords.add_key(points[0], 0.0f);
    for (std::size_t i = 1; i < points.size(); ++i) {
        chord_times.push_back(chord_times.back() + (points[i] - points[i - 1]).length());
        chords.add_key(points[i], chord_times.back());
    }
    const float step = std::max(min_step, chord_times.back() / k_path_measures);

    m_path->add_key(points[0], 0.0f);
    m_samples.push_back({0.0f, 0.0f});
    float start = 0.0f;         // the path's length at the previous key
    std::vector<Sample> within; // lengths from the previous key and fractions of the piece
    for (std::size_t i = 1; i < points.size(); ++i) {
        const float from = chord_times[i - 1];
        const float to = chord_times[i];
        within.clear();
        Point last = points[i - 1];
        float sum = 0.0f;
        float sampled = 0.0f;
        // Keys of one place have no piece between them to walk.
        if (step > 0.0f && to > from)
            for (float k = 1.0f;; k += 1.0f) {
                const float time = from + k * step;
                if (!(time < to))
                    break;
                const Point at = chords.value_at(time);
                sum += (at - last).length();
                last = at;
                if (sum - sampled >= k_sample_spacing) {
                    within.push_back({sum, (time - from) / (to - from)});
                    sampled = sum;
                }
            }
        sum += (points[i] - last).length();
        const float key = start + sum;
        // Both curves share their pieces' shapes: a fraction of the piece is the same point.
        for (const Sample& sample : within)
            m_samples.push_back({start + sample.length, start + sample.time * (key - start)});
        m_samples.push_back({key, key});
        m_path->add_key(points[i], key);
        start = key;
    }
}

void RegionPath::update(float dt) {
    if (empty())
        build();
    const float distance = m_speed * dt;
    if (length() <= m_path_time + distance && !m_run_once)
        build();
    advance(distance);
}

void RegionPath::go_to(const Point& point) {
    m_go_to = true;
    m_go_to_point = point;
    m_points = 2;
    build();
    m_run_once = true;
}

void RegionPath::advance(float distance) {
    m_path_time += distance;
    if (m_path_time < length())
        m_position = point_at_(m_path_time);
    else if (m_run_once && !empty())
        m_position = m_path->keys().back().value;
}

void RegionPath::clear_path() {
    m_path->clear();
    m_samples.clear();
    m_path_time = 0.0f;
}

bool RegionPath::empty() const {
    return m_path->empty();
}

float RegionPath::length() const {
    return m_samples.empty() ? 0.0f : m_samples.back().length;
}

RegionPath::Point RegionPath::point_at_(float distance) const {
    const auto after =
        std::upper_bound(m_samples.begin(), m_samples.end(), distance,
                         [](float d, const Sample& sample) { return d < sample.length; });
    if (after == m_samples.end())
        return m_path->value_at(m_samples.back().time);
    if (after == m_samples.begin())
        return m_path->value_at(0.0f);
    const Sample& before = *(after - 1);
    const float span = after->length - before.length;
    const float k = span > 0.0f ? (distance - before.length) / span : 0.0f;
    return m_path->value_at(before.time + k * (after->time - before.time));
}

} // namespace zorva::game::gui

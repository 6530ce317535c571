// A random path over a parallelogram: a smooth curve from the current point through random
// points of the region, timed by its length, so that a mover follows it at its speed in pixels
// per second. The cursor take-away drags the cursor along one; the ghost wanders along one
// between its pauses and keeps its picture inside the region.
#pragma once

#include "zorva/math/Box2.h"
#include "zorva/math/Vector2.h"

#include <memory>
#include <vector>

namespace zorva::g {
template <class T>
class CubicInterpolator;
}

namespace zorva::game::gui {

class RegionPath {
public:
    using Point = math::Vector2<float>;

    // The step length is the application's fixed step in seconds: it bounds how finely the
    // curves are measured.
    explicit RegionPath(float step_length);
    ~RegionPath();
    RegionPath(const RegionPath&) = delete;
    RegionPath& operator=(const RegionPath&) = delete;

    void set_start(const Point& point);
    // Pixels per second, and the points of a path counting its start.
    void set_motion(float speed, int points);
    // The box's corners from its top-left, clockwise.
    void set_region(const math::Box2<float>& box);
    // The corners p0, p1, p2 and p0 + p2 - p1. Either form clears the path.
    void set_region(const Point& p0, const Point& p1, const Point& p2);

    // A new path from the current point, measured no finer than a quarter of a step's travel.
    void build();
    // Along the path by speed * dt; a path used up makes way for a new one unless it was the
    // single run of go_to.
    void update(float dt);
    // One straight run, eased at both ends, from the current point to the point, which the
    // path then keeps.
    void go_to(const Point& point);

    // A point drawn uniformly over the region, so far inside it that a box of the size centred
    // there stays inside (along an edge too short for the box, its middle). Two rand calls, the
    // second edge's fraction first. (0, 0) before a region is set.
    Point random_point(const Point& size) const;
    // A path from the current point through random points for a box of the size, measured no
    // finer than min_step pixels.
    void build_for(const Point& size, float min_step);
    // Along the path by the distance; the point follows while the path lasts.
    void advance(float distance);
    void clear_path();

    const Point& position() const { return m_position; }
    bool empty() const;
    // Pixels travelled along the path, and its whole length.
    float path_time() const { return m_path_time; }
    float length() const;
    const g::CubicInterpolator<Point>& path() const { return *m_path; }
    float speed() const { return m_speed; }
    int points() const { return m_points; }
    float step_length() const { return m_step_length; }

private:
    // The path's point at that length from its start.
    Point point_at_(float distance) const;

    // Where the path's own clock stands at a length along it: between the keys the curve's
    // clock and its length part, so the mover looks the clock up to keep its speed.
    struct Sample {
        float length = 0;
        float time = 0;
    };

    bool m_placement = true; // no region yet: random points are (0, 0)
    Point m_corners[4];
    float m_speed = 1.0f;
    int m_points = 2;
    float m_step_length; // seconds
    bool m_run_once = false;
    bool m_go_to = false;
    Point m_go_to_point;
    std::unique_ptr<g::CubicInterpolator<Point>> m_path; // key times are lengths in pixels
    std::vector<Sample> m_samples;                       // rising lengths; empty without a path
    float m_path_time = 0.0f;
    Point m_position;
};

} // namespace zorva::game::gui

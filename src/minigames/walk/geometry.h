// The walk's plane geometry: the pieces a person moves along (straight or on a circle), the
// obstacles that walls become for the centre of a person of some radius, the slide an obstacle
// offers after a contact, and the cut of a piece back to its first contact with an obstacle.
// Everything is 32-bit floats with fixed epsilons: doubles would change which contacts tie.
#pragma once

#include "zorva/factory/StreamName.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"
#include "zorva/math/Vector2.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zorva::walk {

using Point = math::Point2<float>;
using Vec = math::Vector2<float>;
using Box = math::Box2<float>;

// to - from.
inline Vec vec(const Point& from, const Point& to) {
    return {to.x - from.x, to.y - from.y};
}
inline Point shift(const Point& p, const Vec& v) {
    return {p.x + v.x, p.y + v.y};
}
inline Vec operator-(const Vec& v) {
    return {-v.x, -v.y};
}
float distance2(const Point& a, const Point& b);

struct Segment {
    Point p0;
    Point p1;

    bool operator==(const Segment&) const = default;
};

struct Circle {
    Point center;
    float radius = 0;

    bool operator==(const Circle&) const = default;
};

// The working form of an arc: end vectors from the centre, kept at the radius, and the
// direction of travel at the start, which fixes the sense of rotation.
class CircleArc {
public:
    CircleArc(const Circle& circle, const Vec& first, const Vec& last, const Vec& dir);

    const Circle& circle() const { return m_circle; }
    const Vec& v0() const { return m_v0; }
    const Vec& v1() const { return m_v1; }
    const Vec& dir() const { return m_dir; }

    void set_v1(const Vec& v);
    void collapse();
    bool is_empty() const;
    bool is_ccw() const;
    // v, from the centre, lies on the arc: its start included, its end not.
    bool contains(const Vec& v) const;
    // Each vector becomes (dot(v, a), dot(v, b)); the ends are brought back to the radius.
    void change_basis(const Vec& a, const Vec& b);

private:
    void fit_ends_();
    void check_v0_() const;
    void check_v1_() const;

    Circle m_circle;
    Vec m_v0;
    Vec m_v1;
    Vec m_dir;
};

class ObstacleSegment;
class ObstacleCircle;
class Obstacle;

class Path {
public:
    enum : std::int32_t { k_segment = 0, k_circle_arc = 1 };

    virtual ~Path() = default;

    virtual Point& start() = 0;
    virtual Point& finish() = 0;
    virtual Box box() const = 0;
    // Cut the piece back to its first contact with the obstacle's forbidden region; true when
    // the piece runs into it (a piece that starts inside is cut to zero).
    virtual bool intersect(const ObstacleCircle& obstacle, float radius) = 0;
    virtual bool intersect(const ObstacleSegment& obstacle, float radius) = 0;

    // By the obstacle's type.
    bool intersect(const Obstacle& obstacle, float radius);
    bool is_degenerate();

    std::int32_t type = -1;

protected:
    explicit Path(std::int32_t type_) : type(type_) {}
    Path(const Path&) = default;
    Path& operator=(const Path&) = default;
};

class PathSegment : public Path {
public:
    // Both segments left as points at the origin: the factory's default piece.
    PathSegment() : Path(k_segment) {}
    PathSegment(const Segment& segment, const Segment& support)
        : Path(k_segment), m_segment(segment), m_support(support) {}

    using Path::intersect;
    Point& start() override { return m_segment.p0; }
    Point& finish() override { return m_segment.p1; }
    Box box() const override;
    bool intersect(const ObstacleCircle& obstacle, float radius) override;
    bool intersect(const ObstacleSegment& obstacle, float radius) override;

    Segment m_segment;
    // The line the piece lies on for intersections: a wall obstacle's own line for a slide.
    Segment m_support;
};

class PathCircleArc : public Path {
public:
    PathCircleArc() : Path(k_circle_arc) {}
    PathCircleArc(const Circle& circle, const Point& start, const Point& finish, const Vec& tangent)
        : Path(k_circle_arc), m_circle(circle), m_start(start), m_finish(finish),
          m_tangent(tangent) {}

    using Path::intersect;
    Point& start() override { return m_start; }
    Point& finish() override { return m_finish; }
    Box box() const override;
    bool intersect(const ObstacleCircle& obstacle, float radius) override;
    bool intersect(const ObstacleSegment& obstacle, float radius) override;

    Circle m_circle;
    Point m_start;
    Point m_finish;
    Vec m_tangent; // direction of travel at m_start
};

struct SlidePath {
    std::shared_ptr<Path> path;
    // Reaching the end brings the person as near the wanted point as the obstacle allows.
    bool stop_at_end = false;
};

class Obstacle {
public:
    enum : std::int32_t { k_segment = 0, k_circle = 1 };

    virtual ~Obstacle() = default;
    virtual SlidePath slide_path(const Point& from, const Point& to, float radius) const = 0;
    virtual Box box(float radius) const = 0;
    // A private copy of the piece stays whole against this obstacle: the slide does not run
    // straight back into it.
    bool allows_slide(const Path& path, float radius) const;

    std::int32_t type = -1;

protected:
    explicit Obstacle(std::int32_t type_) : type(type_) {}
};

// One side of a wall, moved out by the person's radius; the normal points away from the wall.
class ObstacleSegment : public Obstacle {
public:
    ObstacleSegment(const Segment& segment, const Vec& normal)
        : Obstacle(k_segment), m_segment(segment), m_normal(normal) {}
    SlidePath slide_path(const Point& from, const Point& to, float radius) const override;
    Box box(float radius) const override;

    Segment m_segment;
    Vec m_normal;
};

class ObstacleCircle : public Obstacle {
public:
    explicit ObstacleCircle(const Circle& circle) : Obstacle(k_circle), m_circle(circle) {}
    SlidePath slide_path(const Point& from, const Point& to, float radius) const override;
    Box box(float radius) const override;

    Circle m_circle;
};

// One pixel larger than the exact box each way: boxes of segments that share an end overlap.
Box segment_box(const Segment& s);
Box circle_box(const Circle& c);
// The smallest box that holds both.
Box box_union(const Box& a, const Box& b);
Vec segment_direction(const Segment& s);
Vec perpendicular(const Vec& v);
Point closest_point_on_segment(const Point& p, const Segment& s);
Point project_on_line(const Point& p, const Point& origin, const Vec& direction);
// False for parallel segments, collinear ones included; shared ends count.
bool segments_intersect(const Segment& a, const Segment& b);
bool point_near_segment(const Point& p, const Segment& s, float eps);
bool length_near(const Vec& v, float length, float eps);
Vec set_length(const Vec& v, float length);
// The number of roots (-1: every x solves it), the roots in ascending order of formula.
int solve_quadratic(float a, float b, float c, float roots[2]);
// 0, 1 or 2 points, entry first.
int intersect_line_circle(const Circle& c, const Point& origin, const Vec& direction,
                          Point points[2]);
int intersect_segment_circle(const Circle& c, const Segment& s, float eps, Point points[2]);
bool circles_differ(const Circle& a, const Circle& b);
bool circles_intersect(const Circle& a, const Circle& b);
// 0, 1 or 2 points, -1 for the same circle.
int intersect_circles(const Circle& a, const Circle& b, Point points[2]);
// 2 points for a point outside the circle, 1 (the point) on it, 0 inside.
int tangent_points(const Circle& c, const Point& p, Point points[2]);

// The sub-arcs of the half x <= 0 of a circle of radius circle_radius round the origin that
// lie in the band a - r <= y <= a, x between t0 and min(0, t1), each running in the sense of
// the tangent (-u.y, u.x) at its first end u.
void forbidden_arcs(std::vector<CircleArc>& arcs, float circle_radius, float t0, float t1, float a,
                    float r);
// u the upper end, w the lower: both brought into the band; an arc outside it is made empty.
void band_clamp(Vec& u, Vec& w, float circle_radius, float lo, float hi);

} // namespace zorva::walk

// Pieces are copied deeply through their factories (the first-collision search works on a copy).
ZORVA_STREAM_NAME(zorva::walk::PathSegment, "class zorva::walk::PathSegment");
ZORVA_STREAM_NAME(zorva::walk::PathCircleArc, "class zorva::walk::PathCircleArc");

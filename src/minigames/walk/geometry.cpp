/*
 * Computes how far a moving point gets along a straight or round piece before an obstacle stops
 * it, and which piece it can slide along next. An obstacle's slide_path turns a contact and a
 * wanted point into a piece, and Path::intersect then shortens that piece in place against one
 * obstacle at a time. Since a cut only moves the finish towards the start, running through several
 * obstacles leaves the nearest stop. A wall is one-sided: it blocks a band one radius deep behind
 * its normal, and only movement against the normal. The helpers above the classes work in plain
 * floats, and k_near decides when two points count as one.
 */
#include "minigames/walk/geometry.h"

#include "zorva/factory/Factory.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/intersect_lines.h"
#include "zorva/math/small_helpers.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>
#include <cmath>

namespace zorva::walk {

using math::cross;
using math::dot;
using math::sqr;

namespace {

Factory<PathSegment, 3> g_path_segment_factory;
Factory<PathCircleArc, 3> g_path_circle_arc_factory;

// A distance, so it is squared wherever squared distances are compared.
constexpr float k_near = 0.001f;
constexpr float k_radius_eps = 0.00001f;

// A degenerate piece that keeps the person where the contact was.
SlidePath standing_arc(const Circle& circle, const Point& from, bool stop_at_end) {
    return {std::make_shared<PathCircleArc>(circle, from, from, Vec(1, 0)), stop_at_end};
}

// Round the circle from `from` to `end`, setting off in the sense `toward` points to; a
// standing arc when the two meet.
SlidePath arc_to(const Circle& circle, const Point& from, const Point& end, const Vec& toward,
                 bool stop_at_end) {
    if (distance2(end, from) <= sqr(k_near))
        return standing_arc(circle, from, stop_at_end);
    // The radius turned by a quarter is a tangent, and its sign picks the way round. From (5, 0)
    // to (0, 5) on a circle about the origin it starts as (0, -5); its product with (-5, 5) is
    // -25, so it flips to (0, 5). For opposite points the product is 0 and the first sense stands.
    Vec g = perpendicular(vec(circle.center, from));
    if (dot(g, toward) < 0)
        g = -g;
    return {std::make_shared<PathCircleArc>(circle, from, end, g), stop_at_end};
}

} // namespace

float distance2(const Point& a, const Point& b) {
    return sqr(a.x - b.x) + sqr(a.y - b.y);
}

// ---------------------------------------------------------------------------------------------
// Helpers

Box segment_box(const Segment& s) {
    // The extra 1 keeps upright and level segments from having a flat box: (10, 20) to (10, 50)
    // becomes 1 wide and 31 high.
    const Point corner(std::min(s.p0.x, s.p1.x), std::min(s.p0.y, s.p1.y));
    return Box::from_corner_and_size(corner, std::abs(s.p1.x - s.p0.x) + 1,
                                     std::abs(s.p1.y - s.p0.y) + 1);
}

Box circle_box(const Circle& c) {
    return Box::from_corner_and_size(Point(c.center.x - c.radius, c.center.y - c.radius),
                                     2 * c.radius, 2 * c.radius);
}

Box box_union(const Box& a, const Box& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// The ends must differ, as the length divides.
Vec segment_direction(const Segment& s) {
    const Vec d = vec(s.p0, s.p1);
    return d * (1.0f / d.length());
}

// A quarter turn that keeps the length: (1, 0) becomes (0, -1).
Vec perpendicular(const Vec& v) {
    return {v.y, -v.x};
}

Point closest_point_on_segment(const Point& p, const Segment& s) {
    const Vec d = vec(s.p0, s.p1);
    // A projection still multiplied by the squared length, so the range tests need no division and
    // a segment of no length returns p0. For (0, 0)-(10, 0) and p = (3, 4), t is 30 of 100 and the
    // result is (3, 0). Beyond an end the end itself is returned unchanged, and
    // ObstacleSegment::slide_path compares for exactly that.
    const float t = dot(vec(s.p0, p), d);
    if (t <= 0)
        return s.p0;
    const float length2 = dot(d, d);
    if (t >= length2)
        return s.p1;
    return shift(s.p0, d * (t / length2));
}

// The line has no ends here. The direction may have any length except zero.
Point project_on_line(const Point& p, const Point& origin, const Vec& direction) {
    return shift(origin, direction * (dot(vec(origin, p), direction) / dot(direction, direction)));
}

bool segments_intersect(const Segment& a, const Segment& b) {
    const float adx = a.p1.x - a.p0.x;
    const float ady = a.p1.y - a.p0.y;
    const float bdx = b.p1.x - b.p0.x;
    const float bdy = b.p1.y - b.p0.y;
    // Equal slopes (vertical ones of either direction, collinear ones) give e = 0.
    const float e = bdy * adx - bdx * ady;
    if (e == 0)
        return false;
    // Positions of the crossing along a and b, from 0 to 1, so touching ends count. For (0,
    // 0)-(10, 0) and (5, -5)-(5, 5), e is 100 and both come to 0.5.
    const float ta = (bdx * (a.p0.y - b.p0.y) - bdy * (a.p0.x - b.p0.x)) / e;
    const float tb = ((a.p0.y - b.p0.y) * adx - (a.p0.x - b.p0.x) * ady) / e;
    return ta >= 0 && ta <= 1 && tb >= 0 && tb <= 1;
}

// The products carry the segment's length, so eps is not a plain distance: for a segment 10 long,
// 0.01 allows a point 0.001 off the line.
bool point_near_segment(const Point& p, const Segment& s, float eps) {
    const Vec d = vec(s.p0, s.p1);
    const Vec w = vec(s.p0, p);
    const float along = dot(w, d);
    return !(std::abs(cross(w, d)) > eps || along < -eps || along > eps + dot(d, d));
}

// Compares squares to avoid a root: length 5 with eps 0.1 accepts squared lengths from 24.01 to
// 26.01.
bool length_near(const Vec& v, float length, float eps) {
    const float length2 = dot(v, v);
    return sqr(length - eps) <= length2 && length2 <= sqr(length + eps);
}

Vec set_length(const Vec& v, float length) {
    const float length2 = dot(v, v);
    // A vector that already fits is returned untouched, free of new rounding. Otherwise v must not
    // be zero, since its length divides.
    if (sqr(length) == length2)
        return v;
    return v * (length / std::sqrt(length2));
}

// Returns the number of roots, or -1 when all coefficients are zero and any x solves it. With a
// above zero the smaller root comes first: 1, -3, 2 gives 1 and then 2.
int solve_quadratic(float a, float b, float c, float roots[2]) {
    if (a == 0) {
        if (b == 0)
            return c == 0 ? -1 : 0;
        roots[0] = -c / b;
        return 1;
    }
    const float discriminant = b * b - 4 * a * c;
    if (discriminant < 0)
        return 0;
    if (discriminant == 0) {
        roots[0] = -b / (2 * a);
        return 1;
    }
    const float root = std::sqrt(discriminant);
    roots[0] = (-b - root) / (2 * a);
    roots[1] = (root - b) / (2 * a);
    return 2;
}

int intersect_line_circle(const Circle& c, const Point& origin, const Vec& direction,
                          Point points[2]) {
    const Point p = project_on_line(c.center, origin, direction);
    const float d2 = distance2(c.center, p);
    const float r2 = sqr(c.radius);
    if (r2 < d2)
        return 0;
    if (r2 == d2) {
        points[0] = p;
        return 1;
    }
    const float h = std::sqrt(r2 - d2);
    const Vec unit = direction.normalized();
    points[0] = shift(p, unit * -h);
    points[1] = shift(p, unit * h);
    return 2;
}

int intersect_segment_circle(const Circle& c, const Segment& s, float eps, Point points[2]) {
    const Vec d = vec(s.p0, s.p1);
    Point found[2];
    const int n = intersect_line_circle(c, s.p0, d, found);
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        // Scaled by the segment's length like dot(d, d), and so is eps. The points kept are packed
        // to the front in their order.
        const float t = dot(vec(s.p0, found[i]), d);
        if (t >= -eps && t <= dot(d, d) + eps)
            points[kept++] = found[i];
    }
    return kept;
}

bool circles_differ(const Circle& a, const Circle& b) {
    return !(a.center == b.center && a.radius == b.radius);
}

// Touching counts, from outside and from inside: radii 5 and 3 meet at centre distances from 2 to
// 8. A circle wholly inside the other does not meet it.
bool circles_intersect(const Circle& a, const Circle& b) {
    const float d2 = distance2(a.center, b.center);
    return d2 <= sqr(a.radius + b.radius) && sqr(a.radius - b.radius) <= d2;
}

int intersect_circles(const Circle& a, const Circle& b, Point points[2]) {
    const Vec d = vec(a.center, b.center);
    const float ra2 = sqr(a.radius);
    const float rb2 = sqr(b.radius);
    if (d.y != 0) {
        const float length2 = dot(d, d);
        // With a's centre as origin, subtracting the two circle equations leaves the line d.x * x
        // + d.y * y = k. Putting its y into the first circle gives the quadratic in x; the
        // division by d.y is why level centres are handled apart.
        const float k = (ra2 - rb2 + length2) / 2;
        float xs[2];
        const int n = solve_quadratic(length2, -2 * k * d.x, sqr(k) - sqr(d.y) * ra2, xs);
        for (int i = 0; i < n; ++i)
            points[i] = shift(a.center, Vec(xs[i], (k - d.x * xs[i]) / d.y));
        return std::max(n, 0);
    }
    // Circles about one centre either coincide, told by -1, or never meet.
    if (d.x == 0)
        return a.radius == b.radius ? -1 : 0;
    // The same line with d.y = 0, so x is fixed: two radii of 5 with centres 6 apart give x = 3
    // and y = -4 and 4.
    const float x = (ra2 - rb2 + sqr(d.x)) / 2 / d.x;
    if (sqr(x) < ra2) {
        const float y = std::sqrt(ra2 - sqr(x));
        points[0] = shift(a.center, Vec(x, -y));
        points[1] = shift(a.center, Vec(x, y));
        return 2;
    }
    if (sqr(x) == ra2) {
        points[0] = shift(a.center, Vec(x, 0));
        return 1;
    }
    return 0;
}

// Returns 2 for a point outside the circle, 1 for a point exactly on it, which is then its own
// answer, and 0 for one inside.
int tangent_points(const Circle& c, const Point& p, Point points[2]) {
    const Vec v = vec(p, c.center);
    const float d2 = dot(v, v);
    const float r2 = sqr(c.radius);
    if (r2 == d2) {
        points[0] = p;
        return 1;
    }
    if (!(r2 < d2))
        return 0;
    const float d = std::sqrt(d2);
    const float l = std::sqrt(d2 - r2);
    const float h = c.radius * l / d;
    const float a = (l - c.radius + d) / 2;
    const Vec unit = v * (1.0f / d);
    const Vec n(unit.y, -unit.x);
    const Point m = shift(p, unit * a);
    points[0] = shift(m, n * -h);
    points[1] = shift(m, n * h);
    return 2;
}

// ---------------------------------------------------------------------------------------------
// CircleArc

CircleArc::CircleArc(const Circle& circle, const Vec& first, const Vec& last, const Vec& dir)
    : m_circle(circle), m_v0(first), m_v1(last), m_dir(dir) {
    fit_ends_();
}

// Both ends are kept at the circle's radius because contains compares their products directly.
// Ends that already fit are not rescaled.
void CircleArc::fit_ends_() {
    if (!length_near(m_v0, m_circle.radius, k_radius_eps))
        m_v0 = set_length(m_v0, m_circle.radius);
    if (!length_near(m_v1, m_circle.radius, k_radius_eps))
        m_v1 = set_length(m_v1, m_circle.radius);
    check_v0_();
    check_v1_();
}

void CircleArc::check_v0_() const {
    ZORVA_EXPECT_MSG(length_near(m_v0, m_circle.radius, k_radius_eps),
                     "equal_with_epsilon(m_v0, circle().radius(), eps)");
}

void CircleArc::check_v1_() const {
    ZORVA_EXPECT_MSG(length_near(m_v1, m_circle.radius, k_radius_eps),
                     "equal_with_epsilon(m_v1, circle().radius(), eps)");
}

// Checks but does not rescale, so the caller must pass a vector of the circle's radius.
void CircleArc::set_v1(const Vec& v) {
    m_v1 = v;
    check_v1_();
}

void CircleArc::collapse() {
    m_v1 = m_v0;
    check_v1_();
}

// An arc whose ends meet counts as nothing, so a full turn cannot be expressed.
bool CircleArc::is_empty() const {
    const Vec d = m_v0 - m_v1;
    return dot(d, d) < sqr(k_near);
}

bool CircleArc::is_ccw() const {
    return cross(m_v0, m_dir) > 0;
}

// The arc is half open: its start belongs to it, its end does not. v must have the circle's
// radius. The start is tested first and so wins when both ends are close to v.
bool CircleArc::contains(const Vec& v) const {
    check_v0_();
    check_v1_();
    ZORVA_EXPECT_MSG(length_near(v, m_circle.radius, k_radius_eps),
                     "equal_with_epsilon(v, circle().radius(), eps)");
    const Vec to_start = m_v0 - v;
    if (dot(to_start, to_start) <= sqr(0.0005f))
        return true;
    const Vec to_end = m_v1 - v;
    if (dot(to_end, to_end) <= sqr(0.0005f))
        return false;
    // m_dir, the tangent at the start, splits the circle into the half travelled first and the
    // half travelled second. If v and the end lie in different halves, v is inside exactly when it
    // is in the first.
    const bool sv = dot(v, m_dir) >= 0;
    const bool s1 = dot(m_v1, m_dir) >= 0;
    if (sv != s1)
        return sv;
    // In the first half the product with the start falls along the way, in the second it rises
    // again. On a unit circle from (1, 0) by (0, 1) to (0, -1), the point (-0.6, -0.8) has -0.6
    // against the end's 0 and is inside.
    if (sv)
        return dot(m_v1, m_v0) <= dot(v, m_v0);
    return dot(m_v1, m_v0) >= dot(v, m_v0);
}

// a and b give the new x and y as products with the old vector. The direction is turned with the
// ends, so a mirroring also reverses the sense that is_ccw reports.
void CircleArc::change_basis(const Vec& a, const Vec& b) {
    const auto to_basis = [&](const Vec& v) { return Vec(dot(v, a), dot(v, b)); };
    m_v0 = to_basis(m_v0);
    m_v1 = to_basis(m_v1);
    m_dir = to_basis(m_dir);
    fit_ends_();
}

// ---------------------------------------------------------------------------------------------
// Pieces

bool Path::is_degenerate() {
    return distance2(start(), finish()) < sqr(k_near);
}

bool Path::intersect(const Obstacle& obstacle, float radius) {
    ProfileScope scope("Path::intersect()");
    if (obstacle.type == Obstacle::k_circle)
        return intersect(static_cast<const ObstacleCircle&>(obstacle), radius);
    if (obstacle.type == Obstacle::k_segment)
        return intersect(static_cast<const ObstacleSegment&>(obstacle), radius);
    // An unknown type counts as a hit, though the finish is left where it was.
    ZORVA_EXPECT_MSG(false, "Path::intersect: unknown obstacle type");
    return true;
}

Box PathSegment::box() const {
    ProfileScope scope("PathSegment::box()");
    return segment_box(m_segment);
}

Box PathCircleArc::box() const {
    ProfileScope scope("PathCircleArc::box()");
    // The box of the whole circle: often larger than the arc needs, but it leaves none of it out.
    return circle_box(m_circle);
}

bool PathSegment::intersect(const ObstacleSegment& obstacle, float radius) {
    ProfileScope scope("PathSegment::intersect(ObstacleSegment)");
    const Point& s = m_segment.p0;
    Point& f = m_segment.p1;
    const Point& o0 = obstacle.m_segment.p0;
    const Point& o1 = obstacle.m_segment.p1;
    const Vec d = vec(s, f);
    const Vec e = vec(o0, o1);
    const Vec& n = obstacle.m_normal;
    const float e2 = dot(e, e);

    // A piece along the obstacle (dot(d, n) = 0) gives 0 / x or NaN here, never below -0.1.
    const float dn = dot(d, n);
    // Goes on only for movement into the wall. The first test is the depth gained; the second
    // catches short pieces by the depth their slope would gain over the wall's full length. Moving
    // 0.1 along a wall 100 long and 0.0005 into it gives -0.5, which counts.
    if (!(dn < -k_near || dn * e2 / std::abs(dot(d, e)) < -0.1f))
        return false;

    const float depth = dot(vec(s, o0), n);
    const float along = dot(vec(o0, s), e);
    const float e_length = std::sqrt(e2);
    // A start already inside the band stops at once. along is multiplied by the wall's length, so
    // its margins are too: for a wall 10 long, 0.01 to 99.99 means 0.001 to 9.999 from the first
    // end.
    if (k_near < depth && depth < radius - k_near && k_near * e_length < along &&
        along < e2 - k_near * e_length) {
        f = s;
        return true;
    }

    const bool start_near =
        distance2(s, closest_point_on_segment(s, obstacle.m_segment)) <= sqr(k_near);
    // A finish resting on the wall is contact enough and is not cut again.
    const bool finish_near =
        distance2(f, closest_point_on_segment(f, obstacle.m_segment)) <= sqr(k_near);
    if (!finish_near && (start_near || segments_intersect(m_segment, obstacle.m_segment))) {
        Point x;
        // Uses the support line, which stays as it was while cuts move the finish.
        const bool ok =
            math::intersect_lines(m_support.p0, vec(m_support.p0, m_support.p1), o0, e, x);
        ZORVA_EXPECT(ok);
        // Contacts at the obstacle's ends are left to the end circles.
        if (ok && distance2(x, o0) >= sqr(k_near) && distance2(x, o1) >= sqr(k_near) &&
            distance2(x, s) >= sqr(k_near)) {
            f = x;
            return true;
        }
    }
    return false;
}

bool PathSegment::intersect(const ObstacleCircle& obstacle, float) {
    ProfileScope scope("PathSegment::intersect(ObstacleCircle)");
    const Point& s = m_segment.p0;
    Point& f = m_segment.p1;
    const Point& c = obstacle.m_circle.center;
    const float r = obstacle.m_circle.radius;

    const Point p = project_on_line(c, m_support.p0, vec(m_support.p0, m_support.p1));
    // A line that merely grazes the circle passes.
    if (!(sqr(r - k_near) > distance2(p, c)))
        return false;
    // The nearest point to the centre must lie ahead; a start beyond it is leaving, and may do so
    // even from inside.
    if (!(distance2(p, s) > sqr(k_near) && dot(vec(s, f), vec(s, p)) > 0))
        return false;
    const float q = distance2(s, c);
    if (q <= sqr(r) || (sqr(r - k_near) < q && q < sqr(r + k_near))) {
        f = s;
        return true;
    }
    Point points[2];
    const int n = intersect_segment_circle(obstacle.m_circle, m_segment, 0, points);
    bool accepted = false;
    for (int i = 0; i < n; ++i) {
        const Vec d = vec(s, f);
        // Takes a crossing only if it is nearer than the present finish. From (0, 0) to (20, 0)
        // with a circle of radius 3 at (10, 0), x = 7 becomes the finish and x = 13 is then too
        // far.
        if (dot(vec(s, points[i]), d) < dot(d, d)) {
            f = points[i];
            accepted = true;
        }
    }
    return accepted;
}

bool PathCircleArc::intersect(const ObstacleCircle& obstacle, float) {
    ProfileScope scope("PathCircleArc::intersect(ObstacleCircle)");
    const Circle& other = obstacle.m_circle;
    // Sliding round a circle is not stopped by that same circle.
    if (!circles_differ(m_circle, other) || !circles_intersect(m_circle, other))
        return false;
    const Point& s = m_start;
    const Point& pc = m_circle.center;
    if (distance2(s, other.center) <= sqr(other.radius)) {
        // From inside or on the rim, only a start heading towards the other centre is blocked, so
        // the person can still get out.
        if (dot(vec(s, other.center), m_tangent) > 0) {
            m_finish = m_start;
            return true;
        }
        return false;
    }
    Point points[2];
    const int n = intersect_circles(m_circle, other, points);
    ZORVA_EXPECT(n > 0);
    CircleArc arc(m_circle, vec(pc, s), vec(pc, m_finish), m_tangent);
    // The sense of travel as a sign, which turns the perpendicular at any crossing into the
    // direction of movement there.
    const float tangent_dir_sign = math::sign(dot(perpendicular(vec(pc, s)), m_tangent));
    ZORVA_EXPECT(tangent_dir_sign != 0);
    bool cut = false;
    for (int i = 0; i < n; ++i) {
        const Vec end = set_length(vec(pc, points[i]), m_circle.radius);
        if (!arc.contains(end))
            continue;
        const Vec travel = perpendicular(vec(pc, points[i])) * tangent_dir_sign;
        // Only crossings that lead into the other circle cut. set_v1 shortens the arc at once, so
        // the next crossing must lie on what is left of it.
        if (dot(vec(points[i], other.center), travel) > 0) {
            arc.set_v1(end);
            cut = true;
        }
    }
    if (cut)
        m_finish = shift(pc, arc.v1());
    return cut;
}

bool PathCircleArc::intersect(const ObstacleSegment& obstacle, float radius) {
    ProfileScope scope("PathCircleArc::intersect(ObstacleSegment)");
    const Point& pc = m_circle.center;
    const float pr = m_circle.radius;
    const Point& o0 = obstacle.m_segment.p0;
    const Point& o1 = obstacle.m_segment.p1;
    const Vec& n = obstacle.m_normal;
    const Vec ex = segment_direction(obstacle.m_segment);

    const Point p = project_on_line(pc, o0, vec(o0, o1));
    // From here the circle's centre is the origin, x runs along the wall and y along its normal.
    // The wall is the line y = a from t0 to t1, and the band reaches down to a - radius. With
    // radii 10 and 5, only a between -10 and 15 can touch.
    const float a = dot(vec(pc, p), n);
    if (!(k_near - pr < a && a < pr + radius - k_near))
        return false;
    const float t0 = dot(vec(p, o0), ex);
    const float t1 = dot(vec(p, o1), ex);
    if (!(pr >= t0 && t1 >= -pr))
        return false;

    std::vector<CircleArc> arcs;
    arcs.reserve(4);
    forbidden_arcs(arcs, pr, t0, t1, a, radius);
    const std::size_t first_mirrored = arcs.size();
    // forbidden_arcs handles just the left half, so the right half is passed in mirrored, with the
    // ends swapped and negated to keep t0 below t1, and its arcs are mirrored back.
    forbidden_arcs(arcs, pr, -t1, -t0, a, radius);
    for (std::size_t i = first_mirrored; i < arcs.size(); ++i)
        arcs[i].change_basis(Vec(-1, 0), Vec(0, 1));
    // Turns wall coordinates back into the world's: (x, y) becomes ex * x + n * y.
    for (CircleArc& arc : arcs)
        arc.change_basis(Vec(ex.x, n.x), Vec(ex.y, n.y));

    CircleArc path(m_circle, vec(pc, m_start), vec(pc, m_finish), m_tangent);
    bool cut = false;
    for (const CircleArc& arc : arcs) {
        // On arcs of the other sense the person moves away from the wall.
        if (!arc.is_empty() && arc.is_ccw() == path.is_ccw()) {
            // A start within a forbidden arc goes nowhere. Otherwise the path ends where it meets
            // the arc's first end, and later arcs are tested against the shortened path.
            if (arc.contains(path.v0())) {
                path.collapse();
                m_finish = m_start;
                cut = true;
            } else if (path.contains(arc.v0())) {
                path.set_v1(arc.v0());
                ZORVA_EXPECT_MSG(length_near(path.v1(), pr, k_radius_eps),
                                 "equal_with_epsilon(path.v1(), circle().radius(), 0.00001f)");
                m_finish = shift(pc, path.v1());
                cut = true;
            }
        }
        if (path.is_empty())
            break;
    }
    return cut;
}

// Clips a left-half arc, with u its upper end and w its lower, to heights lo to hi; the negative
// root keeps new ends on the left. With radius 5 and a band of 0 to 3, (0, 5) and (0, -5) become
// (-4, 3) and (-5, 0). An arc outside the band collapses to u.
void band_clamp(Vec& u, Vec& w, float circle_radius, float lo, float hi) {
    if (u.y > lo && w.y < hi) {
        if (u.y > hi)
            u = Vec(-std::sqrt(sqr(circle_radius) - sqr(hi)), hi);
        if (w.y < lo)
            w = Vec(-std::sqrt(sqr(circle_radius) - sqr(lo)), lo);
    } else {
        w = u;
    }
}

// Adds the parts of the circle's left half that lie in the band, directed downwards, which is
// against the wall's normal. With radius 5, t0 = -4, t1 = 6, a = 4 and r = 2, the upper arc is
// clipped to (-3, 4)-(-4, 3) and the lower one falls away.
void forbidden_arcs(std::vector<CircleArc>& arcs, float circle_radius, float t0, float t1, float a,
                    float r) {
    const float lo = a - r;
    const float hi = a;
    if (!(t0 < 0 && t1 > -circle_radius && a > -circle_radius && circle_radius > lo))
        return;
    const Circle circle{Point(0, 0), circle_radius};
    const auto add = [&](Vec u, Vec w) {
        band_clamp(u, w, circle_radius, lo, hi);
        CircleArc arc(circle, u, w, Vec(-u.y, u.x));
        if (!arc.is_empty())
            arcs.push_back(arc);
    };
    const float g = std::min(0.0f, t1);
    const float yg = std::sqrt(sqr(circle_radius) - sqr(g));
    if (t0 <= -circle_radius) {
        // The wall reaches past the leftmost point, so the side is one unbroken arc.
        add(Vec(g, yg), Vec(g, -yg));
        return;
    }
    // Both arcs run downwards (t0 < g, so y0 < yg): the first end is the upper one of each,
    // as band_clamp takes it.
    const float y0 = std::sqrt(sqr(circle_radius) - sqr(t0));
    add(Vec(g, yg), Vec(t0, y0));
    add(Vec(t0, -y0), Vec(g, -yg));
}

// ---------------------------------------------------------------------------------------------
// Obstacles

Box ObstacleSegment::box(float radius) const {
    ProfileScope scope("ObstacleSegment::box()");
    // The band lies behind the wall, so the box joins the wall with its copy moved back by the
    // radius.
    const Vec back = m_normal * -radius;
    return box_union(segment_box(m_segment),
                     segment_box({shift(m_segment.p0, back), shift(m_segment.p1, back)}));
}

Box ObstacleCircle::box(float) const {
    ProfileScope scope("ObstacleCircle::box()");
    return circle_box(m_circle);
}

// Slides to the wall's point nearest the wanted one. Within the wall that is the best place and
// the movement stops there; at an end it may go on. On a wall (0, 0)-(10, 0), a wish for (3, -4)
// stops at (3, 0), while (14, -2) leads to (10, 0) and onwards.
SlidePath ObstacleSegment::slide_path(const Point& from, const Point& to, float) const {
    const Point q = closest_point_on_segment(to, m_segment);
    return {std::make_shared<PathSegment>(Segment{from, q}, m_segment),
            !(q == m_segment.p0) && !(q == m_segment.p1)};
}

SlidePath ObstacleCircle::slide_path(const Point& from, const Point& to, float) const {
    const Point& c = m_circle.center;
    const float r = m_circle.radius;
    const float to_centre2 = distance2(to, c);
    // From the centre no direction to the rim can be told, so the person stays.
    if (to_centre2 <= sqr(k_near))
        return standing_arc(m_circle, from, true);
    // A wanted point inside the circle cannot be reached; the rim point in its direction is the
    // closest, and the movement ends there.
    if (to_centre2 <= sqr(r + k_radius_eps)) {
        const Point t = shift(c, vec(c, to).normalized() * r);
        return arc_to(m_circle, from, t, vec(from, t), true);
    }
    Point points[2];
    const int n = tangent_points(m_circle, to, points);
    ZORVA_EXPECT(n == 2);
    if (n == 2 && distance2(to, points[0]) < distance2(to, from)) {
        // Both tangent points lie equally far from the wanted point, so that distance would
        // choose by rounding; the one nearer the contact is the short way round.
        const Point& e =
            distance2(from, points[1]) < distance2(from, points[0]) ? points[1] : points[0];
        return arc_to(m_circle, from, e, vec(c, e), false);
    }
    return standing_arc(m_circle, from, false);
}

} // namespace zorva::walk

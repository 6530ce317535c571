/*
 * Converts, measures and moves points, segments, boxes and colours in single precision, and
 * decides how segments, lines and quads relate. The crossing test turns its segment into a Line2,
 * lets intersect_lines find the point and then checks that the point lies within the segment's
 * ends. Rotations go through polar form, built on distance and atan2f. The functions keep no state
 * and write results only through their return value or reference argument.
 */
#include "zorva/math/plane_geometry.h"

#include "zorva/math/intersect_lines.h"

#include <cmath>

namespace zorva::math {

void set_zero(ArgbF& colour) {
    colour = {};
}

void set_zero(Box2<float>& box) {
    box = {};
}

void set_zero(Segment2<float>& segment) {
    segment = {};
}

// Unpacks from the highest byte down without rescaling: 0x80FF0010 gives (128, 255, 0, 16).
ArgbF argb_to_floats(std::uint32_t argb) {
    return {static_cast<float>(argb >> 24), static_cast<float>((argb >> 16) & 0xFF),
            static_cast<float>((argb >> 8) & 0xFF), static_cast<float>(argb & 0xFF)};
}

void set_rgb(ArgbF& colour, float red, float green, float blue) {
    colour.red = red;
    colour.green = green;
    colour.blue = blue;
}

Box2<float> box_float(const Box2<int>& box) {
    return {static_cast<float>(box.left), static_cast<float>(box.top),
            static_cast<float>(box.right), static_cast<float>(box.bottom)};
}

// Right and bottom are sums, so x 10 with width 30 gives right 40.
Box2<int> box_from_rect(int x, int y, int width, int height) {
    return {x, y, x + width, y + height};
}

float atan2f(float y, float x) {
    return std::atan2(y, x);
}

float cosf(float angle) {
    return std::cos(angle);
}

Vector2<float> vector_from_angle(float angle) {
    return {std::cos(angle), std::sin(angle)};
}

Point2<float> second_point(const Box2<float>& box) {
    return {box.right, box.bottom};
}

Point2<float> second_point(const Segment2<float>& segment) {
    return {segment.x2, segment.y2};
}

void set_second_point(Box2<float>& box, const Point2<float>& point) {
    box.right = point.x;
    box.bottom = point.y;
}

void set_second_point(Segment2<float>& segment, const Point2<float>& point) {
    segment.x2 = point.x;
    segment.y2 = point.y;
}

float distance(const Point2<float>& p, const Point2<float>& q) {
    const float dx = p.x - q.x;
    const float dy = p.y - q.y;
    return std::sqrt(dx * dx + dy * dy);
}

float distance_squared_between(const Segment2<float>& segment) {
    const float dx = segment.x1 - segment.x2;
    const float dy = segment.y1 - segment.y2;
    return dx * dx + dy * dy;
}

float segment_length(const Segment2<float>& segment) {
    return std::sqrt(distance_squared_between(segment));
}

Vector2<float> box_size_f(const Box2<float>& box) {
    return {box.right - box.left, box.bottom - box.top};
}

float box_height_f(const Box2<float>& box) {
    return box.bottom - box.top;
}

Line2 line_of_segment(const Segment2<float>& segment) {
    return line_through({segment.x1, segment.y1}, {segment.x2, segment.y2});
}

// Takes the point's distance and angle from the centre, adds the turn and converts back. At the
// centre the distance is 0, so whatever the angle, the result is the centre.
Point2<float> rotate_about(const Point2<float>& point, const Point2<float>& centre, float angle) {
    const float d = distance(centre, point);
    const float b = atan2f(point.y - centre.y, point.x - centre.x) + angle;
    return {centre.x + d * std::cos(b), centre.y + d * std::sin(b)};
}

Point2<float> rotated(const Point2<float>& point, float angle) {
    return rotate_about(point, {}, angle);
}

float angle(const Vector2<float>& direction) {
    return atan2f(direction.y, direction.x);
}

// A negative factor mirrors the box, leaving left greater than right for a box that had them in
// order.
Box2<float> scale_box_about(const Box2<float>& box, float factor, const Point2<float>& centre) {
    return {centre.x + (box.left - centre.x) * factor, centre.y + (box.top - centre.y) * factor,
            centre.x + (box.right - centre.x) * factor,
            centre.y + (box.bottom - centre.y) * factor};
}

bool intersect_segment_line(const Segment2<float>& segment, const Line2& line,
                            Point2<float>& crossing) {
    const Line2 own = line_of_segment(segment);
    Point2<float> at;
    // The segment's line goes second because intersect_lines computes the point along its second
    // line.
    if (!intersect_lines(line, own, at))
        return false;
    // The direction is not normalised, so the projection runs from 0 to the squared length. For a
    // segment from (0, 0) to (4, 0) crossed at x = 3, r is 12 and the limit 16.
    const Vector2<float> along = own.direction;
    const float r = (at.x - segment.x1) * along.x + (at.y - segment.y1) * along.y;
    if (r < -k_projection_tolerance || r > along.dot(along) + k_projection_tolerance)
        return false;
    // Written only after both tests pass, so a caller's point survives a false result.
    crossing = at;
    return true;
}

// Compares squared distances with squared tolerances, which saves the roots. First points that are
// too close settle the answer before the second pair is looked at.
bool segments_differ(const Segment2<float>& s, const Segment2<float>& t) {
    const float dx1 = s.x1 - t.x1;
    const float dy1 = s.y1 - t.y1;
    if (dx1 * dx1 + dy1 * dy1 < k_first_points_apart2)
        return false;
    const float dx2 = s.x2 - t.x2;
    const float dy2 = s.y2 - t.y2;
    return dx2 * dx2 + dy2 * dy2 >= k_second_points_apart2;
}

bool quad_is_rectangle(const std::array<Point2<float>, 4>& corners) {
    const auto length = [&](int a, int b) {
        return distance(corners[static_cast<std::size_t>(a)], corners[static_cast<std::size_t>(b)]);
    };
    // Equal opposite edges alone also fit a slanted parallelogram; the diagonals rule it out.
    // Corners (0, 0), (4, 0), (5, 2), (1, 2) pass both edge tests, but their diagonals are about
    // 5.39 and 3.61.
    return std::fabs(length(0, 1) - length(3, 2)) < k_rectangle_tolerance &&
           std::fabs(length(2, 1) - length(3, 0)) < k_rectangle_tolerance &&
           std::fabs(length(0, 2) - length(1, 3)) < k_rectangle_tolerance;
}

} // namespace zorva::math

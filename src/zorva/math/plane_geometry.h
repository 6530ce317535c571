// Small float geometry of the plane that the drawers and the sprite batch share: segments,
// colours as four floats, boxes, rotation and scaling about a point, and segment and line
// crossings with the tolerances the quad subdivision of the perspective drawer was tuned with.
// Every intermediate result is a float; the unit is compiled without fused multiply-adds, so a
// result never moves across a tolerance with the compiler's choice of instructions.
#pragma once

#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"
#include "zorva/math/Vector2.h"
#include "zorva/math/line_through.h"

#include <array>
#include <cstdint>

namespace zorva::math {

// A segment from (x1, y1) to (x2, y2).
template <class T>
struct Segment2 {
    T x1{};
    T y1{};
    T x2{};
    T y2{};

    bool operator==(const Segment2&) const = default;
};

// A colour as four floats on the scale 0 to 255, alpha first as in a packed 0xAARRGGBB word.
struct ArgbF {
    float alpha = 0;
    float red = 0;
    float green = 0;
    float blue = 0;

    bool operator==(const ArgbF&) const = default;
};

// The tolerances, each the float nearest the value they were chosen as.
inline constexpr float k_parallel_tolerance = 0.000001f;       // of intersect_lines
inline constexpr float k_projection_tolerance = 0.000001f;     // of intersect_segment_line
inline constexpr float k_first_points_apart2 = 0.010000001f;   // segments_differ: 0.1 squared
inline constexpr float k_second_points_apart2 = 1.0000001e-6f; // segments_differ: 0.001 squared
inline constexpr float k_rectangle_tolerance = 0.1f;           // quad_is_rectangle

void set_zero(ArgbF& colour);
void set_zero(Box2<float>& box);
void set_zero(Segment2<float>& segment);
ArgbF argb_to_floats(std::uint32_t argb);
// Alpha unchanged.
void set_rgb(ArgbF& colour, float red, float green, float blue);

Box2<float> box_float(const Box2<int>& box);
// The box of a rectangle given by its corner and size.
Box2<int> box_from_rect(int x, int y, int width, int height);

float atan2f(float y, float x);
float cosf(float angle);
// (cos a, sin a).
Vector2<float> vector_from_angle(float angle);

// A box's second corner, a segment's end point.
Point2<float> second_point(const Box2<float>& box);
Point2<float> second_point(const Segment2<float>& segment);
void set_second_point(Box2<float>& box, const Point2<float>& point);
void set_second_point(Segment2<float>& segment, const Point2<float>& point);

inline Vector2<float> to_vector(const Point2<float>& point) {
    return {point.x, point.y};
}
inline Point2<float> to_point(const Vector2<float>& vector) {
    return {vector.x, vector.y};
}

float distance(const Point2<float>& p, const Point2<float>& q);
float distance_squared_between(const Segment2<float>& segment);
float segment_length(const Segment2<float>& segment);
Vector2<float> box_size_f(const Box2<float>& box);
float box_height_f(const Box2<float>& box);
// Origin the first point, direction toward the second.
Line2 line_of_segment(const Segment2<float>& segment);

// The point turned by the angle (radians) about the centre, its distance kept; the centre
// itself stays where it is.
Point2<float> rotate_about(const Point2<float>& point, const Point2<float>& centre, float angle);
// The same about (0, 0): (x cos a - y sin a, x sin a + y cos a).
Point2<float> rotated(const Point2<float>& point, float angle);
// The direction's angle from the x axis in radians, in (-pi, pi].
float angle(const Vector2<float>& direction);
// Every corner coordinate moved to centre + (c - centre) * factor.
Box2<float> scale_box_about(const Box2<float>& box, float factor, const Point2<float>& centre);

// The crossing of the line with the segment, its end points included within the projection
// tolerance; false (the point untouched) when they do not cross or are parallel.
bool intersect_segment_line(const Segment2<float>& segment, const Line2& line,
                            Point2<float>& crossing);
// Whether the first points are at least 0.1 apart and the second points at least 0.001 apart.
// Applied to clip vertices (x, y, u, v), both the positions and the texture coordinates must
// differ.
bool segments_differ(const Segment2<float>& s, const Segment2<float>& t);
// Opposite edges and the two diagonals agree in length within 0.1; corners in the order top
// left, top right, bottom right, bottom left.
bool quad_is_rectangle(const std::array<Point2<float>, 4>& corners);

} // namespace zorva::math

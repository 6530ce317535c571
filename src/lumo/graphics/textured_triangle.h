// A software renderer that draws a textured triangle into a memory image with exact area
// coverage: each destination pixel receives the mean texture colour under it weighted by how
// much of the pixel the triangle covers, added to what the pixel holds. Triangles that share an
// edge add up to full weight along it, so a mesh of them is anti-aliased and has no seams. The
// game's brush effects draw with it; the polygon helpers do its clipping and areas.
#pragma once

#include "lumo/a3d/g/RgbaF.h"
#include "zorva/math/Point2.h"
#include "zorva/math/Vector2.h"

#include <list>
#include <ostream>
#include <vector>

namespace Lumo {
class MemoryImage;
}

namespace zorva::lumo {

struct TexturedPoint {
    math::Point2<float> position;
    math::Point2<float> texture; // 0 to 1 across the texture
};

// Turns a position inside the triangle (A, B, C) into its texture coordinate: the position's
// weights along the two edges from A, each measured at right angles to the other edge.
struct TriangleTextureMap {
    TriangleTextureMap(const TexturedPoint& a, const TexturedPoint& b, const TexturedPoint& c);

    math::Point2<float> texture_at(const math::Point2<float>& position) const;

    TexturedPoint origin;
    float dot_c = 0;
    float dot_b = 0;
    math::Vector2<float> ortho_c; // unit, along the part of AC at right angles to AB
    math::Vector2<float> ortho_b; // unit, along the part of AB at right angles to AC
    math::Vector2<float> tex_c;   // C.texture - A.texture
    math::Vector2<float> tex_b;   // B.texture - A.texture
};

void draw_textured_triangle(Lumo::MemoryImage* destination, Lumo::MemoryImage* texture,
                            const TexturedPoint& a, const TexturedPoint& b, const TexturedPoint& c);

// The area-weighted mean colour of the texture under the quadrilateral (corners in texel units);
// transparent black when the quadrilateral has no area.
g::RgbaF texture_average(Lumo::MemoryImage* texture, const math::Point2<float>& c0,
                         const math::Point2<float>& c1, const math::Point2<float>& c2,
                         const math::Point2<float>& c3);

// The area of the convex polygon inside the unit square at the corner.
float square_polygon_overlap(const math::Point2<float>& corner,
                             std::list<math::Point2<float>> polygon);

// The fan of triangles from the first point: right for convex polygons, 0 below three points.
float polygon_area(const std::list<math::Point2<float>>& polygon);
float polygon_area(const std::vector<math::Point2<float>>& polygon);
float triangle_area(const math::Point2<float>& a, const math::Point2<float>& b,
                    const math::Point2<float>& c);

// Strictly inside the unit square at the corner.
bool point_in_pixel(const math::Point2<float>& corner, const math::Point2<float>& point);

struct Segment {
    math::Point2<float> from;
    math::Point2<float> to;
};

// Where the line through line.from and line.to crosses the segment, when that lies strictly
// between the segment's ends; false for parallel lines.
bool segment_hit(const Segment& segment, const Segment& line, math::Point2<float>& hit);

// "pixel = (x; y)   texel = (u; v)"
std::ostream& print_texture_map_point(std::ostream& out, const TexturedPoint& point);

} // namespace zorva::lumo

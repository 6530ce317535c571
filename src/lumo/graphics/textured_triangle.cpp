/*
 * Works by area instead of by sampling points. draw_textured_triangle walks the pixels of the
 * triangle's bounding box and asks square_polygon_overlap how much of each is covered. It then
 * maps the pixel's four corners into texel space with a TriangleTextureMap, and texture_average
 * weighs the texels under that quadrilateral with the same overlap function. An overlap is found
 * by clipping the polygon against the four sides of a unit square in turn and adding up the
 * triangles of what remains.
 */
#include "lumo/graphics/textured_triangle.h"

#include "framework/graphics/images/MemoryImage.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace zorva::lumo {

using math::Point2;
using math::Vector2;

namespace {

Vector2<float> vec(const Point2<float>& p) {
    return {p.x, p.y};
}

// Gives -1, 0 or 1, so clip sees a point exactly on an edge as neither on one side nor on the
// other.
int sign_of(float value) {
    return (value > 0) - (value < 0);
}

// One side of the unit square: points whose offset from the edge point along the direction is
// 0 or more are inside.
struct ClipEdge {
    Point2<float> point;
    Vector2<float> direction;

    bool clips_in_x() const { return direction.x != 0; }
    // Measured along the axis, not along the direction, so for the two far sides a positive offset
    // is outside. clip just compares signs; inside is what takes the direction into account.
    float offset(const Point2<float>& p) const {
        return clips_in_x() ? p.x - point.x : p.y - point.y;
    }
    bool inside(const Point2<float>& p) const { return vec(p - point).dot(direction) >= 0; }
    // The points must have offsets of different sign, which keeps the divisor from being 0. For
    // the edge x = 1, p (0, 0) and q (2, 4) give (1, 2). The clipped coordinate is the edge's own
    // value, so the new point lies exactly on it.
    Point2<float> crossing(const Point2<float>& p, const Point2<float>& q) const {
        if (clips_in_x()) {
            const float e = point.x;
            return {e, (e - p.x) * (q.y - p.y) / (q.x - p.x) + p.y};
        }
        const float e = point.y;
        return {(e - p.y) * (q.x - p.x) / (q.y - p.y) + p.x, e};
    }
};

void clip(std::list<Point2<float>>& polygon, const ClipEdge& edge) {
    // A copy, since the front point may be erased before the last point needs it as its successor.
    const Point2<float> first = polygon.front();
    for (auto it = polygon.begin(); it != polygon.end();) {
        // Taken before the insertion, so the loop steps over the crossing it has just added.
        const auto next = std::next(it);
        const Point2<float>& successor = next == polygon.end() ? first : *next;
        // A point on the edge with a neighbour off it counts as a change too and adds a copy of
        // itself: for x = 1, (1, 0) and (2, 3) cross at (1, 0).
        if (sign_of(edge.offset(*it)) != sign_of(edge.offset(successor)))
            polygon.insert(next, edge.crossing(*it, successor));
        it = edge.inside(*it) ? next : polygon.erase(it);
    }
}

// Clipping leaves a point and its copy where the polygon crosses a side at a corner.
void drop_near_duplicates(std::list<Point2<float>>& polygon) {
    constexpr float k_min_squared = 0.0001f * 0.0001f;
    for (auto it = polygon.begin(); it != polygon.end();) {
        const auto next = std::next(it);
        // The last point is compared with the current front, as the old one may be gone. A lone
        // point is its own successor and is erased, so a polygon shrunk to one spot ends up empty.
        const Vector2<float> to_successor =
            vec((next == polygon.end() ? polygon.front() : *next) - *it);
        it = to_successor.dot(to_successor) < k_min_squared ? polygon.erase(it) : next;
    }
}

// The triangle areas carry no sign, so the points may run round either way.
template <class Points>
float fan_area(const Points& polygon) {
    if (polygon.size() < 3)
        return 0;
    auto it = polygon.begin();
    const Point2<float>& first = *it++;
    float area = 0;
    for (auto next = std::next(it); next != polygon.end(); ++it, ++next)
        area += triangle_area(first, *it, *next);
    return area;
}

// The cells of a grid that the points' bounding box touches, cut to the grid's size.
struct CellBox {
    // Right and bottom are exclusive: x from 1.2 to 3.5 in a wide enough grid gives 1 and 4, hence
    // cells 1, 2 and 3.
    int left, top, right, bottom;
};

template <class... P>
CellBox cell_box(int width, int height, const P&... points) {
    const float min_x = std::min({points.x...});
    // Points wholly outside give an empty range, so the callers' loops do nothing: x from 12 to 14
    // at width 10 gives left 12 and right 10.
    const float min_y = std::min({points.y...});
    const float max_x = std::max({points.x...});
    const float max_y = std::max({points.y...});
    return {min_x <= 0 ? 0 : static_cast<int>(std::floor(min_x)),
            min_y <= 0 ? 0 : static_cast<int>(std::floor(min_y)),
            static_cast<int>(std::min(std::ceil(max_x), static_cast<float>(width))),
            static_cast<int>(std::min(std::ceil(max_y), static_cast<float>(height)))};
}

} // namespace

// Taking from each edge its part along the other leaves the part at right angles. With A (0, 0), B
// (4, 0) and C (1, 2), ortho_c is (0, 1) and dot_c is 2, so a point at height 1 weighs 0.5 towards
// C. The three points must not lie on one line, or a divisor becomes 0.
TriangleTextureMap::TriangleTextureMap(const TexturedPoint& a, const TexturedPoint& b,
                                       const TexturedPoint& c)
    : origin(a) {
    const Vector2<float> e = vec(b.position - a.position);
    const Vector2<float> f = vec(c.position - a.position);
    ortho_c = (f - e * (f.dot(e) / e.dot(e))).normalized();
    ortho_b = (e - f * (e.dot(f) / f.dot(f))).normalized();
    dot_c = f.dot(ortho_c);
    dot_b = e.dot(ortho_b);
    tex_c = vec(c.texture - a.texture);
    tex_b = vec(b.texture - a.texture);
}

// The weight of C is 0 along AB and 1 at C, that of B 0 along AC and 1 at B. Outside the triangle
// the mapping simply continues, which is needed because corners of partly covered pixels lie
// there.
Point2<float> TriangleTextureMap::texture_at(const Point2<float>& position) const {
    const Vector2<float> offset = vec(position - origin.position);
    const float wc = offset.dot(ortho_c) / dot_c;
    const float wb = offset.dot(ortho_b) / dot_b;
    const Vector2<float> texture = vec(origin.texture) + tex_c * wc + tex_b * wb;
    return {texture.x, texture.y};
}

void draw_textured_triangle(Lumo::MemoryImage* destination, Lumo::MemoryImage* texture,
                            const TexturedPoint& a, const TexturedPoint& b,
                            const TexturedPoint& c) {
    const int width = destination->get_width();
    std::uint32_t* bits = destination->GetBits();
    if (!bits)
        return;
    const CellBox box =
        cell_box(width, destination->get_height(), a.position, b.position, c.position);
    const TriangleTextureMap map(a, b, c);
    const float texture_width = static_cast<float>(texture->get_width());
    const float texture_height = static_cast<float>(texture->get_height());
    auto texel = [&](float x, float y) {
        const Point2<float> t = map.texture_at({x, y});
        return Point2<float>(t.x * texture_width, t.y * texture_height);
    };
    bool drawn = false;
    for (int i = box.left; i < box.right; ++i)
        for (int j = box.top; j < box.bottom; ++j) {
            const float x = static_cast<float>(i);
            const float y = static_cast<float>(j);
            const float coverage =
                square_polygon_overlap({x, y}, {a.position, b.position, c.position});
            if (!(coverage > 0))
                continue;
            // The corners go round the pixel in order, so the mapped quadrilateral does not cross
            // itself and its fan area is right.
            const g::RgbaF colour = texture_average(texture, texel(x, y), texel(x + 1, y),
                                                    texel(x + 1, y + 1), texel(x, y + 1)) *
                                    coverage;
            std::uint32_t& pixel = bits[i + static_cast<std::size_t>(j) * width];
            // Added, not blended: two triangles of a mesh covering 0.3 and 0.7 of a pixel together
            // give it full weight. Drawing the same triangle twice therefore counts it twice, up
            // to the clamp.
            pixel = (g::RgbaF::from_argb(pixel) + colour).clamped_to_255().to_argb();
            drawn = true;
        }
    if (drawn)
        destination->bits_changed();
}

g::RgbaF texture_average(Lumo::MemoryImage* texture, const Point2<float>& c0,
                         const Point2<float>& c1, const Point2<float>& c2,
                         const Point2<float>& c3) {
    const std::list<Point2<float>> quad{c0, c1, c2, c3};
    // A degenerate mapping (all of the texture under one point or line) has nothing to average.
    const float area = polygon_area(quad);
    const std::uint32_t* bits = texture->GetBits();
    if (!(area > 0) || !bits)
        return {};
    const int width = texture->get_width();
    const CellBox box = cell_box(width, texture->get_height(), c0, c1, c2, c3);
    g::RgbaF sum;
    for (int x = box.left; x < box.right; ++x)
        for (int y = box.top; y < box.bottom; ++y) {
            const float overlap =
                square_polygon_overlap({static_cast<float>(x), static_cast<float>(y)}, quad);
            if (overlap > 0)
                sum += g::RgbaF::from_argb(bits[x + static_cast<std::size_t>(y) * width]) * overlap;
        }
    // Divided by the whole quadrilateral's area, not by the overlaps found, so a part off the
    // texture counts as transparent black: half on and half off gives half the weight.
    return sum / area;
}

// Takes the polygon by value because clipping uses it up, while the callers need theirs again for
// the next cell.
float square_polygon_overlap(const Point2<float>& corner, std::list<Point2<float>> polygon) {
    const Point2<float> far_corner = corner + Point2<float>(1, 1);
    const ClipEdge edges[] = {
        {corner, {1, 0}}, {corner, {0, 1}}, {far_corner, {-1, 0}}, {far_corner, {0, -1}}};
    for (const ClipEdge& edge : edges) {
        // Fewer than three points enclose nothing; stopping here also keeps clip from asking an
        // empty list for its front.
        if (polygon.size() < 3)
            return 0;
        clip(polygon, edge);
        drop_near_duplicates(polygon);
    }
    return polygon_area(polygon);
}

float polygon_area(const std::list<Point2<float>>& polygon) {
    return fan_area(polygon);
}

float polygon_area(const std::vector<Point2<float>>& polygon) {
    return fan_area(polygon);
}

// Heron's formula from the side lengths: sides 3, 4 and 5 give s = 6, a product of 36 and an area
// of 6.
float triangle_area(const Point2<float>& a, const Point2<float>& b, const Point2<float>& c) {
    const float ab = vec(b - a).length();
    const float bc = vec(c - b).length();
    const float ca = vec(a - c).length();
    const float s = (ab + bc + ca) / 2;
    const float product = s * (s - ab) * (s - bc) * (s - ca);
    // Rounding can push the product of a nearly flat triangle below 0, where the root would be
    // NaN.
    return product > 0 ? std::sqrt(product) : 0;
}

// A point on a border belongs to no pixel: (3, 2.5) is in neither the one at (2, 2) nor the one at
// (3, 2).
bool point_in_pixel(const Point2<float>& corner, const Point2<float>& point) {
    return point.x > corner.x && point.x < corner.x + 1 && point.y > corner.y &&
           point.y < corner.y + 1;
}

// Only t along the segment is tested, so the line counts as endless. The segment (0, 0) to (4, 0)
// and the line through (1, -1) and (1, 1) give t = 0.25 and the hit (1, 0). On false, hit is left
// as it was.
bool segment_hit(const Segment& segment, const Segment& line, Point2<float>& hit) {
    const Vector2<float> along = vec(segment.to - segment.from);
    const Vector2<float> line_along = vec(line.to - line.from);
    const float denominator = along.x * line_along.y - along.y * line_along.x;
    if (denominator == 0)
        return false;
    const Vector2<float> offset = vec(line.from - segment.from);
    const float t = (offset.x * line_along.y - offset.y * line_along.x) / denominator;
    if (!(t > 0 && t < 1))
        return false;
    hit = {segment.from.x + along.x * t, segment.from.y + along.y * t};
    return true;
}

std::ostream& print_texture_map_point(std::ostream& out, const TexturedPoint& point) {
    return out << "pixel = (" << point.position.x << "; " << point.position.y << ")   texel = ("
               << point.texture.x << "; " << point.texture.y << ")";
}

} // namespace zorva::lumo

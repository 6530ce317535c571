/*
 * Supplies the geometry for drawing a textured quad in perspective as small pieces.
 * make_quad_piece ranks a piece by its longest edge, cut_line finds a cut that follows the quad's
 * perspective, and cut_piece builds either half from the points where that cut meets the edges.
 * TextureFrame then turns the texture coordinates, and intersect_textured_edge and segments_differ
 * serve the clipping of the resulting triangles.
 */
#include "gui/drawers/images/quad_pieces.h"

#include "lib/converters/quad_edges.h"
#include "zorva/math/intersect_lines.h"
#include "zorva/math/plane_geometry.h"

#include <algorithm>
#include <cmath>

namespace zorva::math {

namespace {

std::array<Point2<float>, 4> corners_of_(const TexturedQuad& quad) {
    return {game::lib::quad_corner(quad[0]), game::lib::quad_corner(quad[1]),
            game::lib::quad_corner(quad[2]), game::lib::quad_corner(quad[3])};
}

Line2 edge_line_(const TexturedQuad& quad, int edge) {
    const auto [start, end] = game::lib::quad_edge(quad, edge);
    return line_through(game::lib::quad_corner(start), game::lib::quad_corner(end));
}

// A new vertex at the position with the texture coordinates t of the way from one corner's to
// the other's.
Lumo::TexVertex vertex_between_(const Lumo::TexVertex& from, const Lumo::TexVertex& to,
                                const Point2<float>& position, float t) {
    Lumo::TexVertex vertex;
    vertex.x = position.x;
    vertex.y = position.y;
    vertex.u = from.u + t * (to.u - from.u);
    vertex.v = from.v + t * (to.v - from.v);
    return vertex;
}

} // namespace

// Must succeed before map is used, since map divides by the stored width and height. The extents
// are the sides of the box around the turned picture: 100 by 50 at a quarter turn gives 50 by 100.
bool TextureFrame::set_up(const TexturedQuad& quad, float width, float height, float angle) {
    m_valid = width > 0 && height > 0;
    if (!m_valid)
        return false;
    float u_min = quad[0].u;
    float u_max = quad[0].u;
    float v_min = quad[0].v;
    float v_max = quad[0].v;
    for (const Lumo::TexVertex& vertex : quad) {
        u_min = std::min(u_min, vertex.u);
        u_max = std::max(u_max, vertex.u);
        v_min = std::min(v_min, vertex.v);
        v_max = std::max(v_max, vertex.v);
    }
    m_angle = angle;
    m_centre = {(u_min + u_max) / 2, (v_min + v_max) / 2};
    m_width = width;
    m_height = height;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    m_extent_x = std::fabs(c * width) + std::fabs(s * height);
    m_extent_y = std::fabs(c * height) + std::fabs(s * width);
    return true;
}

// Scales the distance from the centre to pixels, turns it and scales it back by the picture's own
// sides. For 100 by 50 at a quarter turn, a point 0.5 right of the centre becomes 25 pixels, then
// 0.5 below it. At angle 0 the coordinates come back unchanged.
Point2<float> TextureFrame::map(float u, float v) const {
    const float du = (u - m_centre.x) * m_extent_x;
    const float dv = (v - m_centre.y) * m_extent_y;
    const float c = std::cos(m_angle);
    const float s = std::sin(m_angle);
    const float x = du * c - dv * s;
    const float y = du * s + dv * c;
    return {m_centre.x + x / m_width, m_centre.y + y / m_height};
}

bool quad_is_rectangle(const TexturedQuad& quad) {
    return quad_is_rectangle(corners_of_(quad));
}

QuadPiece make_quad_piece(const TexturedQuad& quad) {
    const auto [start, end] = game::lib::quad_edge(quad, game::lib::quad_longest_edge(quad));
    return {quad, distance(game::lib::quad_corner(start), game::lib::quad_corner(end))};
}

// The cut runs through the point and the place where the pair's two edges meet when extended.
// Parallel edges have no such place, so the cut takes the direction of the first.
Line2 cut_line(const TexturedQuad& quad, int pair, const Point2<float>& point) {
    const auto [first, second] = game::lib::quad_edge_pairs(pair);
    const Line2 first_line = edge_line_(quad, first);
    Point2<float> vanishing;
    if (!intersect_lines(first_line, edge_line_(quad, second), vanishing))
        return {point, first_line.direction};
    return {point, {point.x - vanishing.x, point.y - vanishing.y}};
}

// Positions come from the caller; just the texture coordinates are derived here. With pair 1 and
// level 2, a set flag puts the cut at 0.25 of the way from corner 0 to 1, a clear one at 0.75.
// Either half keeps the corner order, so its edges can be numbered the same way when it is cut
// again.
TexturedQuad cut_piece(const TexturedQuad& quad, int pair, bool side, const Point2<float>& first,
                       const Point2<float>& second, int level, bool level_flag) {
    const float part = std::pow(0.5f, static_cast<float>(level));
    if (pair == 1) {
        const float t = level_flag ? part : 1.0f - part;
        const Lumo::TexVertex a = vertex_between_(quad[0], quad[1], first, t);
        const Lumo::TexVertex b = vertex_between_(quad[3], quad[2], second, t);
        if (side)
            return {quad[0], a, b, quad[3]};
        return {a, quad[1], quad[2], b};
    }
    // Here the side picked by true holds corners 2 and 3, at the far end of t, so the flag works
    // the other way round.
    const float t = level_flag ? 1.0f - part : part;
    const Lumo::TexVertex a = vertex_between_(quad[1], quad[2], first, t);
    const Lumo::TexVertex b = vertex_between_(quad[0], quad[3], second, t);
    if (side)
        return {b, a, quad[2], quad[3]};
    return {quad[0], quad[1], a, b};
}

// Looks for the crossing in texture space and carries it over to the screen: from u -1 to 1, a
// crossing at 0 gives t = 0.5, halfway between the screen positions.
bool intersect_textured_edge(const ClipVertex& a, const ClipVertex& b, const Line2& line,
                             ClipVertex& crossing) {
    Point2<float> at;
    if (!intersect_segment_line({a.u, a.v, b.u, b.v}, line, at))
        return false;
    const float du = b.u - a.u;
    const float dv = b.v - a.v;
    const float length2 = du * du + dv * dv;
    crossing.u = at.x;
    crossing.v = at.y;
    // An edge with almost no length in texture would make the division meaningless, so the middle
    // of its screen positions is used.
    if (length2 > k_projection_tolerance) {
        const float t = ((at.x - a.u) * du + (at.y - a.v) * dv) / length2;
        crossing.x = a.x + (b.x - a.x) * t;
        crossing.y = a.y + (b.y - a.y) * t;
    } else {
        crossing.x = (a.x + b.x) / 2;
        crossing.y = (a.y + b.y) / 2;
    }
    return true;
}

// Packs position and texture into one segment, so that points at the same place with different
// texture coordinates are kept apart.
bool segments_differ(const ClipVertex& a, const ClipVertex& b) {
    return segments_differ(Segment2<float>{a.x, a.y, a.u, a.v},
                           Segment2<float>{b.x, b.y, b.u, b.v});
}

} // namespace zorva::math

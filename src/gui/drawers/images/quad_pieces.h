// The pieces of the quad subdivision with which the perspective drawer lays an image onto a
// distorted quad: textured quads and the pieces they are cut into, the cut lines that follow the
// quad's perspective, the halves a cut leaves, the frame that turns texture coordinates with the
// quad's angle, and the clip vertices of the triangles clipped to the texture square.
//
// Corners run top left, top right, bottom right, bottom left. As segments, edge 0 runs from
// corner 0 to corner 1, edge 1 from corner 2 to corner 1, edge 2 from corner 3 to corner 2 and
// edge 3 from corner 3 to corner 0 (the quad edge table of the game library); pair 0 is edges 0
// and 2, pair 1 edges 1 and 3. Every step is a float; the unit is compiled without fused
// multiply-adds, as the plane geometry is.
#pragma once

#include "framework/graphics/geometry/TexVertex.h"
#include "zorva/math/Point2.h"
#include "zorva/math/line_through.h"

#include <array>

namespace zorva::math {

// Four vertices in corner order; a default vertex has z 0, rhw 1 and no colour.
using TexturedQuad = std::array<Lumo::TexVertex, 4>;

// A piece of the subdivision, keyed by the length of its longest edge.
struct QuadPiece {
    TexturedQuad quad;
    float key = 0;
};

// A vertex of a triangle being clipped: its position and its texture coordinates.
struct ClipVertex {
    float x = 0;
    float y = 0;
    float u = 0;
    float v = 0;

    bool operator==(const ClipVertex&) const = default;
};

struct ClipTriangle {
    ClipTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c)
        : vertices{a, b, c} {}

    std::array<ClipVertex, 3> vertices;
};

// Where an image's texture coordinates go on a quad turned by an angle: about the centre of the
// quad's texture box, stretched by the turned extents of the image and turned by the angle.
class TextureFrame {
public:
    // False, and no frame, for an image without pixels: every mapping would divide by zero.
    bool set_up(const TexturedQuad& quad, float width, float height, float angle);
    bool valid() const { return m_valid; }
    // (u, v) through the frame; the frame must be valid.
    Point2<float> map(float u, float v) const;

private:
    bool m_valid = false;
    float m_angle = 0;
    Point2<float> m_centre; // of the box of the quad's four texture coordinates
    float m_width = 0;      // the image's size
    float m_height = 0;
    float m_extent_x = 0; // |cos a * width| + |sin a * height|
    float m_extent_y = 0; // |cos a * height| + |sin a * width|
};

// Opposite edges and diagonals agree in length within 0.1.
bool quad_is_rectangle(const TexturedQuad& quad);
QuadPiece make_quad_piece(const TexturedQuad& quad);
// The line through the point toward the crossing of the lines of the pair's two edges (pair 0:
// edges 0 and 2, pair 1: edges 1 and 3); along the pair's first edge when they are parallel.
Line2 cut_line(const TexturedQuad& quad, int pair, const Point2<float>& point);
// One half of the quad cut through the points first and second, at the texture parameter
// 0.5^level or 1 - 0.5^level along the crossed edges. Pair 1 cuts edges 0 and 2 (first on
// corner 0 to 1, second on corner 3 to 2): the side holding corners 0 and 3 when side is set,
// else the one holding 1 and 2. Pair 0 cuts edges 1 and 3 (first on corner 1 to 2, second on
// corner 0 to 3): the side holding corners 2 and 3 when side is set, else 0 and 1.
TexturedQuad cut_piece(const TexturedQuad& quad, int pair, bool side, const Point2<float>& first,
                       const Point2<float>& second, int level, bool level_flag);
// The crossing of the line, given in texture space, with the edge from a to b in texture space:
// its texture coordinates, and a position at the same parameter along the edge, or the middle of
// the edge when its texture length is next to nothing. False when they do not cross.
bool intersect_textured_edge(const ClipVertex& a, const ClipVertex& b, const Line2& line,
                             ClipVertex& crossing);
// Both the positions and the texture coordinates differ (segments_differ of (x, y, u, v)).
bool segments_differ(const ClipVertex& a, const ClipVertex& b);

} // namespace zorva::math

// The triangle front end's clipper: one triangle against the four lines of the clip rectangle,
// Sutherland-Hodgman, into a convex polygon of the same vertex kind. A vertex exactly on a line
// is inside; every cut is interpolated in float from the outside vertex, so two polygons that
// share an edge get the same cut.
#pragma once

#include "framework/rasterizer/rasterize_triangle_strip.h"

#include <cstdint>

namespace Lumo {

// Vertex pointers a polygon list may hold, besides its closing null. A triangle clipped by four
// lines keeps at most seven.
constexpr std::int32_t k_clip_list_size = 64;

// Room for the vertices the cuts create, one pool per drawing call so that threads drawing at
// once never share one; the front end empties it before every triangle.
struct ClipVertexPool {
    static constexpr std::int32_t k_size = 64;

    // Null when full, which four cuts of one triangle never make it.
    RasterVertex* take() { return m_used < k_size ? &m_vertices[m_used++] : nullptr; }
    void clear() { m_used = 0; }

    RasterVertex m_vertices[k_size]; // the cut vertices
    std::int32_t m_used = 0;         // how many of them the current triangle has taken
};

// in: three vertex pointers and a null; out: room for k_clip_list_size pointers and a null.
// Returns the polygon's vertex count: 0, or 3 and more.
std::int32_t clip_triangle(const RasterVertex** out, const RasterVertex* const* in, float xmin,
                           float xmax, float ymin, float ymax, ClipVertexPool& pool);

// One line each: outside is x < bound, x > bound, y < bound and y > bound. Each reads a
// null-terminated list, writes one and returns its length.
std::int32_t clip_left(const RasterVertex* const* in, const RasterVertex** out, float bound,
                       ClipVertexPool& pool);
std::int32_t clip_right(const RasterVertex* const* in, const RasterVertex** out, float bound,
                        ClipVertexPool& pool);
std::int32_t clip_top(const RasterVertex* const* in, const RasterVertex** out, float bound,
                      ClipVertexPool& pool);
std::int32_t clip_bottom(const RasterVertex* const* in, const RasterVertex** out, float bound,
                         ClipVertexPool& pool);

// The point of the edge from the outside vertex to the inside one at the vertical line x = line
// (cut_edge_x) or the horizontal line y = line (cut_edge_y). The cut coordinate is interpolated
// like the others rather than set to the line; colour channels are truncated.
void cut_edge_x(RasterVertex& cut, const RasterVertex& inside, const RasterVertex& outside,
                float line);
void cut_edge_y(RasterVertex& cut, const RasterVertex& inside, const RasterVertex& outside,
                float line);

} // namespace Lumo

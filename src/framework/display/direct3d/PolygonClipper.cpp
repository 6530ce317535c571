/*
 * Cuts convex polygons by one axis-aligned plane after another and either hands back the rest or
 * draws it. Each pass walks the edges of an input list and appends the surviving corners, plus a
 * new vertex at each crossing, to an output list; the two lists are then swapped for the next
 * plane. The public min and max forms share one implementation, chosen by a template flag, and the
 * overloads of coordinate and interpolate adapt it to the two vertex layouts. Passes append, so
 * the output has to be emptied between planes. No state is kept between calls.
 */
#include "framework/display/direct3d/PolygonClipper.h"

#include "framework/display/direct3d/D3DInterface.h"

namespace Lumo {

namespace {

// Per channel in double, truncated; equal colours stay exactly as they are.
std::uint32_t blend_color(std::uint32_t p, std::uint32_t c, float t) {
    if (p == c)
        return p;
    std::uint32_t out = 0;
    // The four 8-bit channels are blended one by one so that none carries into its neighbour. From
    // 0x00 to 0xFF at t = 0.5 a channel gives 127.5, stored as 127.
    for (int shift = 0; shift < 32; shift += 8) {
        const double a = static_cast<double>((p >> shift) & 0xFF);
        const double b = static_cast<double>((c >> shift) & 0xFF);
        const auto channel = static_cast<std::int32_t>(a + static_cast<double>(t) * (b - a));
        out |= (static_cast<std::uint32_t>(channel) & 0xFF) << shift;
    }
    return out;
}

float lerp(float p, float c, float t) {
    return p + (c - p) * t;
}

// Lets one clipping routine work on any axis. An unknown selector reads as 0 for every vertex, so
// the polygon is then kept or dropped whole.
template <class Vertex>
float select(const Vertex& v, std::int32_t selector) {
    switch (selector) {
    case PolygonClipper::k_x:
        return v.x;
    case PolygonClipper::k_y:
        return v.y;
    case PolygonClipper::k_z:
        return v.z;
    case PolygonClipper::k_u:
        return v.u;
    case PolygonClipper::k_v:
        return v.v;
    default:
        return 0.0f;
    }
}

// Starts from a copy of p, so a field not blended below keeps p's value. A field added to a layout
// needs its own line here if it should vary along an edge.
template <class Vertex>
Vertex interpolate_common(const Vertex& p, const Vertex& c, float t) {
    Vertex out = p; // specular and the second coordinates are p's
    out.x = lerp(p.x, c.x, t);
    out.y = lerp(p.y, c.y, t);
    out.z = lerp(p.z, c.z, t);
    out.u = lerp(p.u, c.u, t);
    out.v = lerp(p.v, c.v, t);
    out.diffuse = blend_color(p.diffuse, c.diffuse, t);
    return out;
}

} // namespace

float PolygonClipper::coordinate(const D3DTLVertex& vertex, std::int32_t selector) {
    return select(vertex, selector);
}

float PolygonClipper::coordinate(const D3DLVertex& vertex, std::int32_t selector) {
    return select(vertex, selector);
}

D3DTLVertex PolygonClipper::interpolate(const D3DTLVertex& previous, const D3DTLVertex& current,
                                        float t) {
    D3DTLVertex out = interpolate_common(previous, current, t);
    // rhw exists only in the screen-space layout, so it is blended here and not in the common
    // part.
    out.rhw = lerp(previous.rhw, current.rhw, t);
    return out;
}

D3DLVertex PolygonClipper::interpolate(const D3DLVertex& previous, const D3DLVertex& current,
                                       float t) {
    return interpolate_common(previous, current, t);
}

// Handles the edge from previous to current and emits its end, never its start, which belongs to
// the edge before. Inside to inside adds current; inside to outside adds the crossing; outside to
// inside adds the crossing, then current; outside to outside adds nothing.
template <class Vertex, bool k_min>
void PolygonClipper::clip_edge_(std::int32_t selector, float value, const Vertex& previous,
                                const Vertex& current, D3DVertexList<Vertex>& output) const {
    const float p = coordinate(previous, selector);
    const float c = coordinate(current, selector);
    // The kept range is half open: a vertex exactly on the value stays for min and is out for max.
    // On a max cut such a vertex still returns as the crossing, with t at 0 or 1, if its neighbour
    // is inside.
    const bool p_out = k_min ? p < value : p >= value;
    const bool c_out = k_min ? c < value : c >= value;
    if (p_out && c_out)
        return;
    if (p_out != c_out) {
        // The ends lie on different sides, so p and c differ and the division is never by zero.
        // For p = 0.5, c = 1.5 and value 1, t is 0.5.
        const float t = (value - p) / (c - p);
        output.push_back(interpolate(previous, current, t));
    }
    if (!c_out)
        output.push_back(current);
}

// The closing edge from the last vertex to the first goes first, which keeps the corners in input
// order. A triangle with u 0.5, 1.5, 0.5 cut at max 1 becomes four corners: the first, two
// crossings and the third. An input of fewer than two vertices adds nothing, so an emptied polygon
// passes through later planes unharmed.
template <class Vertex, bool k_min>
void PolygonClipper::clip_(std::int32_t selector, float value, const D3DVertexList<Vertex>& input,
                           D3DVertexList<Vertex>& output) const {
    const std::int32_t n = input.size();
    if (n < 2)
        return;
    clip_edge_<Vertex, k_min>(selector, value, input[n - 1], input[0], output);
    for (std::int32_t i = 0; i + 1 < n; ++i)
        clip_edge_<Vertex, k_min>(selector, value, input[i], input[i + 1], output);
}

template <class Vertex>
void PolygonClipper::clip_min(std::int32_t selector, float value,
                              const D3DVertexList<Vertex>& input,
                              D3DVertexList<Vertex>& output) const {
    clip_<Vertex, true>(selector, value, input, output);
}

template <class Vertex>
void PolygonClipper::clip_max(std::int32_t selector, float value,
                              const D3DVertexList<Vertex>& input,
                              D3DVertexList<Vertex>& output) const {
    clip_<Vertex, false>(selector, value, input, output);
}

template <class Vertex>
void PolygonClipper::clip_edge_min(std::int32_t selector, float value, const Vertex& previous,
                                   const Vertex& current, D3DVertexList<Vertex>& output) const {
    clip_edge_<Vertex, true>(selector, value, previous, current, output);
}

template <class Vertex>
void PolygonClipper::clip_edge_max(std::int32_t selector, float value, const Vertex& previous,
                                   const Vertex& current, D3DVertexList<Vertex>& output) const {
    clip_edge_<Vertex, false>(selector, value, previous, current, output);
}

void PolygonClipper::clip_and_draw_polygon(win::IDirect3DDevice8* device, const Rect& clip,
                                           const D3DTLVertexList& polygon) const {
    // The cuts run on a copy because the caller's polygon is const; a and b then trade places
    // after each plane.
    D3DTLVertexList a(polygon);
    D3DTLVertexList b;
    const auto left = static_cast<float>(clip.m_x);
    const auto top = static_cast<float>(clip.m_y);
    const auto right = static_cast<float>(clip.m_x + clip.m_width);
    const auto bottom = static_cast<float>(clip.m_y + clip.m_height);
    clip_min(k_x, left, a, b);
    a.swap(b);
    b.clear();
    clip_min(k_y, top, a, b);
    a.swap(b);
    b.clear();
    clip_max(k_x, right, a, b);
    a.swap(b);
    b.clear();
    // There is no swap after the last plane, so the result is in b.
    clip_max(k_y, bottom, a, b);
    if (b.size() <= 2)
        return;
    // A fan of n corners is n - 2 triangles, hence the primitive count; two corners or fewer leave
    // no area and return above.
    device->SetVertexShader(k_tl_vertex_format);
    D3DInterface::check_error(device->DrawPrimitiveUP(win::D3DPT_TRIANGLEFAN,
                                                      static_cast<win::UINT>(b.size() - 2),
                                                      b.data(), sizeof(D3DTLVertex)),
                              "DrawPrimitive (Tri) 1");
}

// The four cuts alternate between the caller's list and a local one. A convex shape gains at most
// one corner per plane, so a triangle ends with seven at most, well within the list's in-place
// room. The final swap leaves the result in the caller's list.
template <class Vertex>
void PolygonClipper::clip_to_unit_uv_(D3DVertexList<Vertex>& list) const {
    D3DVertexList<Vertex> work;
    clip_min(k_u, 0.0f, list, work);
    list.swap(work);
    work.clear();
    clip_min(k_v, 0.0f, list, work);
    list.swap(work);
    work.clear();
    clip_max(k_u, 1.0f, list, work);
    list.swap(work);
    work.clear();
    clip_max(k_v, 1.0f, list, work);
    list.swap(work);
}

void PolygonClipper::clip_to_unit_uv(D3DTLVertexList& list) const {
    clip_to_unit_uv_(list);
}

void PolygonClipper::clip_to_unit_uv(D3DLVertexList& list) const {
    clip_to_unit_uv_(list);
}

// The template bodies are in this source file, so other files can link only against the layouts
// instantiated here. A further vertex layout needs its own lines below as well as overloads of
// coordinate and interpolate.
template void PolygonClipper::clip_min(std::int32_t, float, const D3DTLVertexList&,
                                       D3DTLVertexList&) const;
template void PolygonClipper::clip_min(std::int32_t, float, const D3DLVertexList&,
                                       D3DLVertexList&) const;
template void PolygonClipper::clip_max(std::int32_t, float, const D3DTLVertexList&,
                                       D3DTLVertexList&) const;
template void PolygonClipper::clip_max(std::int32_t, float, const D3DLVertexList&,
                                       D3DLVertexList&) const;
template void PolygonClipper::clip_edge_min(std::int32_t, float, const D3DTLVertex&,
                                            const D3DTLVertex&, D3DTLVertexList&) const;
template void PolygonClipper::clip_edge_min(std::int32_t, float, const D3DLVertex&,
                                            const D3DLVertex&, D3DLVertexList&) const;
template void PolygonClipper::clip_edge_max(std::int32_t, float, const D3DTLVertex&,
                                            const D3DTLVertex&, D3DTLVertexList&) const;
template void PolygonClipper::clip_edge_max(std::int32_t, float, const D3DLVertex&,
                                            const D3DLVertex&, D3DLVertexList&) const;

} // namespace Lumo

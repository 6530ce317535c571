// Clipping of convex polygons for the renderer, one axis-aligned plane at a time: transformed
// quads and filled polygons against a clip rectangle, and triangles of a tiled image against the
// unit square of one texture piece. Works on both vertex layouts and on vertex lists that keep
// their first 100 vertices in place, so the usual cases allocate nothing.
#pragma once

#include "framework/display/direct3d/D3DVertex.h"
#include "framework/graphics/geometry/Rect.h"
#include "platform/d3d8/d3d8.h"

#include <algorithm>
#include <cstdint>

namespace Lumo {

// A growable list of one vertex layout; doubles its room when full.
template <class Vertex>
class D3DVertexList {
public:
    static constexpr std::int32_t k_in_place = 100;

    D3DVertexList() = default;
    D3DVertexList(const D3DVertexList& other) { *this = other; }
    D3DVertexList& operator=(const D3DVertexList& other) {
        if (this == &other)
            return *this;
        reserve(other.m_count);
        m_count = other.m_count;
        std::copy(other.m_data, other.m_data + other.m_count, m_data);
        return *this;
    }
    ~D3DVertexList() {
        if (m_data != m_in_place)
            delete[] m_data;
    }

    // A request that is not larger changes nothing.
    void reserve(std::int32_t capacity) {
        if (capacity <= m_capacity)
            return;
        auto* data = new Vertex[static_cast<std::size_t>(capacity)];
        std::copy(m_data, m_data + m_count, data);
        if (m_data != m_in_place)
            delete[] m_data;
        m_data = data;
        m_capacity = capacity;
    }
    void push_back(const Vertex& vertex) {
        if (m_count == m_capacity)
            reserve(m_capacity * 2);
        m_data[m_count++] = vertex;
    }
    void clear() { m_count = 0; }
    void swap(D3DVertexList& other);

    std::int32_t size() const { return m_count; }
    std::int32_t capacity() const { return m_capacity; }
    bool in_place() const { return m_data == m_in_place; }
    Vertex* data() { return m_data; }
    const Vertex* data() const { return m_data; }
    Vertex& operator[](std::int32_t i) { return m_data[i]; }
    const Vertex& operator[](std::int32_t i) const { return m_data[i]; }

private:
    Vertex m_in_place[k_in_place];
    Vertex* m_data = m_in_place; // the in-place room or allocated storage
    std::int32_t m_count = 0;
    std::int32_t m_capacity = k_in_place;
};

// Exchanges contents; in-place vertices are copied, allocated storage changes hands.
template <class Vertex>
void D3DVertexList<Vertex>::swap(D3DVertexList& other) {
    if (!in_place() && !other.in_place()) {
        std::swap(m_data, other.m_data);
        std::swap(m_count, other.m_count);
        std::swap(m_capacity, other.m_capacity);
        return;
    }
    D3DVertexList copy(*this);
    *this = other;
    other = copy;
}

using D3DTLVertexList = D3DVertexList<D3DTLVertex>;
using D3DLVertexList = D3DVertexList<D3DLVertex>;

// Stateless; one instance serves every call. Selectors: 0 x, 1 y, 2 z, 3 u, 4 v.
class PolygonClipper {
public:
    enum Coordinate : std::int32_t { k_x = 0, k_y = 1, k_z = 2, k_u = 3, k_v = 4 };

    // Append to the output the part where the coordinate is >= value (min) or < value (max).
    template <class Vertex>
    void clip_min(std::int32_t selector, float value, const D3DVertexList<Vertex>& input,
                  D3DVertexList<Vertex>& output) const;
    template <class Vertex>
    void clip_max(std::int32_t selector, float value, const D3DVertexList<Vertex>& input,
                  D3DVertexList<Vertex>& output) const;
    template <class Vertex>
    void clip_edge_min(std::int32_t selector, float value, const Vertex& previous,
                       const Vertex& current, D3DVertexList<Vertex>& output) const;
    template <class Vertex>
    void clip_edge_max(std::int32_t selector, float value, const Vertex& previous,
                       const Vertex& current, D3DVertexList<Vertex>& output) const;

    static float coordinate(const D3DTLVertex& vertex, std::int32_t selector);
    static float coordinate(const D3DLVertex& vertex, std::int32_t selector);
    static D3DTLVertex interpolate(const D3DTLVertex& previous, const D3DTLVertex& current,
                                   float t);
    static D3DLVertex interpolate(const D3DLVertex& previous, const D3DLVertex& current, float t);

    // Clips to the rectangle and draws the rest as a fan; the caller has bound the texture.
    void clip_and_draw_polygon(win::IDirect3DDevice8* device, const Rect& clip,
                               const D3DTLVertexList& polygon) const;
    // In place, to 0 <= u < 1 and 0 <= v < 1.
    void clip_to_unit_uv(D3DTLVertexList& list) const;
    void clip_to_unit_uv(D3DLVertexList& list) const;

private:
    template <class Vertex>
    void clip_to_unit_uv_(D3DVertexList<Vertex>& list) const;
    template <class Vertex, bool k_min>
    void clip_edge_(std::int32_t selector, float value, const Vertex& previous,
                    const Vertex& current, D3DVertexList<Vertex>& output) const;
    template <class Vertex, bool k_min>
    void clip_(std::int32_t selector, float value, const D3DVertexList<Vertex>& input,
               D3DVertexList<Vertex>& output) const;
};

} // namespace Lumo

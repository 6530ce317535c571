// A small triangle rasterizer for the tests that read pixels back, installed for the lifetime of
// the object: pixel centres inside a triangle take the nearest texel, modulated by the colour
// (and the vertex colours when there are any). Mode 0 only; pixels are replaced, not blended.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/rasterizer/rasterize_triangle_strip.h"

#include <algorithm>
#include <cmath>

namespace a3d_test {

// Installing and restoring go by scope: the constructor keeps whatever rasterizer was set before
// and the destructor puts it back, so nested objects have to end in reverse order.
class StandInRasterizer {
public:
    StandInRasterizer() : m_previous(Lumo::set_triangle_strip_rasterizer(&draw)) {}
    ~StandInRasterizer() { Lumo::set_triangle_strip_rasterizer(m_previous); }
    // A copy would put the previous rasterizer back a second time, at its own end, so copying is
    // ruled out.
    StandInRasterizer(const StandInRasterizer&) = delete;
    StandInRasterizer& operator=(const StandInRasterizer&) = delete;

    // Static because draw is a plain function without an object. It also counts triangles that
    // draw then skips, and a new object does not reset it.
    static inline int triangles = 0; // handed over so far

private:
    // Multiplies channel by channel, with 255 as one: 128 by 255 stays 128, and 128 by 128 gives
    // 64.
    static std::uint32_t modulate(std::uint32_t texel, std::uint32_t by) {
        std::uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= (((texel >> shift) & 0xFF) * ((by >> shift) & 0xFF) / 255) << shift;
        return out;
    }
    static void draw(const Lumo::RasterVertex* v, std::int32_t count, Lumo::MemoryImage* texture,
                     const Lumo::Color& color, std::int32_t mode, const Lumo::Rect& clip,
                     std::uint32_t* bits, std::int32_t pitch, std::int32_t, bool,
                     bool vertex_colors) {
        ++triangles;
        if (mode != 0 || !texture || texture->get_width() <= 0 || count < 3)
            return;
        const Lumo::RasterVertex &a = v[0], &b = v[1], &c = v[2];
        // Twice the signed area. Dividing by it below cancels the sign, so both windings give
        // positive weights inside; zero means a degenerate triangle and would divide by zero.
        const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        if (area == 0)
            return;
        // The lower bounds are held at 0, the upper ones come from the clip alone, so the clip
        // must end within the destination.
        for (int y = std::max(clip.m_y, 0); y < clip.m_y + clip.m_height; ++y)
            for (int x = std::max(clip.m_x, 0); x < clip.m_x + clip.m_width; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                // Each weight is the share of the area opposite its corner. For (0,0), (4,0),
                // (0,4) the first pixel centre (0.5, 0.5) gets 12 / 16 = 0.75, then 0.125 and
                // 0.125.
                const float wa = ((b.x - px) * (c.y - py) - (c.x - px) * (b.y - py)) / area;
                const float wb = ((c.x - px) * (a.y - py) - (a.x - px) * (c.y - py)) / area;
                const float wc = 1 - wa - wb;
                // A weight of 0 passes, so centres on an edge shared by two triangles are written
                // by both and the later one stays.
                if (wa < 0 || wb < 0 || wc < 0)
                    continue;
                const float u = wa * a.u + wb * b.u + wc * c.u;
                const float t = wa * a.v + wb * b.v + wc * c.v;
                // At u = 1 the product equals the width, one past the last texel; a width of 4
                // gives 4, held to 3.
                const int tx = std::clamp(static_cast<int>(u * texture->get_width()), 0,
                                          texture->get_width() - 1);
                const int ty = std::clamp(static_cast<int>(t * texture->get_height()), 0,
                                          texture->get_height() - 1);
                std::uint32_t texel = texture->GetBits()[ty * texture->get_width() + tx];
                texel = modulate(texel, color.to_argb());
                // Flat colour: the first vertex counts for the whole triangle.
                if (vertex_colors)
                    texel = modulate(texel, static_cast<std::uint32_t>(a.color));
                // The pitch is in bytes, the pixels are 4 bytes each.
                bits[y * (pitch / 4) + x] = texel;
            }
    }

    Lumo::TriangleStripRasterizer m_previous;
};

} // namespace a3d_test

// The memory image's matrix blit and textured triangles: both become vertices for the software
// triangle rasterizer.
#include "framework/graphics/drawing/GraphicsState.h"
#include "framework/graphics/geometry/Matrix3x3.h"
#include "framework/graphics/geometry/TexVertex.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/rasterizer/rasterize_triangle_strip.h"

namespace Lumo {

// Only a forced image with neither transparency flag set is drawn as 888; an unforced one stays
// 8888 even when both flags are false.
std::int32_t MemoryImage::raster_format() const {
    return m_forced && !m_has_trans && !m_has_alpha ? k_format_888 : k_format_8888;
}

// Resolves the source to the image that holds the pixels, then has draw_matrix_quad write into
// this image's own bits. The source must not be null, since the loop reads its parent at once.
void MemoryImage::blit_matrix(Image* source, float x, float y, const Matrix3x3& matrix,
                              const Rect& clip, const Color& color, std::int32_t mode,
                              const Rect& source_rect, bool linear_blend) {
    // A region draws from its parent, its rectangle moved into the parent.
    Rect rect = source_rect;
    // Regions can nest, so the offsets add up: a rectangle at (2, 3) in a region at (10, 20),
    // whose parent is itself a region at (100, 0), ends at (112, 23). Its size stays the same.
    while (source->m_parent) {
        rect.m_x += source->m_region_x;
        rect.m_y += source->m_region_y;
        source = source->m_parent;
    }
    // Set after the walk, so the mark lands on the outermost parent and not on the region.
    source->m_drawn = true;
    std::uint32_t* bits = GetBits();
    // The rasterizer writes wherever the clip lets it: never past the image's own pixels.
    draw_matrix_quad(source, x, y, matrix, clip.intersection(Rect(0, 0, m_width, m_height)), color,
                     mode, rect, bits, m_width * 4, raster_format(), linear_blend);
    bits_changed();
}

// Draws into whatever buffer bits, pitch and format describe, and reads no pixel or size of this
// image. The caller must therefore pass a clip that already lies inside that buffer.
void MemoryImage::draw_matrix_quad(Image* source, float x, float y, const Matrix3x3& matrix,
                                   const Rect& clip, const Color& color, std::int32_t mode,
                                   const Rect& source_rect, std::uint32_t* bits, std::int32_t pitch,
                                   std::int32_t format, bool linear_blend) {
    auto* texture = dynamic_cast<MemoryImage*>(source);
    // The cast gives null for a null source or another kind of image. The size test keeps the
    // divisions below from dividing by zero.
    if (!texture || texture->m_width <= 0 || texture->m_height <= 0)
        return;
    const float w = static_cast<float>(source_rect.m_width);
    const float h = static_cast<float>(source_rect.m_height);
    const float texture_w = static_cast<float>(texture->m_width);
    const float texture_h = static_cast<float>(texture->m_height);
    const float hw = w / 2, hh = h / 2;
    // Texture coordinates are fractions of the whole texture: a rectangle at x 16, 32 wide, in a
    // texture 64 wide gives u0 = 0.25 and u1 = 0.75.
    const float u0 = static_cast<float>(source_rect.m_x) / texture_w;
    const float u1 = (static_cast<float>(source_rect.m_x) + w) / texture_w;
    const float v0 = static_cast<float>(source_rect.m_y) / texture_h;
    const float v1 = (static_cast<float>(source_rect.m_y) + h) / texture_h;
    // Strip order matters: top left, top right, bottom left, bottom right make two triangles that
    // share the diagonal. Going round the edge instead would not cover the rectangle.
    RasterVertex quad[4] = {
        {-hw, -hh, u0, v0, -1},
        {hw, -hh, u1, v0, -1},
        {-hw, hh, u0, v1, -1},
        {hw, hh, u1, v1, -1},
    };
    // The matrix acts about the rectangle's centre; the half pixel samples at pixel centres.
    for (RasterVertex& vertex : quad) {
        const auto moved = matrix.transform_point({vertex.x, vertex.y});
        // With an identity matrix, a rectangle 10 wide and x = 50, the left and right edges land
        // at 44.5 and 54.5.
        vertex.x = moved[0] + x - 0.5f;
        vertex.y = moved[1] + y - 0.5f;
    }
    rasterize_triangle_strip(quad, 4, texture, color, mode, clip, bits, pitch, format, linear_blend,
                             false);
}

void MemoryImage::draw_triangles(Image* texture, const TexVertex* vertices,
                                 std::int32_t triangle_count, const Rect& clip, const Color& color,
                                 std::int32_t mode, float trans_x, float trans_y,
                                 bool linear_blend) {
    TextureFactors f;
    // A region's vertices address the region, so its factors are fetched before the pointer moves
    // on to the parent; draw_triangle_list applies them to each u and v.
    if (texture && texture->m_parent) {
        f = texture->region_factors();
        texture = texture->m_parent;
    }
    if (texture)
        texture->m_drawn = true;
    std::uint32_t* bits = GetBits();
    draw_triangle_list(texture, vertices, triangle_count,
                       clip.intersection(Rect(0, 0, m_width, m_height)), color, mode, bits,
                       m_width * 4, raster_format(), trans_x, trans_y, linear_blend, f.u_offset,
                       f.v_offset, f.u_scale, f.v_scale);
    bits_changed();
}

// Every three consecutive vertices form a separate triangle, so the array must hold count * 3 of
// them; a count of zero or less draws nothing.
void MemoryImage::draw_triangle_list(Image* texture, const TexVertex* vertices, std::int32_t count,
                                     const Rect& clip, const Color& color, std::int32_t mode,
                                     std::uint32_t* bits, std::int32_t pitch, std::int32_t format,
                                     float trans_x, float trans_y, bool linear_blend,
                                     float u_offset, float v_offset, float u_scale, float v_scale) {
    // Null here does not stop the drawing, unlike in draw_matrix_quad: the triangles go to the
    // rasterizer without a texture.
    auto* memory_texture = dynamic_cast<MemoryImage*>(texture);
    // A one-sided mesh shows only its front faces, clockwise on the screen; drawing its back
    // faces too would paint its far side over its near one.
    const bool cull = m_current_graphics && !m_current_graphics->m_two_sided;
    for (std::int32_t t = 0; t < count; ++t) {
        // Widened before multiplying, because three times a large 32-bit index could overflow.
        const TexVertex* in = vertices + std::int64_t{t} * 3;
        if (cull) {
            // With y downwards a negative area runs counter-clockwise.
            const double area =
                (static_cast<double>(in[1].x) - in[0].x) *
                    (static_cast<double>(in[2].y) - in[0].y) -
                (static_cast<double>(in[2].x) - in[0].x) * (static_cast<double>(in[1].y) - in[0].y);
            // The corners (0, 0), (0, 10), (10, 0) give -100 and are skipped; swapping the last
            // two gives 100 and draws. A zero area is not culled.
            if (area < 0)
                continue;
        }
        RasterVertex triangle[3];
        bool vertex_colors = false;
        for (int i = 0; i < 3; ++i) {
            triangle[i] = {in[i].x + trans_x, in[i].y + trans_y, in[i].u * u_scale + u_offset,
                           in[i].v * v_scale + v_offset, static_cast<std::int32_t>(in[i].color)};
            // One nonzero colour turns vertex colours on for the whole triangle, and its other
            // corners then pass their 0 along. The flag starts afresh with each triangle.
            vertex_colors = vertex_colors || in[i].color != 0;
        }
        rasterize_triangle_strip(triangle, 3, memory_texture, color, mode, clip, bits, pitch,
                                 format, linear_blend, vertex_colors);
    }
}

} // namespace Lumo

// The surface image's matrix blit, textured triangles and coverage span fill: the renderer's
// entry points on the 3D screen, the memory image's front ends into the locked surface through
// the software rasterizer otherwise, and the span fill's own loop.
#include "framework/display/direct3d/D3DInterface.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/display/directdraw/DDImage_surface.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/drawing/GraphicsState.h"
#include "framework/rasterizer/rasterize_triangle_strip.h"

#include <algorithm>
#include <climits>
#include <type_traits>

namespace Lumo {

namespace {

using namespace win;
using namespace surface_pixels;

// The rasterizer draws 32-bit surfaces in red, green, blue order and the 565 and 555 surfaces;
// 0 for any other layout, which it must never be handed (its 32-bit drawers would write past
// 16-bit rows, or swap red and blue).
std::int32_t raster_format_of_(const DDPIXELFORMAT& f) {
    if (f.dwRGBBitCount == 32)
        return f.dwRBitMask == 0xFF0000 && f.dwGBitMask == 0xFF00 && f.dwBBitMask == 0xFF
                   ? k_format_888
                   : 0;
    // Both 16-bit layouts keep blue in the low five bits, so any other blue mask, such as that of
    // a red-low surface, is refused before red and green are looked at.
    if (f.dwRGBBitCount != 16 || f.dwBBitMask != 0x001F)
        return 0;
    if (f.dwRBitMask == 0xF800 && f.dwGBitMask == 0x07E0)
        return k_format_565;
    if (f.dwRBitMask == 0x7C00 && f.dwGBitMask == 0x03E0)
        return k_format_555;
    return 0;
}

} // namespace

// Runs body between a lock and its unlock, passing the first pixel, the row pitch and the raster
// format. The pitch is handed on in bytes, as DirectDraw reports it, even though the pointer is
// typed as 32-bit pixels. When the lock fails nothing is drawn and nothing is unlocked.
template <class Body>
void DDImage::rasterize_locked_(Body&& body) {
    if (!lock_for_drawing_())
        return;
    const std::int32_t format = raster_format_of_(m_lock_desc.ddpfPixelFormat);
    if (format != 0 && m_lock_desc.lpSurface)
        body(static_cast<std::uint32_t*>(m_lock_desc.lpSurface),
             static_cast<std::int32_t>(m_lock_desc.lPitch), format);
    // Reached for a refused format or a missing pointer too, so a lock that succeeded is given
    // back on both paths.
    unlock_surface();
    drop_memory_copies();
}

// Draws a source rectangle through a 3x3 matrix. The source must not be null, because it is
// dereferenced before any test.
void DDImage::blit_matrix(Image* source, float x, float y, const Matrix3x3& matrix,
                          const Rect& clip, const Color& color, std::int32_t mode,
                          const Rect& source_rect, bool linear_blend) {
    Rect from = source_rect;
    // Shifts the rectangle into the parent's pixels: for a sub-image at (64, 32), a source
    // rectangle at (0, 0) becomes one at (64, 32). From here on source is the parent, so the
    // parent is the one marked as drawn.
    resolve_parent(source, from);
    source->m_drawn = true;
    if (is_3d_screen()) {
        // The matrix acts about the source rectangle's centre, as in the software path.
        if (auto* image = dynamic_cast<MemoryImage*>(source))
            m_display->m_d3d->blit_transformed(image, clip, color, mode, from, matrix, linear_blend,
                                               m_current_graphics, x, y, true);
        return;
    }
    // The rasterizer writes straight into surface memory, so the clip is cut to the surface first.
    // The renderer gets the caller's clip as it is.
    const Rect inside_clip = clip.intersection(Rect(0, 0, m_width, m_height));
    rasterize_locked_([&](std::uint32_t* bits, std::int32_t pitch, std::int32_t format) {
        draw_matrix_quad(source, x, y, matrix, inside_clip, color, mode, from, bits, pitch, format,
                         linear_blend);
    });
}

// Turns the texture argument into the image that holds the pixels and fills in the factors that
// map a sub-image's coordinates into its parent. For a texture without a parent the factors keep
// their initial values. Returns null for a null texture or one that is not a MemoryImage.
MemoryImage* DDImage::triangle_texture_(Image* texture, TextureFactors& factors,
                                        TextureFactors& second_factors) {
    if (texture && texture->m_parent) {
        // The factors come from the sub-image, so they must be read before the pointer moves on to
        // the parent.
        factors = texture->region_factors();
        texture = texture->m_parent;
    }
    if (texture)
        texture->m_drawn = true;
    // The renderer reads the parent's texture; the replacement stays for later calls.
    if (m_current_graphics && m_current_graphics->m_second_texture &&
        m_current_graphics->m_second_texture->m_parent) {
        second_factors = m_current_graphics->m_second_texture->region_factors();
        m_current_graphics->m_second_texture = m_current_graphics->m_second_texture->m_parent;
    }
    return dynamic_cast<MemoryImage*>(texture);
}

// Draws a triangle list. Both texture factor sets go to the renderer, while the software
// rasterizer takes only the first, as offsets and scales for u and v.
void DDImage::draw_triangles(Image* texture, const TexVertex* vertices, std::int32_t triangle_count,
                             const Rect& clip, const Color& color, std::int32_t mode, float trans_x,
                             float trans_y, bool linear_blend) {
    TextureFactors f;
    TextureFactors second;
    MemoryImage* image = triangle_texture_(texture, f, second);
    if (is_3d_screen()) {
        m_display->m_d3d->draw_triangles(vertices, triangle_count, &clip, color, mode, image,
                                         m_current_graphics, trans_x, trans_y, linear_blend, f,
                                         second);
        return;
    }
    const Rect inside_clip = clip.intersection(Rect(0, 0, m_width, m_height));
    rasterize_locked_([&](std::uint32_t* bits, std::int32_t pitch, std::int32_t format) {
        draw_triangle_list(image, vertices, triangle_count, inside_clip, color, mode, bits, pitch,
                           format, trans_x, trans_y, linear_blend, f.u_offset, f.v_offset,
                           f.u_scale, f.v_scale);
    });
}

// Draws only through the renderer; on a software screen no pixels change, though the texture is
// still marked as drawn. The clip rectangle is unnamed because it is not passed on.
void DDImage::draw_triangles_3d(Image* texture, std::vector<TexVertex>& vertices,
                                std::int32_t triangle_count, const Rect&, const Color& color,
                                std::int32_t mode, float trans_x, float trans_y,
                                bool linear_blend) {
    TextureFactors f;
    TextureFactors second;
    MemoryImage* image = triangle_texture_(texture, f, second);
    if (is_3d_screen())
        m_display->m_d3d->draw_triangles_3d(vertices, triangle_count, color, mode, image,
                                            m_current_graphics, trans_x, trans_y, linear_blend, f,
                                            second);
}

// Fills horizontal spans with one colour, weighted by an 8-bit coverage mask. Each span is three
// integers, y, x and length, and coverage_left and coverage_top give the surface position of the
// mask's first byte. On a 3D screen the spans array is rewritten in place, so the caller must not
// expect its old values afterwards.
void DDImage::fill_spans_coverage(std::int32_t* spans, std::int32_t count, const Color& color,
                                  std::int32_t mode, const std::uint8_t* coverage,
                                  std::int32_t coverage_left, std::int32_t coverage_top,
                                  std::int32_t coverage_pitch, std::int32_t extra) {
    if (count <= 0)
        return;
    if (is_3d_screen()) {
        // The spans' bounding box becomes a temporary image that the renderer blits.
        std::int32_t left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
        for (std::int32_t n = 0; n < count; ++n) {
            const std::int32_t* span = spans + 3 * n;
            top = std::min(top, span[0]);
            bottom = std::max(bottom, span[0]);
            left = std::min(left, span[1]);
            // The right edge is inclusive: x 10 with length 5 ends at 14, and the width below
            // comes back as 14 - 10 + 1 = 5.
            right = std::max(right, span[1] + span[2] - 1);
        }
        for (std::int32_t n = 0; n < count; ++n) {
            spans[3 * n] -= top;
            spans[3 * n + 1] -= left;
        }
        const std::int32_t width = right - left + 1;
        const std::int32_t height = bottom - top + 1;
        MemoryImage box(m_app);
        box.Create(width, height);
        // The mask origin moves by the same amount as the spans, so each span still meets the same
        // coverage bytes.
        box.fill_spans_coverage(spans, count, color, mode, coverage, coverage_left - left,
                                coverage_top - top, coverage_pitch, extra);
        // The colour already went into the box, so the blit passes plain white.
        blit(&box, left, top, Rect(0, 0, width, height), Color(255, 255, 255, 255), mode);
        return;
    }
    if (!lock_for_drawing_())
        return;
    const DDPIXELFORMAT& f = m_lock_desc.ddpfPixelFormat;
    const std::uint32_t masks[3] = {f.dwRBitMask, f.dwGBitMask, f.dwBBitMask};
    const std::uint32_t channels[3] = {static_cast<std::uint32_t>(color.m_red),
                                       static_cast<std::uint32_t>(color.m_green),
                                       static_cast<std::uint32_t>(color.m_blue)};
    std::uint32_t native = 0;
    // Scales each 8-bit channel into its mask's position: on a 565 surface red 128 gives 128 *
    // 0xF800 >> 8 = 0x7C00, and masking leaves 0x7800.
    for (int c = 0; c < 3; ++c)
        native |= (channels[c] * masks[c] >> 8) & masks[c];
    const auto alpha = static_cast<std::uint32_t>(color.m_alpha);
    auto fill = [&](auto* first_pixel) {
        using Pixel = std::remove_reference_t<decltype(*first_pixel)>;
        const std::uint32_t n = static_cast<Pixel>(native);
        // Rows are stepped in bytes because lPitch is a byte count and need not equal the width
        // times the pixel size.
        auto* base = reinterpret_cast<std::uint8_t*>(first_pixel);
        for (std::int32_t s = 0; s < count; ++s) {
            const std::int32_t y = spans[3 * s];
            const std::int32_t x = spans[3 * s + 1];
            const std::int32_t length = spans[3 * s + 2];
            // Spans may reach past the surface: only its own pixels are written.
            if (y < 0 || y >= m_height)
                continue;
            auto* row = reinterpret_cast<Pixel*>(base + std::int64_t{y} * m_lock_desc.lPitch);
            // Points at the coverage byte for the span's own x, not for the clipped start: a span
            // at x = -3 begins drawing at pixel 0 with mask[3].
            const std::uint8_t* mask = coverage + std::int64_t{y - coverage_top} * coverage_pitch +
                                       (std::int64_t{x} - coverage_left);
            const std::int32_t from = std::max(x, 0);
            // The sum is taken in 64 bits so a long span cannot overflow before it is cut to the
            // surface width.
            const auto to = static_cast<std::int32_t>(
                std::min<std::int64_t>(std::int64_t{x} + length, m_width));
            for (std::int32_t i = from; i < to; ++i) {
                // Adding 1 lets full coverage pass alpha through: 255 with alpha 128 gives 256 *
                // 128 >> 8 = 128, and coverage 0 gives 0.
                const std::uint32_t t = ((std::uint32_t{mask[i - x]} + 1) * alpha) >> 8;
                const std::uint32_t d = row[i];
                std::uint32_t out = 0;
                for (std::uint32_t m : masks)
                    out |= (((d & m) * (256 - t) + (n & m) * t) >> 8) & m;
                row[i] = static_cast<Pixel>(out);
            }
        }
    };
    if (m_lock_desc.lpSurface) {
        if (f.dwRGBBitCount == 16)
            fill(static_cast<std::uint16_t*>(m_lock_desc.lpSurface));
        else if (f.dwRGBBitCount == 32)
            fill(static_cast<std::uint32_t*>(m_lock_desc.lpSurface));
    }
    unlock_surface();
    drop_memory_copies();
}

} // namespace Lumo

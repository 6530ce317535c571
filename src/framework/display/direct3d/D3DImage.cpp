/*
 * Forwards drawing on this image to the 3D renderer. Each slot asks renderer_() for a renderer
 * with a device and gives up without one. A source image then goes through resolve_source_, which
 * exchanges a region image for its parent and moves the rectangle to match, and the call is passed
 * on with m_current_graphics. The integer blit cuts its rectangle to this image here, while the
 * rotated, stretched, matrix and triangle calls hand their clip to the renderer.
 */
#include "framework/display/direct3d/D3DImage.h"

#include "framework/app/LumoAppBase.h"
#include "framework/app/app_pointer.h"
#include "framework/display/direct3d/D3DInterface.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/drawing/GraphicsState.h"

#include <cmath>

namespace Lumo {

// Follows application, display and renderer, and gives null when a link in that chain is not there
// yet.
D3DInterface* application_renderer() {
    if (!g_app || !g_app->m_display)
        return nullptr;
    return g_app->m_display->m_d3d;
}

D3DImage::D3DImage(ImageServices* app, D3DInterface* renderer)
    : MemoryImage(app), m_renderer(renderer) {}

D3DImage::~D3DImage() = default;

// m_renderer is a plain pointer taken at construction, so it has to be fetched again once the
// display has a different renderer.
void D3DImage::reinit() {
    m_renderer = application_renderer();
}

// The device is tested at every call because a renderer object can exist without one, before its
// init succeeds or after its cleanup.
D3DInterface* D3DImage::renderer_() const {
    return m_renderer && m_renderer->has_device() ? m_renderer : nullptr;
}

MemoryImage* D3DImage::resolve_source_(Image* source, Rect& source_rect, bool mark_drawn) const {
    if (!source)
        return nullptr;
    // A region at (100, 50) in its parent turns a source rectangle at (5, 5) into one at (105,
    // 55). The caller's rectangle is changed in place, so callers pass a copy of their own.
    if (source->m_parent) {
        source_rect.m_x += source->m_region_x;
        source_rect.m_y += source->m_region_y;
        source = source->m_parent;
    }
    // Set after the step to the parent, so the flag lands on the image whose pixels are drawn and
    // not on the region view.
    if (mark_drawn)
        source->m_drawn = true;
    // Gives null for an image that is not a MemoryImage, and the callers then draw nothing.
    return dynamic_cast<MemoryImage*>(source);
}

bool D3DImage::fill_polygon(const std::int32_t* points, std::int32_t count, const Rect* clip,
                            const Color& color, std::int32_t mode, std::int32_t offset_x,
                            std::int32_t offset_y, bool) {
    D3DInterface* r = renderer_();
    if (!r)
        return false;
    // True tells the caller that the polygon was handed over; false above means there was no
    // renderer to take it.
    r->fill_polygon(points, count, clip, color, mode, offset_x, offset_y, m_current_graphics);
    return true;
}

void D3DImage::fill_rect(const Rect& rect, const Color& color, std::int32_t mode) {
    if (D3DInterface* r = renderer_())
        r->fill_rect(rect, color, mode, m_current_graphics);
}

void D3DImage::draw_line(double x1, double y1, double x2, double y2, const Color& color,
                         std::int32_t mode) {
    if (D3DInterface* r = renderer_())
        r->draw_line(x1, y1, x2, y2, color, mode, m_current_graphics);
}

void D3DImage::draw_line_smooth(double x1, double y1, double x2, double y2, const Color& color,
                                std::int32_t mode) {
    // The renderer gets the same call for both kinds of line.
    draw_line(x1, y1, x2, y2, color, mode);
}

void D3DImage::blit(Image* source, std::int32_t x, std::int32_t y, const Rect& source_rect,
                    const Color& color, std::int32_t mode) {
    D3DInterface* r = renderer_();
    if (!r)
        return;
    const Rect dest = Rect(x, y, source_rect.m_width, source_rect.m_height)
                          .intersection(Rect(0, 0, m_width, m_height));
    if (dest.m_width <= 0 || dest.m_height <= 0)
        return;
    // What was cut off the left and top of the destination is skipped in the source too. With x =
    // -10 and a source 50 wide starting at 5, the destination becomes 40 wide at 0 and the source
    // starts at 15. Without the shift the picture would slide instead of being cut.
    Rect rect(source_rect.m_x + (dest.m_x - x), source_rect.m_y + (dest.m_y - y), dest.m_width,
              dest.m_height);
    MemoryImage* memory = resolve_source_(source, rect);
    if (!memory)
        return;
    r->blit(memory, static_cast<float>(dest.m_x), static_cast<float>(dest.m_y), rect, color, mode,
            m_current_graphics, false);
}

void D3DImage::blit_f(Image* source, float x, float y, const Rect& source_rect, const Rect& clip,
                      const Color& color, std::int32_t mode) {
    D3DInterface* r = renderer_();
    if (!r)
        return;
    // Taken in doubles so that the fraction in x and y survives. An unchanged size means that
    // nothing was cut and the plain blit will do.
    const DoubleRect area =
        DoubleRect(x, y, source_rect.m_width, source_rect.m_height)
            .intersection(DoubleRect(clip.m_x, clip.m_y, clip.m_width, clip.m_height));
    Rect rect = source_rect;
    if (area.m_width == source_rect.m_width && area.m_height == source_rect.m_height) {
        // The full source rectangle and the uncut x and y are passed in both branches; for a
        // partly visible image the clip goes along and the renderer does the cutting.
        if (MemoryImage* memory = resolve_source_(source, rect))
            r->blit(memory, x, y, rect, color, mode, m_current_graphics, true);
    } else if (area.m_width != 0 && area.m_height != 0) {
        // Reached when part of the image is visible. An empty intersection ends without resolving
        // the source, so its drawn flag stays as it was.
        if (MemoryImage* memory = resolve_source_(source, rect))
            r->blit_clipped(memory, x, y, rect, clip, color, mode, m_current_graphics);
    }
}

void D3DImage::blit_rotated(Image* source, float x, float y, const Rect& source_rect,
                            const Rect& clip, const Color& color, std::int32_t mode, double angle,
                            float centre_x, float centre_y) {
    D3DInterface* r = renderer_();
    Rect rect = source_rect;
    // The source is resolved only when there is a renderer, so a call that cannot draw does not
    // mark it as drawn.
    MemoryImage* memory = r ? resolve_source_(source, rect) : nullptr;
    if (memory)
        r->blit_rotated(memory, x, y, clip, color, mode, angle, centre_x, centre_y, rect,
                        m_current_graphics);
}

void D3DImage::blit_stretched(Image* source, const Rect& dest_rect, const Rect& source_rect,
                              const Rect& clip, const Color& color, std::int32_t mode,
                              bool fast_stretch) {
    stretch_(source, dest_rect, source_rect, clip, color, mode, fast_stretch, false);
}

void D3DImage::blit_stretched_mirror(Image* source, const Rect& dest_rect, const Rect& source_rect,
                                     const Rect& clip, const Color& color, std::int32_t mode,
                                     bool fast_stretch) {
    stretch_(source, dest_rect, source_rect, clip, color, mode, fast_stretch, true);
}

// The source rectangle moves into the parent's pixels; the destination and clip are in this
// image's pixels and pass through unchanged.
void D3DImage::stretch_(Image* source, const Rect& dest_rect, const Rect& source_rect,
                        const Rect& clip, const Color& color, std::int32_t mode, bool fast_stretch,
                        bool mirror) {
    D3DInterface* r = renderer_();
    Rect rect = source_rect;
    MemoryImage* memory = r ? resolve_source_(source, rect) : nullptr;
    if (memory)
        r->blit_stretched(memory, dest_rect, rect, clip, color, mode, fast_stretch,
                          m_current_graphics, mirror);
}

void D3DImage::blit_matrix(Image* source, float x, float y, const Matrix3x3& matrix,
                           const Rect& clip, const Color& color, std::int32_t mode,
                           const Rect& source_rect, bool linear_blend) {
    D3DInterface* r = renderer_();
    Rect rect = source_rect;
    MemoryImage* memory = r ? resolve_source_(source, rect) : nullptr;
    // The closing true is the renderer's centred argument, which makes the matrix act about the
    // middle of the rectangle.
    if (memory)
        r->blit_transformed(memory, clip, color, mode, rect, matrix, linear_blend,
                            m_current_graphics, x, y, true);
}

void D3DImage::blit_mirror(Image* source, std::int32_t x, std::int32_t y, const Rect& source_rect,
                           const Color& color, std::int32_t mode) {
    D3DInterface* r = renderer_();
    Rect rect = source_rect;
    // The false keeps the source's drawn flag untouched.
    MemoryImage* memory = r ? resolve_source_(source, rect, false) : nullptr;
    if (memory)
        r->blit_mirror(memory, static_cast<float>(x), static_cast<float>(y), rect, color, mode,
                       m_current_graphics, false);
}

void D3DImage::draw_triangles(Image* texture, const TexVertex* vertices,
                              std::int32_t triangle_count, const Rect& clip, const Color& color,
                              std::int32_t mode, float trans_x, float trans_y, bool linear_blend) {
    D3DInterface* r = renderer_();
    if (!r || !texture)
        return;
    // Taken before the step to the parent: the factors place the region inside the parent's
    // texture, and asking the parent would lose the region. The vertices themselves are not
    // rewritten; the renderer gets the factors along with them.
    const TextureFactors factors = texture->region_factors();
    if (texture->m_parent)
        texture = texture->m_parent;
    texture->m_drawn = true;
    TextureFactors second_factors;
    GraphicsState* graphics = m_current_graphics;
    if (graphics && graphics->m_second_texture && graphics->m_second_texture->m_parent) {
        second_factors = graphics->m_second_texture->region_factors();
        graphics->m_second_texture = graphics->m_second_texture->m_parent;
    }
    if (auto* memory = dynamic_cast<MemoryImage*>(texture))
        r->draw_triangles(vertices, triangle_count, &clip, color, mode, memory, graphics, trans_x,
                          trans_y, linear_blend, factors, second_factors);
}

} // namespace Lumo

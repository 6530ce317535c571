// A memory image whose drawing goes straight to the renderer instead of into its pixels; the
// base of the render-target image, which the application layer creates to draw 3D into a
// texture and read it back. Every drawing slot does nothing while there is no renderer with a
// device, and hands the renderer the drawing state that currently draws into this image.
#pragma once

#include "framework/graphics/images/MemoryImage.h"

namespace Lumo {

class D3DInterface;

class D3DImage : public MemoryImage {
public:
    D3DImage(ImageServices* app, D3DInterface* renderer);
    ~D3DImage() override;

    bool fill_polygon(const std::int32_t* points, std::int32_t count, const Rect* clip,
                      const Color& color, std::int32_t mode, std::int32_t offset_x,
                      std::int32_t offset_y, bool flag) override;
    void fill_rect(const Rect& rect, const Color& color, std::int32_t mode) override;
    void draw_line(double x1, double y1, double x2, double y2, const Color& color,
                   std::int32_t mode) override;
    void draw_line_smooth(double x1, double y1, double x2, double y2, const Color& color,
                          std::int32_t mode) override;
    // Clipped to this image, point filtered.
    void blit(Image* source, std::int32_t x, std::int32_t y, const Rect& source_rect,
              const Color& color, std::int32_t mode) override;
    // Whole inside the clip: a linear blit; partly: the clipped blit.
    void blit_f(Image* source, float x, float y, const Rect& source_rect, const Rect& clip,
                const Color& color, std::int32_t mode) override;
    void blit_rotated(Image* source, float x, float y, const Rect& source_rect, const Rect& clip,
                      const Color& color, std::int32_t mode, double angle, float centre_x,
                      float centre_y) override;
    void blit_stretched(Image* source, const Rect& dest_rect, const Rect& source_rect,
                        const Rect& clip, const Color& color, std::int32_t mode,
                        bool fast_stretch) override;
    // The matrix acts about the source rectangle's centre.
    void blit_matrix(Image* source, float x, float y, const Matrix3x3& matrix, const Rect& clip,
                     const Color& color, std::int32_t mode, const Rect& source_rect,
                     bool linear_blend) override;
    // Drawn only inside the clip rectangle, as on every other image.
    void draw_triangles(Image* texture, const TexVertex* vertices, std::int32_t triangle_count,
                        const Rect& clip, const Color& color, std::int32_t mode, float trans_x,
                        float trans_y, bool linear_blend) override;
    // Leaves the source's drawn flag as it is.
    void blit_mirror(Image* source, std::int32_t x, std::int32_t y, const Rect& source_rect,
                     const Color& color, std::int32_t mode) override;
    void blit_stretched_mirror(Image* source, const Rect& dest_rect, const Rect& source_rect,
                               const Rect& clip, const Color& color, std::int32_t mode,
                               bool fast_stretch) override;

    // The renderer of the application's display again, after the display was set up anew.
    void reinit();

    D3DInterface* m_renderer = nullptr; // none: every drawing slot does nothing

protected:
    // The renderer, when it has a device; otherwise null.
    D3DInterface* renderer_() const;

private:
    // One level of region resolved: the parent drawn with the rectangle moved into it; the
    // drawn flag set unless asked not to. Null for a source the renderer cannot draw.
    MemoryImage* resolve_source_(Image* source, Rect& source_rect, bool mark_drawn = true) const;
    // Both stretched blits; mirror: the source's columns right to left.
    void stretch_(Image* source, const Rect& dest_rect, const Rect& source_rect, const Rect& clip,
                  const Color& color, std::int32_t mode, bool fast_stretch, bool mirror);
};

// The renderer of the running application's display, or none.
D3DInterface* application_renderer();

} // namespace Lumo

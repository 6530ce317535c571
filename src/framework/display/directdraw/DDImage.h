// The display's image: a memory image that can also keep its pixels on a DirectDraw surface in
// the screen's format, converting between the two forms on demand. Each drawing operation goes
// to the renderer (the 3D screen image), to the memory bits, or to the surface. The display makes
// the screen image and the cursor save areas over its own surfaces; loaders make the rest.
// Keep the virtual operations in this order.
#pragma once

#include "framework/graphics/images/MemoryImage.h"
#include "platform/ddraw/ddraw.h"

#include <cstdint>

namespace Lumo {

class DDInterface;

class DDImage : public MemoryImage {
public:
    explicit DDImage(DDInterface* display);
    // For the running application's display.
    DDImage();
    DDImage(const DDImage&) = delete;
    DDImage& operator=(const DDImage&) = delete;

    ~DDImage() override;
    bool fill_polygon(const std::int32_t* points, std::int32_t count, const Rect* clip,
                      const Color& color, std::int32_t mode, std::int32_t offset_x,
                      std::int32_t offset_y, bool flag) override;
    void fill_rect(const Rect& rect, const Color& color, std::int32_t mode) override;
    void draw_line(double x1, double y1, double x2, double y2, const Color& color,
                   std::int32_t mode) override;
    void draw_line_smooth(double x1, double y1, double x2, double y2, const Color& color,
                          std::int32_t mode) override;
    // The draw mode is not used on the surface; on the 3D screen the spans are rewritten
    // relative to their bounding box.
    void fill_spans_coverage(std::int32_t* spans, std::int32_t count, const Color& color,
                             std::int32_t mode, const std::uint8_t* coverage,
                             std::int32_t coverage_left, std::int32_t coverage_top,
                             std::int32_t coverage_pitch, std::int32_t extra) override;
    void blit(Image* source, std::int32_t x, std::int32_t y, const Rect& source_rect,
              const Color& color, std::int32_t mode) override;
    // On the 3D screen, the first drawn opaque and the second over it at alpha in one pass (see
    // the renderer's blit_crossfade), clipped to this image; false, drawing nothing, elsewhere or
    // where the renderer cannot.
    bool blit_crossfade(Image* first, Image* second, std::int32_t x, std::int32_t y,
                        const Rect& source_rect, std::int32_t alpha);
    // The rotated blit at angle 0 about (0, 0).
    void blit_f(Image* source, float x, float y, const Rect& source_rect, const Rect& clip,
                const Color& color, std::int32_t mode) override;
    // Bilinear, each row narrowed so that every sample's 2x2 neighbourhood lies inside the
    // source rectangle; draw mode 0 blends, every other mode adds.
    void blit_rotated(Image* source, float x, float y, const Rect& source_rect, const Rect& clip,
                      const Color& color, std::int32_t mode, double angle, float centre_x,
                      float centre_y) override;
    // Fast: a DirectDraw copy or a nearest-sample stretch on the surface; smooth: scaled in a
    // temporary memory image, then blitted.
    void blit_stretched(Image* source, const Rect& dest_rect, const Rect& source_rect,
                        const Rect& clip, const Color& color, std::int32_t mode,
                        bool fast_stretch) override;
    // Through the software rasterizer into the locked surface (32-bit, 565 and 555 only).
    void blit_matrix(Image* source, float x, float y, const Matrix3x3& matrix, const Rect& clip,
                     const Color& color, std::int32_t mode, const Rect& source_rect,
                     bool linear_blend) override;
    void draw_triangles(Image* texture, const TexVertex* vertices, std::int32_t triangle_count,
                        const Rect& clip, const Color& color, std::int32_t mode, float trans_x,
                        float trans_y, bool linear_blend) override;
    // Only the renderer draws these: nothing in 2D.
    void draw_triangles_3d(Image* texture, std::vector<TexVertex>& vertices,
                           std::int32_t triangle_count, const Rect& clip, const Color& color,
                           std::int32_t mode, float trans_x, float trans_y,
                           bool linear_blend) override;
    // The caller has clipped: the rectangle lies inside this image.
    void blit_mirror(Image* source, std::int32_t x, std::int32_t y, const Rect& source_rect,
                     const Color& color, std::int32_t mode) override;
    // Always the nearest-sample stretch, each row written from its right end; modes 0 and 1.
    void blit_stretched_mirror(Image* source, const Rect& dest_rect, const Rect& source_rect,
                               const Rect& clip, const Color& color, std::int32_t mode,
                               bool fast_stretch) override;
    void Create(std::int32_t width, std::int32_t height) override;
    void purge_bits() override;
    void delete_all_buffers() override;
    void apply_deferred() override;
    void bits_changed() override;
    void rows_changed(std::int32_t first, std::int32_t count) override;
    void analyse_alpha() override;
    void delete_native_data() override;
    std::uint32_t* GetBits() override;
    bool palettize() override;
    // Moves the surface to the other memory at its next generation.
    virtual void set_video_memory(bool video_memory);
    // Generates the surface, then keys it with its first pixel.
    virtual void generate_surface_first_pixel_key();
    // Locks nest; only the first locks the surface. False for the 3D screen image or a failed
    // lock.
    virtual bool lock_surface();
    virtual bool unlock_surface();
    // Adopts a surface its caller keeps owning: it is never regenerated, purged or deleted here.
    virtual void set_surface(win::IDirectDrawSurface* surface);

    void init();
    bool is_3d_screen() const override;
    static bool is_3d_screen_image(Image* image);
    win::IDirectDrawSurface* get_surface();
    bool generate_surface();
    // Keeps the pixels in memory, then releases the surface.
    void delete_surface();
    // After a software draw into the surface: the surface alone holds the pixels.
    void drop_memory_copies();

    // Software draws into the locked surface in the screen's format, one per draw mode and
    // direction (the mirrored ones write each row from its right end). They draw the whole
    // rectangle they are given; a source other than a memory image draws nothing.
    void blit_mode_normal(Image* source, std::int32_t x, std::int32_t y, const Rect& source_rect,
                          const Color& color);
    void blit_mode_additive(Image* source, std::int32_t x, std::int32_t y, const Rect& source_rect,
                            const Color& color);
    // The colour is not used.
    void blit_mode_multiply(Image* source, std::int32_t x, std::int32_t y, const Rect& source_rect,
                            const Color& color);
    void blit_mode_normal_mirrored(Image* source, std::int32_t x, std::int32_t y,
                                   const Rect& source_rect, const Color& color);
    void blit_mode_additive_mirrored(Image* source, std::int32_t x, std::int32_t y,
                                     const Rect& source_rect, const Color& color);
    void blit_mode_multiply_mirrored(Image* source, std::int32_t x, std::int32_t y,
                                     const Rect& source_rect, const Color& color);
    // Fills and lines into the locked surface; the rectangle and the end points lie inside.
    void fill_rect_normal(const Rect& rect, const Color& color);
    void fill_rect_additive(const Rect& rect, const Color& color);
    void line_normal(double x1, double y1, double x2, double y2, const Color& color);
    void line_additive(double x1, double y1, double x2, double y2, const Color& color);
    // Anti-aliased, in 16.16 fixed point.
    void line_aa(double x1, double y1, double x2, double y2, const Color& color);

    DDInterface* m_display = nullptr;             // not owned
    win::IDirectDrawSurface* m_surface = nullptr; // one reference owned
    bool m_surface_set = false;                   // adopted from the display
    bool m_no_lock = false;                       // never locked: no read-back, no surface drawing
    bool m_video_memory = false;                  // generate in video memory
    bool m_first_pixel_transparent = false;       // the colour key is the first pixel's colour
    bool m_want_surface = false;                  // regenerate the surface after changes
    bool m_draw_to_bits = false;                  // draw into the bits even when a surface exists
    std::int32_t m_lock_count = 0;
    win::DDSURFACEDESC m_lock_desc; // filled by the first lock

private:
    // The ARGB pixel in the locked surface's format.
    std::uint32_t convert_(std::uint32_t argb) const;
    enum class DrawKind { k_blit, k_fill, k_line };
    // Whether a draw goes to the memory bits rather than the surface; blits and fills accept
    // transparency keyed by the first pixel.
    bool draw_in_memory_(DrawKind kind) const;
    void release_surface_();
    // The common start of the surface routines: false (nothing to draw) with m_no_lock, without
    // a surface or when the lock fails.
    bool lock_for_drawing_();
    // The source's surface copied (and scaled) onto this one by DirectDraw, around any lock
    // held; false when that lock could not be taken again.
    bool blt_surface_(DDImage* source, const Rect& dest, const Rect& source_rect);
    // The stretched blits' common start: the source resolved and marked drawn, the renderer's
    // draw on the 3D screen, then the clipping; false when nothing is left to draw here.
    bool stretch_start_(Image*& source, Rect& from, const Rect& dest_rect, const Rect& clip,
                        const Color& color, std::int32_t mode, bool fast_stretch, bool mirror,
                        DoubleRect& area, Rect& dest);
    // The nearest-sample stretch of the source area into the destination rectangle, additive or
    // normal, rows written leftward when mirrored; false when the lock fails.
    bool stretch_nearest_(MemoryImage* source, const DoubleRect& area, const Rect& dest,
                          const Color& color, bool additive, bool mirror);
    // The smooth stretch of the source area blended white at dest straight from its plain
    // words, as blitting the stretched image would; false (nothing done) where the surface is
    // not 32-bit RGB.
    bool blend_stretched_(MemoryImage* source, const DoubleRect& area, const Rect& dest);
    // The textured-triangle draws' common part: the texture resolved with its factors, the
    // drawing state's second texture replaced by its parent; null for no texture.
    MemoryImage* triangle_texture_(Image* texture, TextureFactors& factors,
                                   TextureFactors& second_factors);
    // body(first pixel, pitch in bytes, rasterizer format) on the locked surface for the formats
    // the rasterizer draws, then the memory copies freed; nothing when the lock fails.
    template <class Body>
    void rasterize_locked_(Body&& body);
    // The blend, additive and multiply routines share one walk over the source's runs; the
    // first resolves the source, the second draws from a resolved one.
    void blit_runs_(Image* source, std::int32_t x, std::int32_t y, const Rect& source_rect,
                    const Color& color, std::int32_t mode, bool mirror);
    void draw_runs_(MemoryImage* source, std::int32_t x, std::int32_t y, const Rect& source_rect,
                    const Color& color, std::int32_t mode, bool mirror);
    // draw_line and draw_line_smooth: the same routing, a different surface routine.
    void line_(double x1, double y1, double x2, double y2, const Color& color, std::int32_t mode,
               bool smooth);
    void blit_plain_(MemoryImage* source, std::int32_t x, std::int32_t y, const Rect& source_rect,
                     bool volatile_path);
};

} // namespace Lumo

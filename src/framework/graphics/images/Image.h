// The base of every image of the framework: size, file path, cel layout, animation timing and the
// region of a parent texture the image may stand for. Its virtual operations are the whole drawing
// interface the drawing context calls; the base versions draw nothing and each image kind
// overrides what it can draw. Keep the virtual operations in this order.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/geometry/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Lumo {

class GraphicsState;
class ImageAnimation;
class Matrix3x3;
struct TexVertex;

// How a texture position of a region image maps into its parent: u · u_scale + u_offset, and
// likewise v; identity for an image that is no region.
struct TextureFactors {
    float u_offset = 0;
    float v_offset = 0;
    float u_scale = 1;
    float v_scale = 1;
};

class Image {
public:
    // Direct access to the pixels of a rectangle. A region image passes the request, with the
    // rectangle moved into parent coordinates, up to the image that holds the pixels.
    class Lock {
    public:
        enum Mode : std::int32_t { k_write = 0, k_read = 1 };

        Lock(Image* image, const Rect& rect, std::int32_t mode);
        virtual ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

        Image* m_image = nullptr;        // the image the lock was asked of
        Rect m_rect;                     // in the coordinates of the image that holds the pixels
        std::int32_t m_mode = 0;         // 1 reads only; the other values write
        std::uint32_t* m_bits = nullptr; // first locked pixel; null while not locked
        std::int32_t m_pitch = 0;        // bytes from one row to the next
    };

    Image();
    // Shares a region image's parent and takes its own use of the shared texture.
    Image(const Image& other);
    Image& operator=(const Image&) = delete;

    virtual ~Image();
    // Only accelerated images draw polygons (points are x, y pairs) and return true.
    virtual bool fill_polygon(const std::int32_t* points, std::int32_t count, const Rect* clip,
                              const Color& color, std::int32_t mode, std::int32_t offset_x,
                              std::int32_t offset_y, bool flag);
    virtual void do_lock(Lock& lock, const Rect& rect, std::int32_t mode);
    virtual void do_unlock(Lock& lock);
    virtual Color do_get_pixel(std::int32_t x, std::int32_t y);
    virtual void fill_rect(const Rect& rect, const Color& color, std::int32_t mode);
    virtual void draw_rect(const Rect& rect, const Color& color, std::int32_t mode);
    virtual void clear_rect(const Rect& rect);
    virtual void draw_line(double x1, double y1, double x2, double y2, const Color& color,
                           std::int32_t mode);
    virtual void draw_line_smooth(double x1, double y1, double x2, double y2, const Color& color,
                                  std::int32_t mode);
    // Spans are (y, x, width) triples.
    virtual void fill_spans(const std::int32_t* spans, std::int32_t count, const Color& color,
                            std::int32_t mode);
    // An overrider may rewrite the spans (the 3D screen moves them into its temporary image).
    virtual void fill_spans_coverage(std::int32_t* spans, std::int32_t count, const Color& color,
                                     std::int32_t mode, const std::uint8_t* coverage,
                                     std::int32_t coverage_left, std::int32_t coverage_top,
                                     std::int32_t coverage_pitch, std::int32_t extra);
    virtual void blit(Image* source, std::int32_t x, std::int32_t y, const Rect& source_rect,
                      const Color& color, std::int32_t mode);
    virtual void blit_f(Image* source, float x, float y, const Rect& source_rect, const Rect& clip,
                        const Color& color, std::int32_t mode);
    virtual void blit_rotated(Image* source, float x, float y, const Rect& source_rect,
                              const Rect& clip, const Color& color, std::int32_t mode, double angle,
                              float centre_x, float centre_y);
    virtual void blit_stretched(Image* source, const Rect& dest_rect, const Rect& source_rect,
                                const Rect& clip, const Color& color, std::int32_t mode,
                                bool fast_stretch);
    virtual void blit_matrix(Image* source, float x, float y, const Matrix3x3& matrix,
                             const Rect& clip, const Color& color, std::int32_t mode,
                             const Rect& source_rect, bool linear_blend);
    // Three consecutive vertices form a triangle.
    virtual void draw_triangles(Image* texture, const TexVertex* vertices,
                                std::int32_t triangle_count, const Rect& clip, const Color& color,
                                std::int32_t mode, float trans_x, float trans_y, bool linear_blend);
    virtual void draw_triangles_3d(Image* texture, std::vector<TexVertex>& vertices,
                                   std::int32_t triangle_count, const Rect& clip,
                                   const Color& color, std::int32_t mode, float trans_x,
                                   float trans_y, bool linear_blend);
    virtual void blit_mirror(Image* source, std::int32_t x, std::int32_t y, const Rect& source_rect,
                             const Color& color, std::int32_t mode);
    virtual void blit_stretched_mirror(Image* source, const Rect& dest_rect,
                                       const Rect& source_rect, const Rect& clip,
                                       const Color& color, std::int32_t mode, bool fast_stretch);
    // Named after their first overriders: memory images create storage here, render-target
    // images redirect the renderer in the other two.
    virtual void Create(std::int32_t width, std::int32_t height);
    virtual void begin_draw();
    virtual void end_draw();
    // The renderer texture a render-target image draws into; null for the others.
    virtual void* get_render_texture();
    // The display's screen image while the Direct3D renderer draws it; drawing contexts ask it
    // without knowing the display.
    virtual bool is_3d_screen() const { return false; }

    std::int32_t get_width() const { return m_width; }
    std::int32_t get_height() const { return m_height; }
    std::int32_t get_cel_width() const;
    std::int32_t get_cel_height() const;
    Rect get_cel_rect(std::int32_t cel) const;
    // Makes this image stand for a region of the parent; the caller has taken one use of the
    // parent texture for it, which the destructor returns.
    void set_region(Image* parent, const Rect& region);
    void copy_cels_and_animation(const Image& other);
    void set_current_graphics(GraphicsState* graphics) { m_current_graphics = graphics; }
    // The region's place in its parent as texture factors; identity without a sized parent.
    TextureFactors region_factors() const;
    // A region image reads its parent.
    Color get_pixel(std::int32_t x, std::int32_t y);

    Image* m_parent = nullptr; // set for a region of a shared texture; pixels and draws go there
    std::int32_t m_region_x = 0;
    std::int32_t m_region_y = 0;
    std::int32_t m_region_width = 0;
    std::int32_t m_region_height = 0;
    bool m_drawn = false; // the image was the source of a draw
    std::string m_file_path;
    std::int32_t m_width = 0; // for a region image, the region's size
    std::int32_t m_height = 0;
    std::int32_t m_rows = 1; // cel layout of a sprite strip or grid
    std::int32_t m_columns = 1;
    ImageAnimation* m_animation = nullptr;       // owned
    GraphicsState* m_current_graphics = nullptr; // the context that last drew into the image
};

} // namespace Lumo

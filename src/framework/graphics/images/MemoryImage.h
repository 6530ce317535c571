// An image whose pixels live in ordinary memory as 0xAARRGGBB words: the form loaders deliver and
// the base of the display's surface, accelerated and render-target images. Besides the bits it
// keeps, on demand, the forms the blitters need: a palettized form, premultiplied pixels in the
// display's format (native alpha) and two run-length tables. Every memory image registers itself
// with the application. Keep the virtual operations in this order.
#pragma once

#include "framework/graphics/images/Image.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Lumo {

class ImageServices;
class NativeDisplay;
class TextureData;

class MemoryImage : public Image {
public:
    // Written after the last pixel of every pixel buffer; never read.
    static constexpr std::uint32_t k_guard_word = 0x4BEEFADE;

    MemoryImage();
    explicit MemoryImage(ImageServices* app);
    // The source keeps its form: when it holds neither bits nor palette, its bits are built for
    // the copy and dropped again.
    MemoryImage(const MemoryImage& other);
    MemoryImage& operator=(const MemoryImage&) = delete;
    ~MemoryImage() override;

    void do_lock(Lock& lock, const Rect& rect, std::int32_t mode) override;
    void do_unlock(Lock& lock) override;
    Color do_get_pixel(std::int32_t x, std::int32_t y) override;
    void clear_rect(const Rect& rect) override;
    void Create(std::int32_t width, std::int32_t height) override;
    // Software drawing into the bits. Sources must be memory images; draw modes 0 normal,
    // 1 additive, 2 multiply (drawn only where stated).
    // Ignores the mode.
    void fill_rect(const Rect& rect, const Color& color, std::int32_t mode) override;
    void draw_line(double x1, double y1, double x2, double y2, const Color& color,
                   std::int32_t mode) override;
    void draw_line_smooth(double x1, double y1, double x2, double y2, const Color& color,
                          std::int32_t mode) override;
    void fill_spans_coverage(std::int32_t* spans, std::int32_t count, const Color& color,
                             std::int32_t mode, const std::uint8_t* coverage,
                             std::int32_t coverage_left, std::int32_t coverage_top,
                             std::int32_t coverage_pitch, std::int32_t extra) override;
    void blit(Image* source, std::int32_t x, std::int32_t y, const Rect& source_rect,
              const Color& color, std::int32_t mode) override;
    void blit_f(Image* source, float x, float y, const Rect& source_rect, const Rect& clip,
                const Color& color, std::int32_t mode) override;
    void blit_rotated(Image* source, float x, float y, const Rect& source_rect, const Rect& clip,
                      const Color& color, std::int32_t mode, double angle, float centre_x,
                      float centre_y) override;
    void blit_stretched(Image* source, const Rect& dest_rect, const Rect& source_rect,
                        const Rect& clip, const Color& color, std::int32_t mode,
                        bool fast_stretch) override;
    void blit_mirror(Image* source, std::int32_t x, std::int32_t y, const Rect& source_rect,
                     const Color& color, std::int32_t mode) override;

    // The clipped destination of a stretched blit and the source part it shows, as doubles;
    // false when that part is empty. The mirrored form takes the part cut off on the right.
    static bool map_stretch_rect(const Rect& source_rect, const Rect& clip, const Rect& dest_rect,
                                 DoubleRect& mapped_source, Rect& clipped_dest);
    static bool map_stretch_rect_mirror(const Rect& source_rect, const Rect& clip,
                                        const Rect& dest_rect, DoubleRect& mapped_source,
                                        Rect& clipped_dest);
    // The clipped bounding box of a source of the given size rotated about the centre (relative
    // to x, y); false when empty.
    static bool rotated_bounds(float x, float y, std::int32_t width, std::int32_t height,
                               const Rect& clip, double angle, DoubleRect& box, float centre_x,
                               float centre_y);

    virtual std::uint32_t* get_native_alpha(NativeDisplay* display);
    virtual std::uint8_t* get_rl_alpha();
    virtual std::uint8_t* get_rl_additive(NativeDisplay* display);
    // Drops the bits when another form can stand in for them.
    virtual void purge_bits();
    virtual void delete_native_buffers();
    virtual void delete_renderer_data();
    virtual void delete_all_buffers();
    // Repeats a pending palettize and a pending purge.
    virtual void apply_deferred();
    virtual void bits_changed();
    // Recomputes the transparency flags when needed and not forced.
    virtual void analyse_alpha();
    virtual void delete_native_data();
    virtual void clear();
    virtual void set_bits(const std::uint32_t* bits, std::int32_t width, std::int32_t height,
                          bool commit);
    // The bits, built from another form when absent.
    virtual std::uint32_t* GetBits();
    virtual void set_image_mode(bool has_trans, bool has_alpha);
    virtual void set_volatile(bool is_volatile);
    virtual bool palettize();
    // Only the pixels of rows [first, first + count) changed: the native and run-length forms
    // are brought up to date on those rows alone, where bits_changed would drop them whole.
    virtual void rows_changed(std::int32_t first, std::int32_t count);

    // Matrix blits and textured triangles go to the software triangle rasterizer.
    void blit_matrix(Image* source, float x, float y, const Matrix3x3& matrix, const Rect& clip,
                     const Color& color, std::int32_t mode, const Rect& source_rect,
                     bool linear_blend) override;
    void draw_triangles(Image* texture, const TexVertex* vertices, std::int32_t triangle_count,
                        const Rect& clip, const Color& color, std::int32_t mode, float trans_x,
                        float trans_y, bool linear_blend) override;
    // The source rectangle as a quad about its centre, through the matrix, placed at (x, y).
    void draw_matrix_quad(Image* source, float x, float y, const Matrix3x3& matrix,
                          const Rect& clip, const Color& color, std::int32_t mode,
                          const Rect& source_rect, std::uint32_t* bits, std::int32_t pitch,
                          std::int32_t format, bool linear_blend);
    // Each triangle on its own, moved by the translation, its u, v mapped by scale and offset;
    // while the drawing context is one-sided, the triangles counter-clockwise on the screen are
    // left out, as the renderer culls them.
    void draw_triangle_list(Image* texture, const TexVertex* vertices, std::int32_t count,
                            const Rect& clip, const Color& color, std::int32_t mode,
                            std::uint32_t* bits, std::int32_t pitch, std::int32_t format,
                            float trans_x, float trans_y, bool linear_blend, float u_offset,
                            float v_offset, float u_scale, float v_scale);
    // The source area scaled smoothly into the destination rectangle of the bits (shrinking
    // averages by overlap, enlarging interpolates) and laid over them by its alpha.
    void smooth_stretch(MemoryImage* source, const DoubleRect& source_rect, const Rect& dest);
    // The rasterizer's destination format: alpha is not kept when the owner forced both
    // transparency flags off.
    std::int32_t raster_format() const;

    // Width · height, 0 for a negative size.
    std::size_t pixel_count() const;

    std::unique_ptr<std::uint32_t[]> m_bits; // width · height pixels and the guard word
    std::int32_t m_change_count = 0;         // rises whenever the bits change
    TextureData* m_renderer_data = nullptr;  // the accelerated renderer's texture data
    std::uint32_t m_renderer_flags = 8; // 1 minimum subdivision, 4 A4R4G4B4, 8 A8R8G8B8 texture
    std::unique_ptr<std::uint32_t[]> m_palette;        // 256 colours of the palettized form
    std::unique_ptr<std::uint8_t[]> m_palette_indices; // one palette index per pixel
    bool m_forced = false;            // the transparency flags were set by the owner, not analysed
    bool m_has_trans = false;         // some pixel has alpha 0
    bool m_has_alpha = false;         // some pixel has alpha 1 to 254
    bool m_volatile = false;          // the contents change often
    bool m_purge_pending = false;     // the bits are to be dropped again after use
    bool m_palettize_pending = false; // the image is to be palettized again after use
    // Premultiplied pixels in the display's format with the plain alpha on top: 256 words when
    // palettized, else one per pixel.
    std::unique_ptr<std::uint32_t[]> m_native_alpha;
    std::unique_ptr<std::uint8_t[]> m_rl_alpha;    // per pixel, what remains of its alpha run
    std::unique_ptr<std::uint8_t[]> m_rl_additive; // the same for black / non-black native colour
    bool m_needs_analysis = false;                 // the transparency flags must be recomputed
    ImageServices* m_app = nullptr;                // the application that owns the image

protected:
    // Width · height words plus the guard word, zeroed.
    void allocate_bits_();

private:
    void blit_plain_(MemoryImage* source, std::int32_t x, std::int32_t y, const Rect& source_rect,
                     const Color& color, bool mirror);
    void blit_additive_(MemoryImage* source, std::int32_t x, std::int32_t y,
                        const Rect& source_rect, const Color& color, bool mirror);
    void fast_stretch_(MemoryImage* source, const DoubleRect& source_rect, const Rect& dest);
    std::unique_ptr<std::uint8_t[]> build_runs_(const std::uint32_t* words,
                                                const std::uint8_t* indices, bool by_colour) const;
    // The runs of rows [first, end) written into a table of the whole image.
    void build_run_rows_(std::uint8_t* runs, const std::uint32_t* words,
                         const std::uint8_t* indices, bool by_colour, std::int32_t first,
                         std::int32_t end) const;
};

} // namespace Lumo

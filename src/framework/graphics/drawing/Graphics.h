// The drawing context: everything the game shows is drawn through one into a destination image.
// It applies its translation, scale and clip, picks the modulating colour, records itself as the
// destination's current context and calls one operation of the image, which decides how pixels
// are written. It also carries the framework's two text writers.
#pragma once

#include "framework/graphics/drawing/GraphicsState.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace Lumo {

class DrawTransform;
class Matrix3x3;
struct TexVertex;

class Graphics : public GraphicsState {
public:
    // Without a destination the context draws into a shared empty image.
    explicit Graphics(Image* destination = nullptr);
    // The whole state of the other context, not its stack.
    explicit Graphics(const Graphics* other);
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;
    virtual ~Graphics();

    // A heap copy made by the copy constructor, owned by the caller.
    Graphics* create() const;
    void push_state();
    // Does nothing when no state was pushed.
    void pop_state();

    void set_color(const Color& color) { m_color = color; }
    const Color& get_color() const { return m_color; }
    void set_font(Font* font) { m_font = font; }
    Font* get_font() const { return m_font; }
    void set_draw_mode(std::int32_t mode) { m_draw_mode = mode; }
    std::int32_t get_draw_mode() const { return m_draw_mode; }
    void set_colorize_images(bool colorize) { m_colorize_images = colorize; }
    bool get_colorize_images() const { return m_colorize_images; }
    void set_fast_stretch(bool fast) { m_fast_stretch = fast; }
    bool get_fast_stretch() const { return m_fast_stretch; }
    void set_linear_blend(bool linear) { m_linear_blend = linear; }
    void set_two_sided(bool two_sided) { m_two_sided = two_sided; }
    bool get_two_sided() const { return m_two_sided; }
    // The second texture of the following textured triangles; null clears it.
    void set_second_texture(Image* texture) { m_second_texture = texture; }
    Image* get_second_texture() const { return m_second_texture; }
    std::int32_t get_src_blend() const { return m_src_blend; }
    std::int32_t get_dest_blend() const { return m_dest_blend; }
    void set_view_matrix(const float* matrix);
    void set_projection_matrix(const float* matrix);
    void set_world_matrix(const float* matrix);
    void set_texture_matrix_0(const float* matrix);
    void set_texture_matrix_1(const float* matrix);
    float* get_view_matrix() { return m_view_matrix; }
    float* get_projection_matrix() { return m_projection_matrix; }
    float* get_world_matrix() { return m_world_matrix; }
    float* get_texture_matrix_0() { return m_texture_matrix_0; }
    float* get_texture_matrix_1() { return m_texture_matrix_1; }

    void translate(std::int32_t dx, std::int32_t dy);
    void translate_f(float dx, float dy);
    void clear_clip_rect();
    // The translated rectangle within the destination.
    void set_clip_rect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    void set_clip_rect(const Rect& rect);
    // Narrows the clip by the translated rectangle.
    void clip_rect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    void clip_rect(const Rect& rect);

    void fill_rect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    void fill_rect(const Rect& rect);
    // The outline covers width + 1 by height + 1 pixels.
    void draw_rect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    void draw_rect(const Rect& rect);
    void draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    // Cuts the line to the clip rectangle; false when nothing of it is inside.
    bool clip_line(double& x1, double& y1, double& x2, double& y2) const;
    void draw_string(const std::wstring& text, std::int32_t x, std::int32_t y);

    void draw_image(Image* image, std::int32_t x, std::int32_t y);
    void draw_image_part(Image* image, std::int32_t x, std::int32_t y, const Rect& source_rect);
    void draw_image_mirror(Image* image, std::int32_t x, std::int32_t y, const Rect& source_rect,
                           bool mirror);
    void draw_image_stretched(Image* image, std::int32_t x, std::int32_t y, std::int32_t width,
                              std::int32_t height);
    void draw_image_stretched_part(Image* image, const Rect& dest_rect, const Rect& source_rect);
    void draw_image_stretched_mirror(Image* image, const Rect& dest_rect, const Rect& source_rect,
                                     bool mirror);
    void draw_image_f(Image* image, float x, float y);
    void draw_image_part_f(Image* image, float x, float y, const Rect& source_rect);
    // The centre is relative to the position.
    void draw_image_rotated_f(Image* image, float x, float y, double angle, float centre_x,
                              float centre_y);
    void draw_image_rotated_f(Image* image, float x, float y, double angle, float centre_x,
                              float centre_y, const Rect& source_rect);
    void draw_image_rotated(Image* image, std::int32_t x, std::int32_t y, double angle,
                            std::int32_t centre_x, std::int32_t centre_y);
    void draw_image_rotated(Image* image, std::int32_t x, std::int32_t y, double angle,
                            std::int32_t centre_x, std::int32_t centre_y, const Rect& source_rect);
    void draw_image_matrix(Image* image, const Matrix3x3& matrix, const Rect& source_rect, float x,
                           float y);
    // A plain, rotated, mirrored or stretched blit while the transform allows one, else a matrix
    // blit.
    void draw_image_transform(Image* image, const DrawTransform& transform, float x, float y);
    void draw_image_transform(Image* image, const DrawTransform& transform, const Rect& source_rect,
                              float x, float y);
    void draw_triangles_tex(Image* texture, const TexVertex* vertices, std::int32_t triangle_count);
    void draw_triangles_3d(Image* texture, std::vector<TexVertex>& vertices,
                           std::int32_t triangle_count);
    void begin_draw();
    void end_draw();
    // A nine-patch: corners as they are, edges and centre tiled.
    void draw_image_box(const Rect& source_rect, const Rect& dest_rect, Image* image);
    void draw_image_box(const Rect& dest_rect, Image* image);

    // One line with caret colour codes, drawn or only measured, optionally centred (0) or
    // right-aligned (1) in the width; returns its width without the codes. A base colour of -1
    // stands for the current colour.
    std::int32_t write_string(const std::wstring& text, std::int32_t x, std::int32_t y,
                              std::int32_t width = -1, std::int32_t justification = -1,
                              bool draw = true, std::int32_t start = 0, std::int32_t length = -1,
                              std::int32_t base_color = -1);
    // A paragraph broken into lines that fit the rectangle's width; returns the height from the
    // rectangle's top to the descent of the last line. A line spacing of -1 is the font's, a
    // character limit of -1 shows everything; the last line's width is read as the first line's
    // indent and written with the width of the last line.
    std::int32_t write_word_wrapped(const Rect& rect, const std::wstring& text,
                                    std::int32_t line_spacing = -1, std::int32_t justification = -1,
                                    std::int32_t* max_width = nullptr, std::int32_t max_chars = -1,
                                    std::int32_t* last_width = nullptr);
    std::int32_t get_word_wrapped_height(std::int32_t width, const std::wstring& text,
                                         std::int32_t line_spacing, std::int32_t* max_width);

private:
    // The colour images are modulated by.
    const Color& image_color_() const;
    // A translated position, added in floating point and truncated toward zero.
    std::int32_t at_x_(std::int32_t x) const;
    std::int32_t at_y_(std::int32_t y) const;
    // Makes this the destination's current context and returns the destination.
    Image* target_();

    std::deque<GraphicsState> m_state_stack; // saved states; never copied
};

// Drawn into by contexts made without a destination.
Image& shared_empty_image();

} // namespace Lumo

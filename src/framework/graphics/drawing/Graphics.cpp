/*
 * Draws shapes, images and text into one destination image. The drawing calls add the translation,
 * apply the current colour and hand the request to the destination through target_, which first
 * makes this context the current one. Unscaled whole-pixel drawing is clipped here, while
 * stretched, rotated and fractional drawing passes the clip rectangle along. Text goes to the
 * font, which draws back through the context; write_word_wrapped splits it into lines and
 * write_string handles the colour codes in each.
 */
#include "framework/graphics/drawing/Graphics.h"

#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/geometry/DrawTransform.h"
#include "framework/graphics/geometry/Matrix3x3.h"
#include "framework/graphics/images/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Lumo {

// Serves as the destination of every context made without one, so m_destination can be used
// without a null check.
Image& shared_empty_image() {
    static Image image;
    return image;
}

namespace {

// A region of a parent draws from the parent, with the source rectangle moved into it.
void resolve_region(Image*& image, Rect& source_rect) {
    // Regions can be nested, so the offsets add up: (2, 3) in a region at (10, 5) of a region at
    // (100, 0) becomes (112, 8). The image is replaced too, so a region's own size must be read
    // before the call.
    while (image->m_parent) {
        source_rect.m_x += image->m_region_x;
        source_rect.m_y += image->m_region_y;
        image = image->m_parent;
    }
}

bool is_empty(const Rect& rect) {
    return rect.m_width <= 0 || rect.m_height <= 0;
}

// A source ending exactly on the edge passes: x 60 plus width 40 is not past a 100-wide image.
bool past_image(const Image* image, const Rect& source_rect) {
    return source_rect.m_x + source_rect.m_width > image->get_width() ||
           source_rect.m_y + source_rect.m_height > image->get_height();
}

Rect whole(const Image* image) {
    return Rect(0, 0, image->get_width(), image->get_height());
}

} // namespace

Graphics::Graphics(Image* destination) {
    m_destination = destination ? destination : &shared_empty_image();
    m_clip_rect = whole(m_destination);
    m_dest_is_accelerated_screen = m_destination->is_3d_screen();
}

// The copy becomes the destination's current context at once, so after a short-lived copy the
// longer-lived context should be set again, as draw_image_box does.
Graphics::Graphics(const Graphics* other) {
    copy_state_from(*other);
    m_destination->set_current_graphics(this);
}

Graphics::~Graphics() = default;

Graphics* Graphics::create() const {
    return new Graphics(this);
}

void Graphics::push_state() {
    m_state_stack.push_back(*this);
}

void Graphics::pop_state() {
    // A pop without a push does nothing. The state is copied before the entry is removed, because
    // back() refers to it.
    if (m_state_stack.empty())
        return;
    copy_state_from(m_state_stack.back());
    m_state_stack.pop_back();
}

void Graphics::set_view_matrix(const float* matrix) {
    // The size comes from the member array, so the caller must supply at least that many floats;
    // the other matrix setters work alike.
    std::memcpy(m_view_matrix, matrix, sizeof m_view_matrix);
}

void Graphics::set_projection_matrix(const float* matrix) {
    std::memcpy(m_projection_matrix, matrix, sizeof m_projection_matrix);
}

void Graphics::set_world_matrix(const float* matrix) {
    std::memcpy(m_world_matrix, matrix, sizeof m_world_matrix);
}

void Graphics::set_texture_matrix_0(const float* matrix) {
    std::memcpy(m_texture_matrix_0, matrix, sizeof m_texture_matrix_0);
}

void Graphics::set_texture_matrix_1(const float* matrix) {
    std::memcpy(m_texture_matrix_1, matrix, sizeof m_texture_matrix_1);
}

// Whole and fractional moves add up in the same float sums. The clip rectangle is in destination
// coordinates, so a later move leaves it where it is.
void Graphics::translate(std::int32_t dx, std::int32_t dy) {
    m_trans_x += static_cast<float>(dx);
    m_trans_y += static_cast<float>(dy);
}

void Graphics::translate_f(float dx, float dy) {
    m_trans_x += dx;
    m_trans_y += dy;
}

void Graphics::clear_clip_rect() {
    m_clip_rect = whole(m_destination);
}

// Replaces the old clip, so it can also grow, up to the destination's size. With a translation of
// (10, 0), a 50-wide clip at x 0 begins at column 10.
void Graphics::set_clip_rect(std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height) {
    m_clip_rect = Rect(at_x_(x), at_y_(y), width, height).intersection(whole(m_destination));
}

void Graphics::set_clip_rect(const Rect& rect) {
    set_clip_rect(rect.m_x, rect.m_y, rect.m_width, rect.m_height);
}

// Can only shrink the clip, so limits set by an outer caller stay in force.
void Graphics::clip_rect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    m_clip_rect = m_clip_rect.intersection(Rect(at_x_(x), at_y_(y), width, height));
}

void Graphics::clip_rect(const Rect& rect) {
    clip_rect(rect.m_x, rect.m_y, rect.m_width, rect.m_height);
}

void Graphics::fill_rect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    if (m_color.m_alpha == 0)
        return;
    const Rect rect = Rect(at_x_(x), at_y_(y), width, height).intersection(m_clip_rect);
    target_()->fill_rect(rect, m_color, m_draw_mode);
}

void Graphics::fill_rect(const Rect& rect) {
    fill_rect(rect.m_x, rect.m_y, rect.m_width, rect.m_height);
}

// The right and bottom lines lie at x + width and y + height, so the outline is one pixel larger
// than the rectangle each way. Only an outline wholly inside the clip goes out in one call;
// otherwise four fills are clipped one by one.
void Graphics::draw_rect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    if (m_color.m_alpha == 0)
        return;
    const Rect outline(at_x_(x), at_y_(y), width + 1, height + 1);
    if (outline.intersection(m_clip_rect) == outline) {
        target_()->draw_rect(Rect(outline.m_x, outline.m_y, width, height), m_color, m_draw_mode);
        return;
    }
    // fill_rect adds the translation itself. The side columns leave out the corners, which a
    // translucent colour would otherwise paint twice: height 5 gives rows 0 and 5, and sides over
    // rows 1 to 4.
    fill_rect(x, y, width + 1, 1);
    fill_rect(x, y + height, width + 1, 1);
    fill_rect(x, y + 1, 1, height - 1);
    fill_rect(x + width, y + 1, 1, height - 1);
}

void Graphics::draw_rect(const Rect& rect) {
    draw_rect(rect.m_x, rect.m_y, rect.m_width, rect.m_height);
}

void Graphics::draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    // The fraction of the translation is kept, so the line is clipped at its exact position.
    double ax = x1 + static_cast<double>(m_trans_x);
    double ay = y1 + static_cast<double>(m_trans_y);
    double bx = x2 + static_cast<double>(m_trans_x);
    double by = y2 + static_cast<double>(m_trans_y);
    if (!clip_line(ax, ay, bx, by))
        return;
    target_()->draw_line(ax, ay, bx, by, m_color, m_draw_mode);
}

// Cuts the line at the left and right edges, then at the top and bottom, moving the other
// coordinate along the slope. With the left edge at 0, a line from (-10, 0) to (10, 20) then
// starts at (0, 10). The arguments change only on success, and the ends may come back swapped.
bool Graphics::clip_line(double& x1, double& y1, double& x2, double& y2) const {
    double ax = x1, ay = y1, bx = x2, by = y2;
    const double left = m_clip_rect.m_x;
    const double top = m_clip_rect.m_y;
    const double right = left + m_clip_rect.m_width;
    const double bottom = top + m_clip_rect.m_height;
    if (bx < ax) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    // Past the inner test ax lies before the edge and bx on or beyond it, so the division is never
    // by 0; the other three cuts follow the same pattern.
    if (left > ax) {
        if (left > bx)
            return false;
        ay += (left - ax) * (by - ay) / (bx - ax);
        ax = left;
    }
    // The right and bottom edges are exclusive, so the last column inside is right - 1.
    if (bx >= right) {
        if (right <= ax)
            return false;
        by += (right - 1 - bx) * (by - ay) / (bx - ax);
        bx = right - 1;
    }
    if (by < ay) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    if (top > ay) {
        if (top > by)
            return false;
        ax += (top - ay) * (bx - ax) / (by - ay);
        ay = top;
    }
    if (by >= bottom) {
        if (bottom <= ay)
            return false;
        bx += (bottom - 1 - by) * (bx - ax) / (by - ay);
        by = bottom - 1;
    }
    x1 = ax;
    y1 = ay;
    x2 = bx;
    y2 = by;
    return true;
}

// The position goes out untranslated, because the font draws back through this context and the
// translation would otherwise count twice.
void Graphics::draw_string(const std::wstring& text, std::int32_t x, std::int32_t y) {
    if (m_font)
        m_font->draw_string(this, x, y, text, m_color, m_clip_rect);
}

void Graphics::draw_image(Image* image, std::int32_t x, std::int32_t y) {
    if (m_scale_x != 1.0f || m_scale_y != 1.0f) {
        draw_image_part(image, x, y, whole(image));
        return;
    }
    const std::int32_t px = at_x_(x);
    const std::int32_t py = at_y_(y);
    const Rect dest =
        Rect(px, py, image->get_width(), image->get_height()).intersection(m_clip_rect);
    // What the clip cuts off on the left and top is skipped in the source too: an image at 5 with
    // the clip starting at 8 is read from column 3.
    Rect source(dest.m_x - px, dest.m_y - py, dest.m_width, dest.m_height);
    resolve_region(image, source);
    if (is_empty(dest))
        return;
    target_()->blit(image, dest.m_x, dest.m_y, source, image_color_(), m_draw_mode);
}

void Graphics::draw_image_part(Image* image, std::int32_t x, std::int32_t y,
                               const Rect& source_rect) {
    // Tested before the region is resolved, so the source is held against the region's own size. A
    // source reaching past it draws nothing at all.
    if (past_image(image, source_rect))
        return;
    Rect source = source_rect;
    resolve_region(image, source);
    if (m_scale_x == 1.0f && m_scale_y == 1.0f) {
        const std::int32_t px = at_x_(x);
        const std::int32_t py = at_y_(y);
        const Rect dest = Rect(px, py, source.m_width, source.m_height).intersection(m_clip_rect);
        if (is_empty(dest))
            return;
        source = Rect(source.m_x + dest.m_x - px, source.m_y + dest.m_y - py, dest.m_width,
                      dest.m_height);
        target_()->blit(image, dest.m_x, dest.m_y, source, image_color_(), m_draw_mode);
        return;
    }
    // Scaling works around the scale origin: with scale 2 and origin 100, a translated x of 110
    // lands on 2 * 10 + 100 = 120. Sizes round up, so 5 columns at scale 1.5 take 8. The clip is
    // passed along, since cutting here could need a fractional source.
    const float dx = std::floor(m_scale_x * (static_cast<float>(at_x_(x)) - m_scale_orig_x));
    const float dy = std::floor(m_scale_y * (static_cast<float>(at_y_(y)) - m_scale_orig_y));
    const Rect dest(static_cast<std::int32_t>(dx + m_scale_orig_x),
                    static_cast<std::int32_t>(dy + m_scale_orig_y),
                    static_cast<std::int32_t>(std::ceil(m_scale_x * source.m_width)),
                    static_cast<std::int32_t>(std::ceil(m_scale_y * source.m_height)));
    target_()->blit_stretched(image, dest, source, m_clip_rect, image_color_(), m_draw_mode,
                              m_fast_stretch);
}

// The visible part is counted from the right edge of the source: 10 columns drawn at 20 with the
// clip starting at 23 keep 7, read from the source's first column, and the last 3, which would
// fall on the left, are dropped.
void Graphics::draw_image_mirror(Image* image, std::int32_t x, std::int32_t y,
                                 const Rect& source_rect, bool mirror) {
    if (!mirror) {
        draw_image_part(image, x, y, source_rect);
        return;
    }
    Rect source = source_rect;
    resolve_region(image, source);
    if (past_image(image, source))
        return;
    const std::int32_t px = at_x_(x);
    const std::int32_t py = at_y_(y);
    const Rect dest = Rect(px, py, source.m_width, source.m_height).intersection(m_clip_rect);
    if (is_empty(dest))
        return;
    // The visible part of a mirrored image comes from the other side of the source.
    const Rect part(source.m_x + source.m_width - dest.m_width - (dest.m_x - px),
                    source.m_y + dest.m_y - py, dest.m_width, dest.m_height);
    target_()->blit_mirror(image, dest.m_x, dest.m_y, part, image_color_(), m_draw_mode);
}

void Graphics::draw_image_stretched(Image* image, std::int32_t x, std::int32_t y,
                                    std::int32_t width, std::int32_t height) {
    const Rect dest(at_x_(x), at_y_(y), width, height);
    Rect source = whole(image);
    resolve_region(image, source);
    target_()->blit_stretched(image, dest, source, m_clip_rect, image_color_(), m_draw_mode,
                              m_fast_stretch);
}

void Graphics::draw_image_stretched_part(Image* image, const Rect& dest_rect,
                                         const Rect& source_rect) {
    const Rect dest(at_x_(dest_rect.m_x), at_y_(dest_rect.m_y), dest_rect.m_width,
                    dest_rect.m_height);
    Rect source = source_rect;
    resolve_region(image, source);
    target_()->blit_stretched(image, dest, source, m_clip_rect, image_color_(), m_draw_mode,
                              m_fast_stretch);
}

void Graphics::draw_image_stretched_mirror(Image* image, const Rect& dest_rect,
                                           const Rect& source_rect, bool mirror) {
    Rect source = source_rect;
    resolve_region(image, source);
    // The image has no parent by now, so resolving it again in the called methods changes nothing.
    // They also add the translation, so dest_rect goes on as it came.
    if (!mirror) {
        draw_image_stretched_part(image, dest_rect, source);
        return;
    }
    if (dest_rect.m_width == source.m_width && dest_rect.m_height == source.m_height) {
        draw_image_mirror(image, dest_rect.m_x, dest_rect.m_y, source, true);
        return;
    }
    const Rect dest(at_x_(dest_rect.m_x), at_y_(dest_rect.m_y), dest_rect.m_width,
                    dest_rect.m_height);
    target_()->blit_stretched_mirror(image, dest, source, m_clip_rect, image_color_(), m_draw_mode,
                                     m_fast_stretch);
}

void Graphics::draw_image_f(Image* image, float x, float y) {
    draw_image_part_f(image, x, y, whole(image));
}

// The position keeps its fraction, and the destination does the clipping.
void Graphics::draw_image_part_f(Image* image, float x, float y, const Rect& source_rect) {
    Rect source = source_rect;
    resolve_region(image, source);
    target_()->blit_f(image, x + m_trans_x, y + m_trans_y, source, m_clip_rect, image_color_(),
                      m_draw_mode);
}

void Graphics::draw_image_rotated_f(Image* image, float x, float y, double angle, float centre_x,
                                    float centre_y) {
    draw_image_rotated_f(image, x, y, angle, centre_x, centre_y, whole(image));
}

// The other rotated overloads end here. The centre counts from the drawn image's corner, so it
// gets no translation.
void Graphics::draw_image_rotated_f(Image* image, float x, float y, double angle, float centre_x,
                                    float centre_y, const Rect& source_rect) {
    Rect source = source_rect;
    resolve_region(image, source);
    target_()->blit_rotated(image, x + m_trans_x, y + m_trans_y, source, m_clip_rect,
                            image_color_(), m_draw_mode, angle, centre_x, centre_y);
}

void Graphics::draw_image_rotated(Image* image, std::int32_t x, std::int32_t y, double angle,
                                  std::int32_t centre_x, std::int32_t centre_y) {
    draw_image_rotated_f(image, static_cast<float>(x), static_cast<float>(y), angle,
                         static_cast<float>(centre_x), static_cast<float>(centre_y));
}

void Graphics::draw_image_rotated(Image* image, std::int32_t x, std::int32_t y, double angle,
                                  std::int32_t centre_x, std::int32_t centre_y,
                                  const Rect& source_rect) {
    draw_image_rotated_f(image, static_cast<float>(x), static_cast<float>(y), angle,
                         static_cast<float>(centre_x), static_cast<float>(centre_y), source_rect);
}

void Graphics::draw_image_matrix(Image* image, const Matrix3x3& matrix, const Rect& source_rect,
                                 float x, float y) {
    target_()->blit_matrix(image, x + m_trans_x, y + m_trans_y, matrix, m_clip_rect, image_color_(),
                           m_draw_mode, source_rect, m_linear_blend);
}

void Graphics::draw_image_transform(Image* image, const DrawTransform& transform, float x,
                                    float y) {
    draw_image_transform(image, transform, whole(image), x, y);
}

// Without offsets in the transform, (x, y) is where the middle of the source lands. A complex
// transform or a 3D screen takes the matrix route; the rest is reduced to the plain rotated,
// mirrored, stretched or unscaled call that fits.
void Graphics::draw_image_transform(Image* image, const DrawTransform& transform,
                                    const Rect& source_rect, float x, float y) {
    // Asked afresh: the display may have switched 3D since the context was made.
    if (transform.m_complex || m_destination->is_3d_screen()) {
        DrawTransform built = transform;
        draw_image_matrix(image, built.get_matrix(), source_rect, x, y);
        return;
    }
    const float hw = static_cast<float>(source_rect.m_width) / 2;
    const float hh = static_cast<float>(source_rect.m_height) / 2;
    if (transform.m_rotated) {
        // The turning point seen from the source's corner: a 20-wide source with m_pre_x 4 turns
        // about 6, and at x 100 with no later offset its corner goes to 100 - 6 + 0.5 = 94.5.
        const float cx = hw - transform.m_pre_x;
        const float cy = hh - transform.m_pre_y;
        draw_image_rotated_f(image, x + transform.m_post_x - cx + 0.5f,
                             y + transform.m_post_y - cy + 0.5f, transform.m_angle, cx, cy,
                             source_rect);
    } else if (transform.m_scaled && transform.m_scale_x == -1.0f && transform.m_scale_y == 1.0f) {
        // A pure left-right flip keeps the size, so nothing is stretched. The 0.5 makes the cast
        // round positions from 0 up to the nearest pixel.
        draw_image_mirror(
            image,
            static_cast<std::int32_t>(x + transform.m_pre_x + transform.m_post_x - hw + 0.5f),
            static_cast<std::int32_t>(y + transform.m_pre_y + transform.m_post_y - hh + 0.5f),
            source_rect, true);
    } else if (transform.m_scaled) {
        // Half the scaled size: 20 columns at scale 1.5 give 15, so the destination starts 15 left
        // of the middle and is 30 wide.
        const float mx = hw * transform.m_scale_x;
        const float my = hh * transform.m_scale_y;
        const Rect dest(static_cast<std::int32_t>(x + transform.m_post_x - mx),
                        static_cast<std::int32_t>(y + transform.m_post_y - my),
                        static_cast<std::int32_t>(2 * mx), static_cast<std::int32_t>(2 * my));
        draw_image_stretched_mirror(image, dest, source_rect, transform.m_scale_x == -1.0f);
    } else {
        draw_image_part_f(image, x + transform.m_pre_x + transform.m_post_x - hw + 0.5f,
                          y + transform.m_pre_y + transform.m_post_y - hh + 0.5f, source_rect);
    }
}

void Graphics::draw_triangles_tex(Image* texture, const TexVertex* vertices,
                                  std::int32_t triangle_count) {
    target_()->draw_triangles(texture, vertices, triangle_count, m_clip_rect, image_color_(),
                              m_draw_mode, m_trans_x, m_trans_y, m_linear_blend);
}

void Graphics::draw_triangles_3d(Image* texture, std::vector<TexVertex>& vertices,
                                 std::int32_t triangle_count) {
    // The vertices go by non-const reference, so the destination may change the caller's vector.
    target_()->draw_triangles_3d(texture, vertices, triangle_count, m_clip_rect, image_color_(),
                                 m_draw_mode, m_trans_x, m_trans_y, m_linear_blend);
}

void Graphics::begin_draw() {
    target_()->begin_draw();
}

void Graphics::end_draw() {
    target_()->end_draw();
}

void Graphics::draw_image_box(const Rect& dest_rect, Image* image) {
    draw_image_box(whole(image), dest_rect, image);
}

// Splits the source into nine parts: corners are drawn once, edges are tiled along the sides and
// the middle is tiled both ways. The corner size is a third rounded down and the middle takes the
// rest, so width 32 gives 10, 12 and 10.
void Graphics::draw_image_box(const Rect& s, const Rect& d, Image* image) {
    // Any positive size leaves mw and mh at least 1, so the divisions below are defined.
    if (s.m_width == 0 || s.m_height == 0)
        return;
    const std::int32_t cw = s.m_width / 3;
    const std::int32_t ch = s.m_height / 3;
    const std::int32_t mw = s.m_width - 2 * cw;
    const std::int32_t mh = s.m_height - 2 * ch;
    const std::int32_t right = d.m_x + d.m_width - cw;
    const std::int32_t bottom = d.m_y + d.m_height - ch;
    draw_image_part(image, d.m_x, d.m_y, Rect(s.m_x, s.m_y, cw, ch));
    draw_image_part(image, right, d.m_y, Rect(s.m_x + cw + mw, s.m_y, cw, ch));
    draw_image_part(image, d.m_x, bottom, Rect(s.m_x, s.m_y + ch + mh, cw, ch));
    draw_image_part(image, right, bottom, Rect(s.m_x + cw + mw, s.m_y + ch + mh, cw, ch));

    // The last tile of each run is cut by the narrowed clip.
    const std::int32_t columns = (d.m_width + mw - 2 * cw - 1) / mw;
    // Both counts round up: a 100-wide box with corners of 10 and middles of 12 needs (100 + 12 -
    // 20 - 1) / 12 = 7 columns for the 80 between.
    const std::int32_t rows = (d.m_height + mh - 2 * ch - 1) / mh;
    {
        // A separate context carries the narrowed clip, so this one's needs no restoring.
        Graphics edges(this);
        edges.clip_rect(d.m_x + cw, d.m_y, d.m_width - 2 * cw, d.m_height);
        for (std::int32_t j = 0; j < columns; ++j) {
            edges.draw_image_part(image, d.m_x + cw + j * mw, d.m_y,
                                  Rect(s.m_x + cw, s.m_y, mw, ch));
            edges.draw_image_part(image, d.m_x + cw + j * mw, bottom,
                                  Rect(s.m_x + cw, s.m_y + ch + mh, mw, ch));
        }
    }
    {
        Graphics edges(this);
        edges.clip_rect(d.m_x, d.m_y + ch, d.m_width, d.m_height - 2 * ch);
        for (std::int32_t i = 0; i < rows; ++i) {
            edges.draw_image_part(image, d.m_x, d.m_y + ch + i * mh,
                                  Rect(s.m_x, s.m_y + ch, cw, mh));
            edges.draw_image_part(image, right, d.m_y + ch + i * mh,
                                  Rect(s.m_x + cw + mw, s.m_y + ch, cw, mh));
        }
    }
    Graphics centre(this);
    centre.clip_rect(d.m_x + cw, d.m_y + ch, d.m_width - 2 * cw, d.m_height - 2 * ch);
    for (std::int32_t i = 0; i < rows; ++i)
        for (std::int32_t j = 0; j < columns; ++j)
            centre.draw_image_part(image, d.m_x + cw + j * mw, d.m_y + ch + i * mh,
                                   Rect(s.m_x + cw, s.m_y + ch, mw, mh));
    // The destination was last given centre, which ends with this method, so this context is made
    // current again.
    m_destination->set_current_graphics(this);
}

namespace {

// Other characters count as 0, so a malformed code still yields a colour.
std::int32_t hex_digit(wchar_t ch) {
    if (ch >= L'0' && ch <= L'9')
        return ch - L'0';
    if (ch >= L'A' && ch <= L'F')
        return ch - L'A' + 10;
    if (ch >= L'a' && ch <= L'f')
        return ch - L'a' + 10;
    return 0;
}

// The colour of the 8-character code at position i: "^oldclr^" is the base colour.
Color code_color(const std::wstring& text, std::size_t i, std::int32_t base_color) {
    if (text.compare(i + 1, 6, L"oldclr") == 0)
        return Color(static_cast<std::uint32_t>(base_color));
    if (text[i + 1] == L'o')
        return Color(0, 0, 0);
    // Two digits per channel at i + 1 to i + 6: "^FF8000^" gives 255, 128 and 0. The caller makes
    // sure that eight characters remain.
    std::int32_t channels[3];
    for (int c = 0; c < 3; ++c)
        channels[c] = hex_digit(text[i + 1 + 2 * c]) * 16 + hex_digit(text[i + 2 + 2 * c]);
    return Color(channels[0], channels[1], channels[2]);
}

} // namespace

// Draws or measures one line and returns its width. Text is gathered in runs of one colour; each
// code ends the run, adds its width to the total and, when drawing, switches m_color. The last
// colour stays set afterwards, which is how wrapped text carries it to the next line.
std::int32_t Graphics::write_string(const std::wstring& text, std::int32_t x, std::int32_t y,
                                    std::int32_t width, std::int32_t justification, bool draw,
                                    std::int32_t start, std::int32_t length,
                                    std::int32_t base_color) {
    if (!m_font)
        return 0;
    if (base_color == -1)
        base_color = static_cast<std::int32_t>(m_color.to_argb());
    // 0 centres and 1 aligns right: 60 measured in a width of 100 shifts x by 20 or 40. The
    // measuring call passes -1, so it does not recurse again.
    if (draw && (justification == 0 || justification == 1)) {
        const std::int32_t measured =
            write_string(text, x, y, width, -1, false, start, length, base_color);
        x += justification == 0 ? (width - measured) / 2 : width - measured;
    }
    const std::size_t size = text.size();
    std::size_t end = size;
    // A negative length, or a range past the end, means the rest of the text.
    if (length >= 0 && std::size_t(start) + std::size_t(length) <= size)
        end = std::size_t(start) + std::size_t(length);
    std::wstring pending;
    std::int32_t total = 0;
    for (std::size_t i = start < 0 ? 0 : std::size_t(start); i < end;) {
        if (text[i] != L'^' || !m_write_colored_string) {
            pending += text[i++];
            continue;
        }
        if (i + 1 < end && text[i + 1] == L'^') {
            pending += L'^';
            i += 2;
            continue;
        }
        // A cut-off code ends the text, but the run gathered so far still counts below.
        if (end - i < 8)
            break;
        const Color selected = code_color(text, i, base_color);
        if (draw) {
            draw_string(pending, x + total, y);
            // A code leaves alpha alone, so translucent text stays translucent.
            m_color = Color(selected.m_red, selected.m_green, selected.m_blue, m_color.m_alpha);
        }
        total += m_font->string_width(pending);
        pending.clear();
        i += 8;
    }
    if (draw)
        draw_string(pending, x + total, y);
    return total + m_font->string_width(pending);
}

// Adds up character widths until a line overflows, cuts it at the last space or line break, has
// write_string draw it and resumes at the start of the next line. Without a font it returns 0 and
// leaves the outputs untouched.
std::int32_t Graphics::write_word_wrapped(const Rect& rect, const std::wstring& text,
                                          std::int32_t line_spacing, std::int32_t justification,
                                          std::int32_t* max_width, std::int32_t max_chars,
                                          std::int32_t* last_width) {
    if (!m_font)
        return 0;
    const Color saved_color = m_color;
    // Opaque colours lose their alpha byte so that opaque white never reads as "no colour".
    std::uint32_t packed = m_color.to_argb();
    if (m_color.m_alpha == 255)
        packed &= 0x00FFFFFF;
    // Fixed once for all lines, so "^oldclr^" on a later line still means the colour from before
    // the first code. The alpha byte is not missed, as write_string keeps m_color's own.
    const auto base_color = static_cast<std::int32_t>(packed);
    if (line_spacing == -1)
        line_spacing = m_font->get_line_spacing();
    const std::int64_t size = static_cast<std::int64_t>(text.size());
    const std::int64_t limit = max_chars < 0 ? size : max_chars;

    std::int32_t offset = m_font->get_ascent() - m_font->get_ascent_padding();
    // A width handed in through last_width counts against the first line only.
    std::int32_t indent = last_width ? *last_width : 0;
    std::int32_t running = indent;
    std::int32_t widest = 0;
    std::int64_t break_at = -1;
    std::int64_t line_start = 0;
    wchar_t previous = 0;

    // The part of a line the character limit lets through; 0 when none.
    auto allowed = [&](std::int64_t from, std::int64_t count) {
        // The limit is a position in the whole text, codes included: with limit 10, a line of 8
        // from position 6 keeps 4.
        return from + count > limit ? std::max<std::int64_t>(0, limit - from) : count;
    };
    auto write_line = [&](std::int64_t from, std::int64_t count) {
        return write_string(text, rect.m_x, rect.m_y + offset, rect.m_width, justification, true,
                            static_cast<std::int32_t>(from), static_cast<std::int32_t>(count),
                            base_color);
    };

    std::int64_t i = 0;
    while (i < size) {
        wchar_t ch = text[i];
        // A code takes no width and is stepped over whole; of a doubled caret one is measured,
        // matching what write_string draws.
        if (ch == L'^' && m_write_colored_string && i + 1 < size) {
            if (text[i + 1] != L'^') {
                i += 8;
                continue;
            }
            ++i;
        }
        if (ch == L' ') {
            break_at = i;
        } else if (ch == L'\n') {
            break_at = i;
            // Forces the overflow test below, so the line ends here however short it is.
            running = rect.m_width + 1;
        }
        running += m_font->char_width_kern(ch, previous);
        previous = ch;
        if (running <= rect.m_width) {
            ++i;
            continue;
        }
        // With no break in the line the word itself is cut. At least one character is taken, or a
        // rectangle narrower than a character would loop forever.
        if (break_at < 0) {
            // The current character begins the next line, unless it is alone on this one.
            const std::int64_t length = std::max<std::int64_t>(1, i - line_start);
            const std::int64_t shown = allowed(line_start, length);
            if (shown <= 0)
                break;
            const std::int32_t width = write_line(line_start, shown);
            widest = std::max(widest, width);
            if (last_width)
                *last_width = width;
            line_start += length;
        } else {
            const std::int64_t shown = allowed(line_start, break_at - line_start);
            const auto baseline =
                static_cast<std::int32_t>(static_cast<float>(rect.m_y + offset) + m_trans_y);
            // A line whose baseline lies up to one spacing below the clip is still drawn, since
            // its letters can reach up into it.
            if (shown > 0 && baseline >= m_clip_rect.m_y &&
                baseline < m_clip_rect.m_y + m_clip_rect.m_height + line_spacing)
                write_line(line_start, shown);
            widest = std::max(widest, running + indent);
            line_start = break_at + 1;
            // Further spaces are skipped after a wrap, but kept as indentation after a real line
            // break.
            if (text[break_at] != L'\n')
                while (line_start < size && text[line_start] == L' ')
                    ++line_start;
        }
        i = line_start;
        indent = 0;
        running = 0;
        previous = 0;
        break_at = -1;
        offset += line_spacing;
    }
    if (line_start < size) {
        const std::int64_t shown = allowed(line_start, size - line_start);
        if (shown > 0) {
            const std::int32_t width = write_line(line_start, shown);
            widest = std::max(widest, width);
            if (last_width)
                *last_width = width;
            offset += line_spacing;
        }
    } else if (size > 0 && text[size - 1] == L'\n') {
        // A final line break opens an empty line, which counts in the height.
        offset += line_spacing;
        if (last_width)
            *last_width = 0;
    }
    // Colour codes may have changed it along the way.
    m_color = saved_color;
    if (max_width)
        *max_width = widest;
    // The offset is one spacing past the last baseline. With ascent 12, height 16, spacing 16 and
    // no padding, one line gives 4 + 28 - 16 = 16 and empty text 4 + 12 - 16 = 0.
    return m_font->get_descent() + offset - line_spacing;
}

std::int32_t Graphics::get_word_wrapped_height(std::int32_t width, const std::wstring& text,
                                               std::int32_t line_spacing, std::int32_t* max_width) {
    // The layout runs in a temporary context on the shared empty image, so this one's colour and
    // destination stay untouched. The cast picks the constructor, as a bare nullptr fits both. The
    // rectangle's height of 0 has no effect, since the layout never reads it.
    Graphics measure(static_cast<Image*>(nullptr));
    measure.set_font(m_font);
    return measure.write_word_wrapped(Rect(0, 0, width, 0), text, line_spacing, -1, max_width, -1,
                                      nullptr);
}

const Color& Graphics::image_color_() const {
    return m_colorize_images ? m_color : Color::White;
}

std::int32_t Graphics::at_x_(std::int32_t x) const {
    // The translation's fraction takes part before the cut: 5 with 10.7 gives 15. The cut goes
    // toward zero, so a sum of -0.5 gives 0.
    return static_cast<std::int32_t>(static_cast<float>(x) + m_trans_x);
}

std::int32_t Graphics::at_y_(std::int32_t y) const {
    return static_cast<std::int32_t>(static_cast<float>(y) + m_trans_y);
}

Image* Graphics::target_() {
    // Several contexts can share a destination, so this is repeated for each drawing call.
    m_destination->set_current_graphics(this);
    return m_destination;
}

} // namespace Lumo

/*
 * Copies, inspects, saves and draws pictures through a Graphics, with some colour and index
 * arithmetic beside. The alpha draws set colour and colorizing on the shared context for one draw
 * and put them back, through one template except for the whole image at an integer point, which
 * lumo draws. Overloads with a snap flag pick between the integer and float forms by the type of
 * point they pass on. A crossfade first tries a single blit on a DDImage destination and otherwise
 * makes two alpha draws.
 */
#include "lib/drawing/image_helpers.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/jpeg_file.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lumo/controls/InactiveScreenDrawer.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/resources/AnimationData.h"
#include "zorva/io/paths/paths.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace zorva::game::lib {

namespace {

// The picture copied into an image file and written by the writer, its folders made first.
template <class Write>
bool save_image_file_(const std::string& path, Lumo::MemoryImage& image, const Write& write) {
    auto file = ImageLib::Image::create(image.get_width(), image.get_height());
    bool saved = false;
    // When no file image could be created, saved stays false and the failure is reported and
    // returned like a failed write.
    if (file) {
        // Both buffers hold 32-bit pixels and the file was created with the picture's own size, so
        // one block copy covers them without going row by row.
        std::memcpy(file->m_bits.get(), image.GetBits(),
                    static_cast<std::size_t>(file->pixel_count()) * sizeof(std::uint32_t));
        create_directories(path);
        saved = write(path, *file);
    }
    ZORVA_EXPECT(saved);
    return saved;
}

// Sets white of the alpha with colorizing on for one draw, then restores both.
template <class Draw>
void with_alpha_modulation(Lumo::Graphics& graphics, int alpha, Draw draw) {
    const Lumo::Color saved_color = graphics.get_color();
    const bool saved_colorize = graphics.get_colorize_images();
    // White leaves the picture's own colours as they are, so only the alpha has an effect.
    graphics.set_color(Lumo::Color(255, 255, 255, alpha));
    graphics.set_colorize_images(true);
    draw();
    graphics.set_color(saved_color);
    graphics.set_colorize_images(saved_colorize);
}

// The cast drops the fraction toward zero, so 3.9 becomes 3 and -0.5 becomes 0; it does not round
// down or to the nearest.
math::Point2<int> truncated_point(const math::Point2<float>& point) {
    return {static_cast<int>(point.x), static_cast<int>(point.y)};
}

// The context draws integer lines; the end points are truncated toward zero as its translation
// is.
void draw_outline_edge(Lumo::Graphics& graphics, const math::Point2<float>& from,
                       const math::Point2<float>& to) {
    graphics.draw_line(static_cast<int>(from.x), static_cast<int>(from.y), static_cast<int>(to.x),
                       static_cast<int>(to.y));
}

// One channel; the clamp keeps the conversion defined for every finite k.
int interpolate_channel(int from, int to, float k) {
    // Worked out in double, which holds every int exactly. From 10 to 20 at 0.25 gives 12.5, which
    // the cast cuts to 12. A NaN would pass through the clamp, so blend_colors replaces it before
    // calling.
    const double value = from + static_cast<double>(k) * (to - from);
    const double limited = std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                                      static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<int>(limited);
}

} // namespace

// Draws the picture into a new buffer of its size, which works for any kind of image the context
// can draw. The image must not be null, as its size is read at once.
std::shared_ptr<Lumo::MemoryImage> copy_to_memory_image(Lumo::Image* image) {
    auto copy = std::make_shared<Lumo::MemoryImage>();
    copy->Create(image->get_width(), image->get_height());
    // Normal mode blends with what is already there, so the buffer is cleared before the draw for
    // transparent parts to stay empty.
    copy->clear();
    Lumo::Graphics graphics(copy.get());
    graphics.set_color(Lumo::Color::White);
    graphics.set_draw_mode(Lumo::Graphics::k_normal);
    graphics.draw_image(image, 0, 0);
    return copy;
}

bool set_image_rows(Lumo::Image* image, int rows) {
    // The row count is written into the image itself, so everyone holding the same image gets the
    // new grid, not just the caller.
    image->m_rows = rows;
    // Spots that share the skin's frame data see the new grid.
    const std::shared_ptr<lumo::AnimationData> data = lumo::skin().animation_data(image);
    // The cast gives null both for missing data and for data of another kind, and either is left
    // alone. Regular data is overwritten in place, which keeps pointers to it valid.
    if (auto* regular = dynamic_cast<lumo::AnimationRegularData*>(data.get()))
        *regular = lumo::AnimationRegularData({image->get_width(), image->get_height()},
                                              {image->m_columns, image->m_rows});
    return true;
}

// Makes a black picture whose alpha is the source's, scaled by a in 256ths. The expected range of
// a is 0 to 256, where 256 keeps the alpha unchanged; the product is not clamped.
std::shared_ptr<Lumo::MemoryImage> make_silhouette_image(Lumo::MemoryImage& image, int a) {
    auto silhouette = std::make_shared<Lumo::MemoryImage>();
    silhouette->Create(image.get_width(), image.get_height());
    const std::uint32_t* source = image.GetBits();
    std::uint32_t* target = silhouette->GetBits();
    const std::size_t count = image.pixel_count();
    const auto factor = static_cast<std::uint32_t>(a);
    // With a = 128 and a source alpha of 200, 25600 shifted right by 8 gives 100, which goes back
    // to the top byte. The colour bits stay zero. With a = 255, full alpha comes out as 254.
    for (std::size_t i = 0; i < count; ++i)
        target[i] = (factor * (source[i] >> 24) >> 8) << 24;
    // The pixels were written straight into the buffer, so the image has to be told afterwards.
    silhouette->bits_changed();
    return silhouette;
}

void darken_box(Lumo::Graphics& graphics, const math::Box2<int>& box, int alpha) {
    const Lumo::Color saved_color = graphics.get_color();
    graphics.set_color(Lumo::Color(0, 0, 0, alpha));
    // The box stores edges and fill_rect takes a size, so right and bottom are exclusive: left 10
    // and right 30 fill 20 columns.
    graphics.fill_rect(box.left, box.top, box.right - box.left, box.bottom - box.top);
    graphics.set_color(saved_color);
}

int pixel_value(Lumo::MemoryImage& image, const math::Point2<int>& point, int mode) {
    const int width = image.get_width();
    // Points outside read as 0, the same as a transparent or black pixel. The test also keeps both
    // coordinates non-negative for the unsigned casts of the index below.
    if (point.x < 0 || point.x >= width || point.y < 0 || point.y >= image.get_height())
        return 0;
    // Pixels lie row by row: in a picture 100 wide, point (5, 2) is element 205.
    const std::uint32_t pixel =
        image.GetBits()[static_cast<std::size_t>(point.y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(point.x)];
    switch (mode) {
    case 0:
        return static_cast<int>(pixel >> 24);
    case 1:
        // The plain mean of red, green and blue, rounded down and without regard to alpha: 255,
        // 128, 0 gives 383 / 3 = 127.
        return static_cast<int>(((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF)) /
               3;
    default:
        return 0;
    }
}

ImageFrame image_frame(const math::Dimensions2<int>& size) {
    return {{0, 0}, {0, 0, size.width, size.height}};
}

// Finds which part of the image survives clipping and where it lands. An image 20 by 20 at (-5,
// 0), with no translation and a clip of 100 by 100 from the origin, gives a destination of (0, 0,
// 15, 20) and a source of (5, 0, 15, 20). The state's scale is not taken into account.
void clipped_image_rects(const Lumo::GraphicsState& state, Lumo::Image* image,
                         const math::Point2<int>& position, Lumo::Rect& source_rect,
                         Lumo::Rect& dest_rect) {
    const int x = position.x + static_cast<int>(state.m_trans_x);
    const int y = position.y + static_cast<int>(state.m_trans_y);
    dest_rect =
        Lumo::Rect(x, y, image->get_width(), image->get_height()).intersection(state.m_clip_rect);
    // Subtracting the unclipped corner turns screen coordinates into image ones; the size is the
    // same in both, as nothing is stretched.
    source_rect =
        Lumo::Rect(dest_rect.m_x - x, dest_rect.m_y - y, dest_rect.m_width, dest_rect.m_height);
}

bool save_image_png(const std::string& path, Lumo::MemoryImage& image) {
    return save_image_file_(path, image,
                            [](const std::string& file_path, const ImageLib::Image& file) {
                                return ImageLib::write_png(file_path, file);
                            });
}

bool save_image_jpeg(const std::string& path, Lumo::MemoryImage& image, int quality) {
    return save_image_file_(path, image,
                            [quality](const std::string& file_path, const ImageLib::Image& file) {
                                return ImageLib::write_jpeg(file_path, file, quality);
                            });
}

void draw_image_with_alpha(Lumo::Graphics& graphics, Lumo::Image* image,
                           const math::Point2<int>& point, int alpha) {
    lumo::draw_image_with_alpha(graphics, image, point, alpha);
}

void draw_image_with_alpha(Lumo::Graphics& graphics, Lumo::Image* image,
                           const math::Point2<float>& point, int alpha) {
    with_alpha_modulation(graphics, alpha, [&] { graphics.draw_image_f(image, point.x, point.y); });
}

void draw_image_with_alpha(Lumo::Graphics& graphics, Lumo::Image* image,
                           const math::Point2<float>& point, int alpha, bool snap) {
    // The truncated point is a Point2<int>, so this call resolves to the integer overload, the
    // other to the float one.
    if (snap)
        draw_image_with_alpha(graphics, image, truncated_point(point), alpha);
    else
        draw_image_with_alpha(graphics, image, point, alpha);
}

namespace {

// The one pass, placed and clipped as Graphics::draw_image places a picture; false where the
// drawing state or the pictures ask for the two draws.
bool draw_crossfade_in_one_pass(Lumo::Graphics& graphics, Lumo::Image* first, Lumo::Image* second,
                                const math::Point2<int>& point, int alpha) {
    auto* screen = dynamic_cast<Lumo::DDImage*>(graphics.m_destination);
    // One source rectangle serves both pictures, hence the equal sizes; a scaled context or
    // another draw mode is left to the ordinary draws, as is a destination that is not a DDImage.
    if (!screen || !first || !second || graphics.m_scale_x != 1.0f || graphics.m_scale_y != 1.0f ||
        graphics.get_draw_mode() != Lumo::GraphicsState::k_normal ||
        first->get_width() != second->get_width() || first->get_height() != second->get_height())
        return false;
    // The sum is truncated, not its terms: 10 with a translation of -0.5 gives 9.
    const auto px = static_cast<std::int32_t>(static_cast<float>(point.x) + graphics.m_trans_x);
    const auto py = static_cast<std::int32_t>(static_cast<float>(point.y) + graphics.m_trans_y);
    const Lumo::Rect dest = Lumo::Rect(px, py, first->get_width(), first->get_height())
                                .intersection(graphics.m_clip_rect);
    // Fully clipped away counts as done, which spares the caller two draws that would show
    // nothing.
    if (dest.m_width <= 0 || dest.m_height <= 0)
        return true;
    screen->set_current_graphics(&graphics);
    // The blit can still refuse, and its false sends the caller to the two draws. The source
    // rectangle starts where the clip cut: px = -5 clipped at 0 starts at column 5.
    return screen->blit_crossfade(
        first, second, dest.m_x, dest.m_y,
        Lumo::Rect(dest.m_x - px, dest.m_y - py, dest.m_width, dest.m_height), alpha);
}

} // namespace

void draw_images_crossfaded(Lumo::Graphics& graphics, Lumo::Image* first, Lumo::Image* second,
                            const math::Point2<int>& point, int alpha) {
    alpha = std::clamp(alpha, 0, 255);
    // At alpha 0 the second would leave every pixel as it is.
    if (alpha > 0 && draw_crossfade_in_one_pass(graphics, first, second, point, alpha))
        return;
    // The first goes down at full alpha and the second over it. For opaque pictures that is
    // already the mix: 100 under 200 at alpha 128 gives about 150. Fading the first as well would
    // let the background show through.
    draw_image_with_alpha(graphics, first, point, 255);
    if (alpha > 0)
        draw_image_with_alpha(graphics, second, point, alpha);
}

void draw_image_part_with_alpha(Lumo::Graphics& graphics, Lumo::Image* image,
                                const math::Point2<int>& point, const Lumo::Rect& source_rect,
                                int alpha) {
    with_alpha_modulation(graphics, alpha,
                          [&] { graphics.draw_image_part(image, point.x, point.y, source_rect); });
}

void draw_image_part_with_alpha(Lumo::Graphics& graphics, Lumo::Image* image,
                                const math::Point2<float>& point, const Lumo::Rect& source_rect,
                                int alpha) {
    with_alpha_modulation(
        graphics, alpha, [&] { graphics.draw_image_part_f(image, point.x, point.y, source_rect); });
}

void draw_image_part_with_alpha(Lumo::Graphics& graphics, Lumo::Image* image,
                                const math::Point2<float>& point, const Lumo::Rect& source_rect,
                                int alpha, bool snap) {
    // Chooses the overload by point type, as draw_image_with_alpha does with its snap flag.
    if (snap)
        draw_image_part_with_alpha(graphics, image, truncated_point(point), source_rect, alpha);
    else
        draw_image_part_with_alpha(graphics, image, point, source_rect, alpha);
}

void draw_image_snapped(Lumo::Graphics& graphics, Lumo::Image* image,
                        const math::Point2<float>& point, bool snap) {
    if (snap) {
        const math::Point2<int> at = truncated_point(point);
        graphics.draw_image(image, at.x, at.y);
    } else {
        graphics.draw_image_f(image, point.x, point.y);
    }
}

void draw_circle_outline(Lumo::Graphics& graphics, const Circle& circle, const Lumo::Color& color,
                         int n) {
    const Lumo::Color saved_color = graphics.get_color();
    graphics.set_color(color);
    auto point_at = [&](int i) {
        // Point i lies at i / n of a full turn. With n = 4, centre (50, 50) and radius 10, the
        // first two points are (60, 50) and (50, 60).
        const float a = static_cast<float>(i) * 6.2831855f / static_cast<float>(n);
        return math::Point2<float>(circle.centre.x + circle.radius * std::cos(a),
                                   circle.centre.y + circle.radius * std::sin(a));
    };
    // The last edge returns to point 0 by index, so the outline closes on exactly the same pixel.
    // With n at 0 or below the loop does not run and point_at never divides by it.
    for (int i = 0; i < n; ++i)
        draw_outline_edge(graphics, point_at(i), point_at(i + 1 < n ? i + 1 : 0));
    graphics.set_color(saved_color);
}

void draw_triangle_outline(Lumo::Graphics& graphics, const math::Point2<float>& a,
                           const math::Point2<float>& b, const math::Point2<float>& c,
                           const Lumo::Color& color) {
    graphics.set_color(color);
    // Truncation depends only on the corner, so two edges that share one meet on the same pixel.
    draw_outline_edge(graphics, a, b);
    draw_outline_edge(graphics, b, c);
    draw_outline_edge(graphics, c, a);
}

Lumo::Color blend_colors(const Lumo::Color& from, const Lumo::Color& to, float k) {
    // A finite k outside the range is reported but still used, and the blend then runs past the
    // ends: 100 to 200 at 1.5 gives 250, and at 2 gives 300, with no limit to 255 here.
    ZORVA_EXPECT(0 <= k && k <= 1);
    // Designers' values and animation times reach here; no number means the first colour.
    if (!std::isfinite(k))
        k = 0;
    return Lumo::Color(interpolate_channel(from.m_red, to.m_red, k),
                       interpolate_channel(from.m_green, to.m_green, k),
                       interpolate_channel(from.m_blue, to.m_blue, k),
                       interpolate_channel(from.m_alpha, to.m_alpha, k));
}

// Brings value into the range from low up to but not including high, by whole steps of its length.
unsigned wrap_index(unsigned value, unsigned low, unsigned high) {
    // An empty or reversed range returns the value as it is, which also keeps step from being zero
    // in the remainders below.
    if (low >= high)
        return value;
    const unsigned step = high - low;
    // With low 2 and high 5, the value 5 gives 2 and 7 gives 2 + 5 % 3 = 4.
    if (value >= high)
        return low + (value - low) % step;
    // Counts back from the last index. With the same range, 1 gives 4 and 0 gives 3. Since value
    // is below low, low - 1 - value cannot drop under zero, which would wrap in unsigned
    // arithmetic.
    if (value < low)
        return high - 1 - (low - 1 - value) % step;
    return value;
}

} // namespace zorva::game::lib

/*
 * Supplies what image kinds share: pixel access, regions of a parent, cel geometry and ownership
 * of the animation. Pixel requests on a region climb the m_parent chain, adding each region's
 * offset, until an image without a parent answers through do_lock or do_get_pixel. Drawing
 * operations do nothing here, except that outlines and spans are broken into fill_rect calls, so a
 * kind that overrides only fill_rect gets both. An image with a parent holds one use of the shared
 * texture until it is destroyed.
 */
#include "framework/graphics/images/Image.h"

#include "framework/graphics/images/ImageAnimation.h"
#include "framework/graphics/images/ImageServices.h"
#include "zorva/profile/ProfileScope.h"

namespace Lumo {

// With a region at (10, 20) in its parent, a rectangle at (1, 2) is requested at (11, 22). The
// base do_lock leaves m_bits null, so callers must test it before touching pixels.
Image::Lock::Lock(Image* image, const Rect& rect, std::int32_t mode)
    : m_image(image), m_mode(mode) {
    Rect area = rect;
    Image* holder = image;
    while (holder->m_parent) {
        area.m_x += holder->m_region_x;
        area.m_y += holder->m_region_y;
        holder = holder->m_parent;
    }
    holder->do_lock(*this, area, mode);
}

// Only a lock that got pixels is undone. The holder is looked up again, so the image must still
// exist and its chain of parents must be the same as when the lock was made.
Image::Lock::~Lock() {
    if (!m_bits)
        return;
    Image* holder = m_image;
    while (holder->m_parent)
        holder = holder->m_parent;
    holder->do_unlock(*this);
}

Image::Image() = default;

// The animation is cloned because each image deletes its own. m_drawn is not copied and starts
// false.
Image::Image(const Image& other)
    : m_parent(other.m_parent), m_region_x(other.m_region_x), m_region_y(other.m_region_y),
      m_region_width(other.m_region_width), m_region_height(other.m_region_height),
      m_file_path(other.m_file_path), m_width(other.m_width), m_height(other.m_height),
      m_rows(other.m_rows), m_columns(other.m_columns),
      m_animation(other.m_animation ? new ImageAnimation(*other.m_animation) : nullptr),
      m_current_graphics(other.m_current_graphics) {
    // The destructor returns a use of the parent texture, so the copy takes one of its own.
    if (m_parent)
        image_services().add_shared_texture_use(m_parent);
}

Image::~Image() {
    if (m_parent)
        image_services().release_shared_texture(m_parent);
    delete m_animation;
}

bool Image::fill_polygon(const std::int32_t*, std::int32_t, const Rect*, const Color&, std::int32_t,
                         std::int32_t, std::int32_t, bool) {
    return false;
}

void Image::do_lock(Lock&, const Rect&, std::int32_t) {}

void Image::do_unlock(Lock&) {}

Color Image::do_get_pixel(std::int32_t x, std::int32_t y) {
    zorva::ProfileScope scope("Image:do_get_pixel");
    Lock lock(this, Rect(x, y, 1, 1), Lock::k_read);
    // An image kind that gives no pixels reads as transparent black.
    return Color(lock.m_bits ? *lock.m_bits : 0u);
}

void Image::fill_rect(const Rect&, const Color&, std::int32_t) {}

// The outline covers width + 1 by height + 1 pixels. For (0, 0, 4, 3) the rows y = 0 and y = 3 run
// from x = 0 to 4, while the columns x = 0 and x = 4 cover only y = 1 and 2, so a blended colour
// is not applied twice at the corners.
void Image::draw_rect(const Rect& rect, const Color& color, std::int32_t mode) {
    fill_rect(Rect(rect.m_x, rect.m_y, rect.m_width + 1, 1), color, mode);
    fill_rect(Rect(rect.m_x, rect.m_y + rect.m_height, rect.m_width + 1, 1), color, mode);
    fill_rect(Rect(rect.m_x, rect.m_y + 1, 1, rect.m_height - 1), color, mode);
    fill_rect(Rect(rect.m_x + rect.m_width, rect.m_y + 1, 1, rect.m_height - 1), color, mode);
}

void Image::clear_rect(const Rect&) {}

void Image::draw_line(double, double, double, double, const Color&, std::int32_t) {}

void Image::draw_line_smooth(double, double, double, double, const Color&, std::int32_t) {}

void Image::fill_spans(const std::int32_t* spans, std::int32_t count, const Color& color,
                       std::int32_t mode) {
    for (std::int32_t i = 0; i < count; ++i) {
        // The triple 5, 10, 3 fills x = 10 to 12 on row 5.
        const std::int32_t* span = spans + 3 * i;
        fill_rect(Rect(span[1], span[0], span[2], 1), color, mode);
    }
}

// A 32 x 16 region at (64, 32) in a 256 x 128 parent gives 0.25 for both offsets and 0.125 for
// both scales. The size test also keeps the divisions away from zero.
TextureFactors Image::region_factors() const {
    TextureFactors f;
    if (!m_parent || m_parent->m_width <= 0 || m_parent->m_height <= 0)
        return f;
    const auto parent_w = static_cast<float>(m_parent->m_width);
    const auto parent_h = static_cast<float>(m_parent->m_height);
    f.u_offset = static_cast<float>(m_region_x) / parent_w;
    f.v_offset = static_cast<float>(m_region_y) / parent_h;
    f.u_scale = static_cast<float>(m_region_width) / parent_w;
    f.v_scale = static_cast<float>(m_region_height) / parent_h;
    return f;
}

void Image::fill_spans_coverage(std::int32_t*, std::int32_t, const Color&, std::int32_t,
                                const std::uint8_t*, std::int32_t, std::int32_t, std::int32_t,
                                std::int32_t) {}

void Image::blit(Image*, std::int32_t, std::int32_t, const Rect&, const Color&, std::int32_t) {}

void Image::blit_f(Image*, float, float, const Rect&, const Rect&, const Color&, std::int32_t) {}

void Image::blit_rotated(Image*, float, float, const Rect&, const Rect&, const Color&, std::int32_t,
                         double, float, float) {}

void Image::blit_stretched(Image*, const Rect&, const Rect&, const Rect&, const Color&,
                           std::int32_t, bool) {}

void Image::blit_matrix(Image*, float, float, const Matrix3x3&, const Rect&, const Color&,
                        std::int32_t, const Rect&, bool) {}

void Image::draw_triangles(Image*, const TexVertex*, std::int32_t, const Rect&, const Color&,
                           std::int32_t, float, float, bool) {}

void Image::draw_triangles_3d(Image*, std::vector<TexVertex>&, std::int32_t, const Rect&,
                              const Color&, std::int32_t, float, float, bool) {}

void Image::blit_mirror(Image*, std::int32_t, std::int32_t, const Rect&, const Color&,
                        std::int32_t) {}

void Image::blit_stretched_mirror(Image*, const Rect&, const Rect&, const Rect&, const Color&,
                                  std::int32_t, bool) {}

void Image::Create(std::int32_t, std::int32_t) {}

void Image::begin_draw() {}

void Image::end_draw() {}

void* Image::get_render_texture() {
    return nullptr;
}

// Integer division: 100 pixels in 3 columns give 33, and the last pixel belongs to no cel.
std::int32_t Image::get_cel_width() const {
    return m_columns != 0 ? m_width / m_columns : 0;
}

std::int32_t Image::get_cel_height() const {
    return m_rows != 0 ? m_height / m_rows : 0;
}

// Cels count from left to right, then down. In a 96 x 64 image with 3 columns and 2 rows, cel 5 is
// column 2 of row 1, at (64, 32). The index is not checked against the layout.
Rect Image::get_cel_rect(std::int32_t cel) const {
    const std::int32_t columns = m_columns != 0 ? m_columns : 1;
    return Rect(get_cel_width() * (cel % columns), get_cel_height() * (cel / columns),
                get_cel_width(), get_cel_height());
}

// A parent set earlier is not released here, and the region is not clipped to the parent.
void Image::set_region(Image* parent, const Rect& region) {
    m_parent = parent;
    m_region_x = region.m_x;
    m_region_y = region.m_y;
    m_region_width = region.m_width;
    m_region_height = region.m_height;
    m_width = region.m_width;
    m_height = region.m_height;
}

void Image::copy_cels_and_animation(const Image& other) {
    m_rows = other.m_rows;
    m_columns = other.m_columns;
    // Copying from itself would delete the animation and then read it.
    if (&other == this)
        return;
    delete m_animation;
    m_animation = other.m_animation ? new ImageAnimation(*other.m_animation) : nullptr;
}

Color Image::get_pixel(std::int32_t x, std::int32_t y) {
    zorva::ProfileScope scope("Image:get_pixel");
    // The climb ends at an image without a parent, so the lock taken in do_get_pixel adds no
    // offset a second time.
    if (m_parent)
        return m_parent->get_pixel(x + m_region_x, y + m_region_y);
    return do_get_pixel(x, y);
}

} // namespace Lumo

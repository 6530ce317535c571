/*
 * Reveals a hidden picture along a moving point and measures how close the movement comes to the
 * picture's transparent parts or edge. set_image supplies the pixels, start blanks the working
 * copy and forgets old distances, and each update paints one segment from the previous position to
 * the new one. The distances, one per pixel, carry over between segments, so a pixel is revealed
 * by the path's nearest approach and not by the last segment painted.
 */
#include "minigames/board_recovery/LineBrush.h"

#include "framework/graphics/images/MemoryImage.h"
#include "lib/drawing/image_helpers.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/plateau_profile.h"
#include "zorva/math/small_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace zorva::board_recovery {

namespace {

// Infinity is farther than any real distance, so the first segment to reach a pixel reveals it,
// and a segment that meets nothing outside the line cannot count as having left it.
constexpr float k_unrevealed = std::numeric_limits<float>::infinity();
// A path this near a transparent pixel or the picture's edge has left the line.
constexpr float k_off_line_distance = 1.0f;

// Scales all four 8-bit channels, alpha included, and truncates each: 200 at f 0.5 gives 100. f
// has to stay within 0 to 1, or a channel would spill into its neighbour when shifted back.
std::uint32_t scaled_pixel_(std::uint32_t pixel, float f) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const auto channel = static_cast<float>(pixel >> shift & 0xFFu);
        out |= static_cast<std::uint32_t>(channel * f) << shift;
    }
    return out;
}

} // namespace

struct LineBrush::Impl {
    // One painted segment over the two pictures; the smallest distance from the path of a
    // pixel outside the picture or transparent in it.
    struct Stroke {
        std::uint32_t* curr = nullptr;
        const std::uint32_t* orig = nullptr;
        float* distances = nullptr;
        std::int64_t width = 0;
        std::int64_t height = 0;
        float size = 0;
        float height_value = 0;
        float fall_off = 0;
        float radius = 0;
        float min_outside_distance = k_unrevealed;
        std::size_t visited = 0;
        // The rows written, first to last; none while first > last.
        std::int64_t first_row = std::numeric_limits<std::int64_t>::max();
        std::int64_t last_row = -1;

        void pixel(std::int64_t x, std::int64_t y, float d);
    };

    // The pixel index would be taken from the copy's width and read past a picture of another
    // size: such a stroke is refused, the check logged once per picture.
    bool sizes_match() {
        const bool match = orig_pixels->get_width() == image_curr->get_width() &&
                           orig_pixels->get_height() == image_curr->get_height();
        if (!match && !mismatch_reported)
            ZORVA_EXPECT_MSG(false, "image_curr.GetWidth() == image_orig.GetWidth() && "
                                    "image_curr.GetHeight() == image_orig.GetHeight()");
        mismatch_reported = mismatch_reported || !match;
        return match;
    }
    // The segment's min_outside_distance.
    float paint_segment(const math::Point2<int>& a, const math::Point2<int>& b);

    std::shared_ptr<Lumo::Image> image_orig;        // the line on a transparent ground
    std::shared_ptr<Lumo::MemoryImage> orig_pixels; // image_orig itself, or its memory copy
    std::shared_ptr<Lumo::MemoryImage> image_curr;  // what is drawn; revealed along the path
    std::vector<float> distances; // per pixel, the nearest the path has come; +inf after a start
    bool active = false;
    math::Point2<float> last_pos;   // the mouse at the previous update
    math::Vector3<float> params;    // size, centre alpha, fall-off
    std::size_t visited = 0;        // by the last painted segment
    bool mismatch_reported = false; // the size check is logged once per picture
};

// Takes one pixel within the radius. Beyond the picture it only counts towards the outside
// distance; inside, it is revealed if the path has come nearer than before. Transparent pixels
// count as outside too, but only where the brush's alpha is at least 1.
void LineBrush::Impl::Stroke::pixel(std::int64_t x, std::int64_t y, float d) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        min_outside_distance = std::min(min_outside_distance, d);
        return;
    }
    const int brush_alpha =
        math::truncate_to_int(math::plateau_profile(d, size, height_value, fall_off));
    if (brush_alpha <= 0)
        return;
    const std::size_t i = static_cast<std::size_t>(x + y * width);
    const std::uint32_t o = orig[i];
    // Only a strictly nearer path repaints, and it does so from the untouched picture, so going
    // over a pixel again cannot dim it or scale it twice.
    if (distances[i] > d) {
        distances[i] = d;
        // The reveal follows a circle's arc: 3 pixels from the path with a radius of 5 gives h 0.6
        // and a factor of 0.8. A radius of 0 avoids the division and takes the full value.
        const float h = radius > 0 ? d / radius : 0;
        curr[i] = scaled_pixel_(o, std::sqrt(std::max(0.0f, 1 - h * h)));
        first_row = std::min(first_row, y);
        last_row = std::max(last_row, y);
    }
    if ((o >> 24) == 0)
        min_outside_distance = std::min(min_outside_distance, d);
}

// Walks the pixels near the segment, hands those within the radius to the stroke and returns the
// nearest outside distance, or infinity if none was met. Horizontal movement, including none at
// all, has its own branch because the other one divides by the height difference.
float LineBrush::Impl::paint_segment(const math::Point2<int>& a, const math::Point2<int>& b) {
    Stroke s;
    s.curr = image_curr->GetBits();
    s.orig = orig_pixels->GetBits();
    s.distances = distances.data();
    s.width = image_curr->get_width();
    s.height = image_curr->get_height();
    s.size = params.x;
    s.height_value = params.y;
    s.fall_off = params.z;
    s.radius = params.x * 0.5f;
    const float r = s.radius;
    const auto visit = [&s, r](std::int64_t x, std::int64_t y, float d) {
        ++s.visited;
        if (d <= r)
            s.pixel(x, y, d);
    };
    if (a.y == b.y) {
        const std::int64_t x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = a.y;
        // With a radius of 2.5, k is 2 and the loops run 3 pixels beyond the segment on each side;
        // visit then drops whatever lies farther than 2.5.
        const std::int64_t k = math::truncate_to_int(r);
        for (std::int64_t y = y0 - k - 1; y <= y0 + k + 1; ++y)
            for (std::int64_t x = x0 - k - 1; x <= x1 + k + 1; ++x) {
                const auto ex = static_cast<float>(x < x0 ? x - x0 : (x > x1 ? x - x1 : 0));
                const auto ey = static_cast<float>(y - y0);
                visit(x, y, x < x0 || x > x1 ? std::sqrt(ex * ex + ey * ey) : std::fabs(ey));
            }
    } else {
        const math::Point2<int>& p = a.y < b.y ? a : b;
        const math::Point2<int>& q = a.y < b.y ? b : a;
        const auto dy = static_cast<float>(q.y - p.y);
        const auto dx = static_cast<float>(q.x - p.x);
        const float length = std::sqrt(dx * dx + dy * dy);
        // m is half the band's width measured along a row. For a step of (3, 4) and a radius of 4
        // it is 4 * 5 / 4 = 5, so a row covers about 10 pixels, its left edge moving by g = 0.75
        // per row.
        const float m = std::fabs(r * length / dy);
        const std::int64_t band = math::truncate_to_int(m * 2 + 0.5f);
        const std::int64_t u = math::truncate_to_int(r + 0.5f);
        const float g = dx / dy;
        const float t = -(r * dx / dy + m);
        const std::int64_t xmin = std::min(a.x, b.x) - u, xmax = std::max(a.x, b.x) + u;
        const std::int64_t fx = b.x - a.x, fy = b.y - a.y;
        const std::int64_t ff = fx * fx + fy * fy;
        const float f_length = std::sqrt(static_cast<float>(ff));
        for (std::int64_t y = p.y - u; y <= q.y + u; ++y) {
            const std::int64_t xs = math::truncate_to_int(static_cast<float>(p.x) + t +
                                                          static_cast<float>(y - (p.y - u)) * g);
            const std::int64_t last = std::min(xs + band, xmax);
            for (std::int64_t x = std::max(xs, xmin); x <= last; ++x) {
                const std::int64_t ex = x - a.x, ey = y - a.y;
                // The projection onto the segment picks the distance: negative means nearest to a,
                // above ff nearest to b, otherwise the perpendicular one. For a = (0, 0), b = (3,
                // 4) and pixel (2, 1), ef is 10 of ff 25, and the distance is |2 * 4 - 1 * 3| / 5
                // = 1.
                const std::int64_t ef = ex * fx + ey * fy;
                float d;
                if (ef < 0) {
                    d = std::sqrt(static_cast<float>(ex * ex + ey * ey));
                } else if (ef > ff) {
                    const std::int64_t bx = x - b.x, by = y - b.y;
                    d = std::sqrt(static_cast<float>(bx * bx + by * by));
                } else {
                    d = static_cast<float>(std::llabs(ex * fy - ey * fx)) / f_length;
                }
                visit(x, y, d);
            }
        }
    }
    visited = s.visited;
    // A segment touches a band of a few rows: the whole-picture forms are not rebuilt for it.
    if (s.first_row <= s.last_row)
        image_curr->rows_changed(static_cast<std::int32_t>(s.first_row),
                                 static_cast<std::int32_t>(s.last_row - s.first_row + 1));
    return s.min_outside_distance;
}

LineBrush::LineBrush() : m(std::make_unique<Impl>()) {}

LineBrush::~LineBrush() = default;

// Ends any stroke, since its distances belong to the old picture. A picture that is already a
// MemoryImage is shared, not copied, so later changes to it are seen by the strokes; the working
// copy is a separate image.
void LineBrush::set_image(const std::shared_ptr<Lumo::Image>& image) {
    m->active = false;
    m->mismatch_reported = false;
    m->distances.clear();
    m->image_orig = image;
    m->orig_pixels.reset();
    m->image_curr.reset();
    if (!image)
        return;
    m->orig_pixels = std::dynamic_pointer_cast<Lumo::MemoryImage>(image);
    if (!m->orig_pixels)
        m->orig_pixels = game::lib::copy_to_memory_image(image.get());
    m->image_curr = std::make_shared<Lumo::MemoryImage>(*m->orig_pixels);
}

const std::shared_ptr<Lumo::MemoryImage>& LineBrush::image() const {
    return m->image_curr;
}

const std::shared_ptr<Lumo::MemoryImage>& LineBrush::picture() const {
    return m->orig_pixels;
}

bool LineBrush::can_stroke() const {
    return m->image_curr && m->image_curr->get_width() > 0 && m->image_curr->get_height() > 0;
}

// Paints nothing itself: the first update covers the start position. The active flag is set last,
// so a refused start leaves no stroke under way.
void LineBrush::start(const math::Point2<float>& position, const math::Vector3<float>& params) {
    m->active = false;
    ZORVA_EXPECT_MSG(m->image_orig && m->image_curr, "m->image_orig && m->image_curr");
    if (!can_stroke())
        return;
    if (!m->sizes_match())
        return;
    m->params = params;
    const float top = math::plateau_profile(0, params.x, params.y, params.z);
    ZORVA_EXPECT_MSG(0 <= top && top <= 255, "0 <= brush_alpha_ && brush_alpha_ <= 255");
    std::uint32_t* bits = m->image_curr->GetBits();
    const std::size_t count = static_cast<std::size_t>(m->image_curr->get_width()) *
                              static_cast<std::size_t>(m->image_curr->get_height());
    for (std::size_t i = 0; i < count; ++i)
        bits[i] &= 0x00FFFFFFu;
    m->image_curr->bits_changed();
    m->distances.assign(count, k_unrevealed);
    m->active = true;
    m->last_pos = position;
}

// The revealed pixels stay as they are until the next start, so a finished line can still be
// drawn.
void LineBrush::stop() {
    m->active = false;
}

bool LineBrush::is_active() const {
    return m->active;
}

bool LineBrush::update(float, const math::Point2<float>& mouse) {
    if (!m->active)
        return false;
    // The picture may have been changed under the stroke since its start.
    if (!m->sizes_match()) {
        m->active = false;
        return false;
    }
    const float outside = m->paint_segment(math::to_point2i(m->last_pos), math::to_point2i(mouse));
    m->last_pos = mouse;
    return outside <= k_off_line_distance;
}

std::size_t LineBrush::visited_pixels() const {
    return m->visited;
}

} // namespace zorva::board_recovery

/*
 * Draws a coloured band around the visible pixels in a box of an image and returns it as a new
 * image, larger than the box by the band's width on every side. The public functions deal with a
 * missing image and an unusable k, then pass on to one of three ways of drawing. The plain way
 * measures distances from solid pixels, the smooth way also weighs partial alphas, and the
 * one-wave way spreads alphas outwards from the object, for large work. All three take their
 * geometry and pixels from Outline and their fading limits from Band. Nothing is kept between
 * calls.
 */
#include "Core/objdata/contours.h"

#include "framework/graphics/images/MemoryImage.h"
#include "lib/converters/vector_strings.h"
#include "lib/gui_services/visible_pixel_alpha.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"
#include "zorva/text/text_helpers.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace zorva::game::core {

namespace {

constexpr std::uint32_t k_one_wave_limit = 1000000;

// Scope names in the narrow code page; a scope is known by its name's address, so each is made
// once.
const char* fill_min_dist_scope_() {
    static const std::string name =
        to_narrow_string(L"create_contour::заполняем contour, используя min_dist2");
    return name.c_str();
}

const char* fill_wave_scope_() {
    static const std::string name = to_narrow_string(L"заполняем contour, используя wave_alpha");
    return name.c_str();
}

// k below -1 would divide by zero or a negative number.
float checked_k_(float k) {
    // A bad k is reported and replaced by 0, which leaves the alphas unscaled. The test is written
    // so that a NaN fails it as well.
    ZORVA_EXPECT_MSG(k + 1 > 0, "image_alpha_k + 1 > 0");
    return k + 1 > 0 ? k : 0.0f;
}

// The alpha of an image pixel, 0 to 255. Positions off the image read as 0, so a box may reach
// beyond the image without any check by the callers.
std::uint32_t top_byte_(Lumo::MemoryImage& image, std::int32_t x, std::int32_t y) {
    if (x < 0 || y < 0 || x >= image.get_width() || y >= image.get_height())
        return 0;
    return image.GetBits()[static_cast<std::size_t>(y) *
                               static_cast<std::size_t>(image.get_width()) +
                           static_cast<std::size_t>(x)] >>
           24;
}

// The output's geometry and pixels: the box grown by the band width on every side.
class Outline {
public:
    // A negative width or a box turned inside out counts as 0. A box of 10 by 20 with width 3
    // gives an output of 16 by 26.
    Outline(const math::Box2<std::int32_t>& box, std::int32_t width)
        : m_x0(box.left), m_y0(box.top), m_box_width(std::max(box.right - box.left, 0)),
          m_box_height(std::max(box.bottom - box.top, 0)), m_a(std::max(width, 0)),
          m_width(m_box_width + 2 * m_a), m_height(m_box_height + 2 * m_a),
          m_image(std::make_shared<Lumo::MemoryImage>()) {
        // The pixel pointer is taken only after Create, which sets the size that set relies on.
        m_image->Create(m_width, m_height);
        m_bits = m_image->GetBits();
    }

    std::int32_t a() const { return m_a; }
    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }
    std::int32_t box_width() const { return m_box_width; }
    std::int32_t box_height() const { return m_box_height; }
    std::size_t size() const {
        return static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
    }
    // Row by row, with no range check. A position that may lie off the output must pass inside
    // first.
    std::size_t index(std::int32_t x, std::int32_t y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
               static_cast<std::size_t>(x);
    }
    bool inside(std::int32_t x, std::int32_t y) const {
        return x >= 0 && y >= 0 && x < m_width && y < m_height;
    }
    // Output position over a box pixel (box coordinates i, j).
    std::int32_t out_x(std::int32_t i) const { return i + m_a; }
    std::int32_t out_y(std::int32_t j) const { return j + m_a; }
    // Whether the output pixel lies over the box, and the box pixel it lies over.
    bool over_box(std::int32_t x, std::int32_t y) const {
        // False means that the pixel is in the margin, where subtracting the band width would give
        // box coordinates out of range.
        return x >= m_a && y >= m_a && x < m_a + m_box_width && y < m_a + m_box_height;
    }
    // Column by column, unlike index. The two are not interchangeable: one is for the box alphas,
    // the other for the output.
    std::size_t box_index(std::int32_t i, std::int32_t j) const {
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(m_box_height) +
               static_cast<std::size_t>(j);
    }
    // Image coordinates of box pixel (i, j).
    std::int32_t image_x(std::int32_t i) const { return m_x0 + i; }
    std::int32_t image_y(std::int32_t j) const { return m_y0 + j; }

    // The colour's own alpha is dropped and the given one put in its place. Only the low 8 bits
    // count, so 256 would come out as 0.
    void set(std::size_t index, const Lumo::Color& color, std::uint32_t alpha) {
        m_bits[index] = (alpha & 0xFF) << 24 | (color.to_argb() & 0xFFFFFF);
    }
    // To be called after the last set, as it tells the image that its pixels were changed
    // directly.
    std::shared_ptr<Lumo::MemoryImage> finish() {
        m_image->bits_changed();
        return m_image;
    }

private:
    std::int32_t m_x0, m_y0;
    // The order of these members matters: the constructor computes the output size from the box
    // size and the band width, which must be set before it.
    std::int32_t m_box_width, m_box_height;
    std::int32_t m_a;
    std::int32_t m_width, m_height;
    std::shared_ptr<Lumo::MemoryImage> m_image;
    // Points into m_image, which keeps the pixels alive.
    std::uint32_t* m_bits = nullptr;
};

// Box alphas, column by column: index i * box height + j.
template <class Value, class Read>
std::vector<Value> frame_alphas_(const Outline& outline, Read read) {
    ProfileScope scope("frame_alphas");
    // The alphas are read once and kept, because the smooth ways look at the same pixel many
    // times.
    std::vector<Value> alphas(static_cast<std::size_t>(outline.box_width()) *
                              static_cast<std::size_t>(outline.box_height()));
    for (std::int32_t i = 0; i < outline.box_width(); ++i)
        for (std::int32_t j = 0; j < outline.box_height(); ++j)
            alphas[outline.box_index(i, j)] = read(outline.image_x(i), outline.image_y(j));
    return alphas;
}

// The fade of the band from the object outwards. Either end may be the greater one, so lo and hi
// hold the range apart from the direction.
struct Band {
    float b; // alpha next to the object
    float c; // alpha at the outer end
    std::uint32_t lo;
    std::uint32_t hi;

    Band(std::int32_t alpha_0, std::int32_t alpha_1)
        : b(static_cast<float>(static_cast<std::uint32_t>(alpha_0))),
          c(static_cast<float>(static_cast<std::uint32_t>(alpha_1))),
          lo(std::min(static_cast<std::uint32_t>(alpha_0), static_cast<std::uint32_t>(alpha_1))),
          hi(std::max(static_cast<std::uint32_t>(alpha_0), static_cast<std::uint32_t>(alpha_1))) {}

    // b at s = 0 to c at s = 1, held within the band's range.
    float at(float s) const {
        // With 200 next to the object and 50 at the outer end, s = 0.5 gives (50 - 200) * 0.5 +
        // 200 = 125. An s outside 0 to 1 is brought back into the range.
        float value = (c - b) * s + b;
        // The negated comparison also sends a NaN to the lower limit; a plain value <= lo would
        // let it through.
        if (!(value > static_cast<float>(lo)))
            return static_cast<float>(lo);
        return std::min(value, static_cast<float>(hi));
    }
    // The whole-number limit for the one-wave way, where the wave itself makes the fade and only
    // the range is needed.
    std::int64_t clamp(std::int64_t value) const { return std::clamp<std::int64_t>(value, lo, hi); }
};

std::shared_ptr<Lumo::MemoryImage> no_image_(const math::Box2<std::int32_t>& box,
                                             std::int32_t width) {
    // The missing image is reported, but the caller still gets an image of the usual size with
    // nothing drawn on it.
    ZORVA_EXPECT_MSG(false, "image_actual");
    return Outline(box, width).finish();
}

// Each solid pixel of the box stamps a disc of radius a around itself, and each output pixel keeps
// its least squared distance. The distances then become alphas. The work grows with the box area
// times the square of the width.
std::shared_ptr<Lumo::MemoryImage> create_contour_plain_(Lumo::MemoryImage& image,
                                                         const math::Box2<std::int32_t>& box,
                                                         float k, const Lumo::Color& color,
                                                         std::int32_t width, std::int32_t alpha_0,
                                                         std::int32_t alpha_1) {
    Outline outline(box, width);
    const std::int32_t a = outline.a();
    // The threshold is raised by k instead of lowering every alpha. It is held at 255, as no pixel
    // could reach more and the object would vanish.
    const float threshold = std::min(255.0f, gui::visible_pixel_alpha() * (k + 1));
    auto solid = [&](std::int32_t x, std::int32_t y) {
        return static_cast<float>(top_byte_(image, x, y)) >= threshold;
    };
    // Marks a pixel that no disc reached. The output is at least 2a wide and high, so this is
    // above a * a, the greatest distance that is stored.
    const std::int64_t none = std::int64_t(outline.width()) * outline.width() +
                              std::int64_t(outline.height()) * outline.height();
    std::vector<std::int64_t> dist(outline.size(), none);
    for (std::int32_t j = 0; j < outline.box_height(); ++j)
        for (std::int32_t i = 0; i < outline.box_width(); ++i) {
            std::int32_t x = outline.image_x(i);
            std::int32_t y = outline.image_y(j);
            if (!solid(x, y))
                continue;
            for (std::int32_t dy = -a; dy <= a; ++dy)
                for (std::int32_t dx = -a; dx <= a; ++dx) {
                    std::int32_t px = x + dx;
                    std::int32_t py = y + dy;
                    // The neighbour is looked up in the whole image, not just the box, so no band
                    // is drawn over parts of the object beyond the box. Places off the image are
                    // free for the band.
                    bool in_image =
                        px >= 0 && py >= 0 && px < image.get_width() && py < image.get_height();
                    if (in_image && solid(px, py))
                        continue;
                    std::int64_t d2 = std::int64_t(dx) * dx + std::int64_t(dy) * dy;
                    // Cuts the square of offsets to a disc. With a = 3 the offset (2, 2) has 8 and
                    // stays, while (3, 1) has 10 and is left out.
                    if (d2 > std::int64_t(a) * a)
                        continue;
                    // The index stays in range: dx and dy go no further than a, which is just the
                    // margin around the box.
                    std::int64_t& entry =
                        dist[outline.index(outline.out_x(i + dx), outline.out_y(j + dy))];
                    entry = std::min(entry, d2);
                }
        }
    Band band(alpha_0, alpha_1);
    for (std::size_t n = 0; n < dist.size(); ++n) {
        if (dist[n] == none)
            continue;
        ZORVA_EXPECT_MSG(dist[n] <= std::int64_t(a) * a, "dist2 <= sqr(width)");
        // The root is taken only here, once for each pixel. With a = 3 and a squared distance of
        // 4, s is 2/3. The nearest pixels have s = 1/3, so they are already part of the way
        // towards alpha_1.
        float s = std::sqrt(static_cast<float>(dist[n])) / static_cast<float>(a);
        outline.set(n, color, static_cast<std::uint32_t>(band.at(s)));
    }
    return outline.finish();
}

// First finds the pixels that can belong to the band, then the nearest object pixel for each,
// weighed by its alpha, and last the colours. Partly transparent edge pixels get a share of the
// band too, so no gap shows between object and band.
std::shared_ptr<Lumo::MemoryImage> create_contour_smooth_(Lumo::MemoryImage& image,
                                                          const math::Box2<std::int32_t>& box,
                                                          float k, const Lumo::Color& color,
                                                          std::int32_t width, std::int32_t alpha_0,
                                                          std::int32_t alpha_1) {
    ProfileScope scope("create_contour_smooth()");
    Outline outline(box, width);
    const std::int32_t a = outline.a();
    std::vector<float> frame = frame_alphas_<float>(
        outline, [&](std::int32_t x, std::int32_t y) { return pixel_alpha_orig(image, x, y, k); });
    // Everything outside the box counts as transparent, even where the image has pixels there; the
    // plain way does look at those.
    auto alpha_at = [&](std::int32_t x, std::int32_t y) {
        return outline.over_box(x, y) ? frame[outline.box_index(x - a, y - a)] : 0.0f;
    };

    std::vector<bool> contour(outline.size(), false);
    {
        ProfileScope points_scope("is_contour_point");
        std::vector<bool> visited(outline.size(), false);
        std::vector<std::pair<std::int32_t, std::int32_t>> level, next;
        for (std::int32_t i = 0; i < outline.box_width(); ++i)
            for (std::int32_t j = 0; j < outline.box_height(); ++j)
                if (frame[outline.box_index(i, j)] > 0) {
                    // Every box pixel with some alpha starts the search, and is marked as visited
                    // so that the search only spreads outwards from the object.
                    visited[outline.index(outline.out_x(i), outline.out_y(j))] = true;
                    level.emplace_back(outline.out_x(i), outline.out_y(j));
                }
        // The search goes in straight steps, so a point at distance a on the diagonal needs about
        // a * 1.41 of them. With a = 3 this gives 4 + 1 = 5 levels, enough for the whole disc.
        const std::int32_t levels = static_cast<std::int32_t>(2.0 * a / std::sqrt(2.0)) + 1;
        constexpr std::int32_t steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (std::int32_t depth = 0; depth <= levels && !level.empty(); ++depth) {
            next.clear();
            for (auto [x, y] : level) {
                // Fully opaque pixels pass the search on but get no band themselves, as it would
                // lie hidden under the object.
                if (alpha_at(x, y) < 255)
                    contour[outline.index(x, y)] = true;
                for (const auto& step : steps) {
                    std::int32_t nx = x + step[0];
                    std::int32_t ny = y + step[1];
                    if (!outline.inside(nx, ny) || visited[outline.index(nx, ny)])
                        continue;
                    // Marked when queued rather than when taken, so a pixel with several
                    // neighbours in the level is not queued twice.
                    visited[outline.index(nx, ny)] = true;
                    next.emplace_back(nx, ny);
                }
            }
            level.swap(next);
        }
    }

    // Larger than any distance stored below, which is at most a * a. It is copied unchanged, so
    // the exact comparison in the last step is sound even for floats.
    const float none = static_cast<float>(outline.width()) * static_cast<float>(outline.width()) +
                       static_cast<float>(outline.height()) * static_cast<float>(outline.height());
    std::vector<float> min_dist2(outline.size(), none);
    std::vector<float> weight(outline.size(), 0.0f);
    {
        ProfileScope weights_scope("dist_weight");
        const float a2 = static_cast<float>(a) * static_cast<float>(a);
        for (std::int32_t y = 0; y < outline.height(); ++y)
            for (std::int32_t x = 0; x < outline.width(); ++x) {
                std::size_t p = outline.index(x, y);
                if (!contour[p])
                    continue;
                // The share of the band that shows at this pixel: 255 where nothing of the object
                // covers it, less the more opaque the object is there.
                weight[p] = 255 - alpha_at(x, y);
                for (std::int32_t qy = y - a; qy <= y + a; ++qy)
                    for (std::int32_t qx = x - a; qx <= x + a; ++qx) {
                        float alpha = outline.over_box(qx, qy) ? alpha_at(qx, qy) : 0.0f;
                        if (!(alpha > 0))
                            continue;
                        float t = alpha / 255;
                        std::int32_t d2 = (qx - x) * (qx - x) + (qy - y) * (qy - y);
                        // A faint pixel counts as further away. One with alpha 51 has t = 0.2, so
                        // a squared distance of 1 becomes 25, and with a = 3 it is past the limit
                        // of 9.
                        float weighted = static_cast<float>(d2) / (t * t);
                        // The pixel itself, at distance 0, is left out: a partly transparent pixel
                        // gets a band only from another object pixel close enough.
                        if (d2 != 0 && weighted <= a2)
                            min_dist2[p] = std::min(min_dist2[p], weighted);
                    }
            }
    }

    {
        ProfileScope fill_scope(fill_min_dist_scope_());
        Band band(alpha_0, alpha_1);
        const float a2 = static_cast<float>(a) * static_cast<float>(a);
        for (std::size_t n = 0; n < min_dist2.size(); ++n) {
            if (min_dist2[n] == none)
                continue;
            ZORVA_EXPECT_MSG(min_dist2[n] <= a2, "dist_weight_2 <= sqr(width)");
            // One is subtracted so that a pixel right beside an opaque one gets alpha_0 in full
            // and one at distance a gets alpha_1. With a = 5 and a squared distance of 9, s = (3 -
            // 1) / 4 = 0.5. Widths below 2 would divide by zero and use alpha_0 alone.
            float s = a < 2 ? 0.0f : (std::sqrt(min_dist2[n]) - 1) / static_cast<float>(a - 1);
            float alpha = band.at(s);
            // The band is thinned by what the object covers. At an object alpha of 51 the weight
            // is 204, so a band alpha of 200 becomes about 160.
            outline.set(n, color, static_cast<std::uint32_t>(weight[n] / 255 * alpha));
        }
    }
    return outline.finish();
}

// Spreads the object's alphas outwards pixel by pixel, losing a fixed step each time, with the
// strongest pixel always handled first. It avoids searching a square around each pixel, so a wide
// band costs much less; its distances run in straight steps and the result is not the same as that
// of create_contour_smooth_.
std::shared_ptr<Lumo::MemoryImage>
create_contour_smooth_one_wave_(Lumo::MemoryImage& image, const math::Box2<std::int32_t>& box,
                                float k, const Lumo::Color& color, std::int32_t width,
                                std::int32_t alpha_0, std::int32_t alpha_1) {
    ProfileScope scope("create_contour_smooth_one_wave()");
    // Held in an optional so that the image is made within its own profile scope and yet lives on
    // after it.
    std::optional<Outline> made;
    {
        ProfileScope create_scope("contour->create_image");
        made.emplace(box, width);
    }
    Outline& outline = *made;
    const std::int32_t a = outline.a();
    std::vector<std::int32_t> frame =
        frame_alphas_<std::int32_t>(outline, [&](std::int32_t x, std::int32_t y) {
            return pixel_alpha_orig_i(image, x, y, k);
        });
    auto box_alpha = [&](std::int32_t i, std::int32_t j) { return frame[outline.box_index(i, j)]; };
    // A zero width has no band to fade over; the wave then dies after one step.
    const std::int32_t step = a > 0 ? 255 / a : 255;

    // Below every value the wave can bring: an entry that spreads has at least 1, so with the
    // greatest step of 255 its neighbour gets -254 or more. The first arrival is therefore always
    // written.
    constexpr std::int32_t untouched = -255;
    std::vector<std::int32_t> wave(outline.size(), untouched);
    std::vector<bool> in_object(outline.size(), false);
    // Pixels whose value is final. A pixel may stand in the front several times, as a raised value
    // adds a new entry and leaves the old one there.
    std::vector<bool> done(outline.size(), false);
    // Keyed by alpha alone: a new entry goes after its equals, so the end holds the greatest
    // alpha, the latest added among equals.
    struct FrontEntry {
        std::int32_t alpha;
        std::int32_t x;
        std::int32_t y;
    };
    auto by_alpha = [](const FrontEntry& l, const FrontEntry& r) { return l.alpha < r.alpha; };
    std::multiset<FrontEntry, decltype(by_alpha)> front(by_alpha);
    constexpr std::int32_t steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

    {
        ProfileScope init_scope("front init");
        for (std::int32_t i = 0; i < outline.box_width(); ++i)
            for (std::int32_t j = 0; j < outline.box_height(); ++j) {
                std::int32_t alpha = box_alpha(i, j);
                if (alpha < 1)
                    continue;
                std::size_t at = outline.index(outline.out_x(i), outline.out_y(j));
                wave[at] = alpha;
                in_object[at] = true;
                // A pixel with no weaker neighbour could not raise any of them, since it would
                // offer at most its own alpha. Leaving it out of the front saves work and changes
                // nothing in the result.
                bool enclosed = true;
                for (const auto& s : steps) {
                    std::int32_t ni = i + s[0];
                    std::int32_t nj = j + s[1];
                    bool in_box =
                        ni >= 0 && nj >= 0 && ni < outline.box_width() && nj < outline.box_height();
                    // A neighbour beyond the box counts as weaker, so object pixels at the box's
                    // edge do send the wave into the margin.
                    if (!in_box || box_alpha(ni, nj) < alpha) {
                        enclosed = false;
                        break;
                    }
                }
                if (!enclosed)
                    front.insert({alpha, outline.out_x(i), outline.out_y(j)});
            }
    }

    {
        ProfileScope wave_scope("wave");
        while (!front.empty()) {
            // The greatest alpha is taken first and a step never raises it, so a pixel's value
            // cannot improve any more once its entry is taken out.
            auto last = std::prev(front.end());
            FrontEntry entry = *last;
            front.erase(last);
            std::size_t at = outline.index(entry.x, entry.y);
            // An older and weaker entry of a pixel that has already been handled.
            if (done[at])
                continue;
            done[at] = true;
            // The wave has run out here: the pixel keeps its value but does not pass it on.
            if (entry.alpha < 1)
                continue;
            // From 255 with a step of 85 the neighbours get 170, then 85, then 0, and there it
            // stops, three pixels from the object for a = 3.
            std::int32_t candidate = entry.alpha - step;
            for (const auto& s : steps) {
                std::int32_t nx = entry.x + s[0];
                std::int32_t ny = entry.y + s[1];
                if (!outline.inside(nx, ny))
                    continue;
                std::size_t n = outline.index(nx, ny);
                // Object pixels can be raised as well: a faint edge pixel of 50 beside an opaque
                // one gets 170 in the case above. Equal values are not written again, which also
                // keeps the front from growing.
                if (wave[n] < candidate) {
                    wave[n] = candidate;
                    front.insert({candidate, nx, ny});
                }
            }
        }
    }

    {
        ProfileScope fill_scope(fill_wave_scope_());
        Band band(alpha_0, alpha_1);
        for (std::int32_t y = 0; y < outline.height(); ++y)
            for (std::int32_t x = 0; x < outline.width(); ++x) {
                std::size_t n = outline.index(x, y);
                if (wave[n] == untouched)
                    continue;
                // Outside the object one step is given back, so that the first pixel has the full
                // value: 170, 85 and 0 become 255, 170 and 85. With band ends of 200 and 100 they
                // are then held to 200, 170 and 100.
                std::int64_t value = band.clamp(std::int64_t(wave[n]) + (in_object[n] ? 0 : step));
                // Over the box the band shows only as far as the object's pixel is transparent. An
                // opaque pixel gives 0, so the inside of the object stays clear.
                if (outline.over_box(x, y))
                    value = (255 - box_alpha(x - a, y - a)) * value / 255;
                outline.set(n, color, static_cast<std::uint32_t>(value));
            }
    }
    return outline.finish();
}

} // namespace

// Reads the band's settings from the skin. Unless forced, both the colour and the width must be
// there; otherwise the result is false and the fields keep their values. When forced, whatever is
// missing takes the defaults below.
bool ContourParams::read(const std::string& skin_path, bool force) {
    lumo::Skin& skin = lumo::skin_common();
    if (!force &&
        (!skin.attribute_exist(skin_path, "color") || !skin.attribute_exist(skin_path, "width")))
        return false;
    lib::Rgb rgb = lib::rgb_from_string(skin.string_value(skin_path, "color", "255;255;255"));
    color = Lumo::Color(rgb.red, rgb.green, rgb.blue, 255);
    width = skin.int_value_or_default(skin_path, "width", 3);
    alpha_0 = skin.int_value_or_default(skin_path, "alpha_0", 255);
    alpha_1 = skin.int_value_or_default(skin_path, "alpha_1", 255);
    smooth = skin.bool_value(skin_path, "smooth", true);
    return true;
}

// Undoes a scaling of the alpha by k + 1: with k = 1 an alpha of 100 becomes 50, with k = -0.5 it
// becomes 200. Anything that would pass 255 is held there.
float pixel_alpha_orig(Lumo::MemoryImage& image, std::int32_t x, std::int32_t y, float k) {
    ProfileScope scope("pixel_alpha_orig()");
    float alpha = static_cast<float>(top_byte_(image, x, y));
    if (k != 0) {
        // Checked here too, because this function can be called directly and not only from the
        // drawing functions, which have already checked k.
        k = checked_k_(k);
        alpha /= k + 1;
        if (!(alpha < 255))
            alpha = 255;
    }
    return alpha;
}

// The whole-number form for the one-wave way, rounded to the nearest: with k = 1 an alpha of 101
// gives 50.5 and so 51. Without the added half, faint edges would lose up to one level.
std::int32_t pixel_alpha_orig_i(Lumo::MemoryImage& image, std::int32_t x, std::int32_t y, float k) {
    ProfileScope scope("pixel_alpha_orig_i()");
    std::int32_t alpha = static_cast<std::int32_t>(top_byte_(image, x, y));
    if (k != 0) {
        k = checked_k_(k);
        alpha = static_cast<std::int32_t>(static_cast<float>(alpha) / (k + 1) + 0.5f);
        if (alpha > 254)
            alpha = 255;
    }
    return alpha;
}

bool contour_uses_one_wave(const math::Box2<std::int32_t>& box, std::int32_t width) {
    // Wraps for huge boxes, as the choice always has.
    std::uint32_t a = static_cast<std::uint32_t>(width);
    // An estimate of the smooth way's work, box area times the square of the width. A box of 100
    // by 100 with width 10 gives exactly 1000000 and stays with the distances; width 11 gives
    // 1210000 and takes the wave.
    std::uint32_t product = static_cast<std::uint32_t>(box.bottom - box.top) *
                            static_cast<std::uint32_t>(box.right - box.left) * a * a;
    return product > k_one_wave_limit;
}

std::shared_ptr<Lumo::MemoryImage> create_contour(Lumo::MemoryImage* image,
                                                  const math::Box2<std::int32_t>& box, float k,
                                                  const Lumo::Color& color, std::int32_t width,
                                                  std::int32_t alpha_0, std::int32_t alpha_1,
                                                  bool smooth) {
    ProfileScope scope("create_contour()");
    // Tested before anything else, as all the ways below take the image by reference.
    if (!image)
        return no_image_(box, width);
    // Set right once here, so a bad k is reported a single time and not again for each pixel.
    k = checked_k_(k);
    if (smooth) {
        ProfileScope smooth_scope("create_contour::smooth");
        // The choice concerns the smooth look only; the plain way is used for a box of any size.
        if (contour_uses_one_wave(box, width))
            return create_contour_smooth_one_wave_(*image, box, k, color, width, alpha_0, alpha_1);
        return create_contour_smooth_(*image, box, k, color, width, alpha_0, alpha_1);
    }
    return create_contour_plain_(*image, box, k, color, width, alpha_0, alpha_1);
}

// Passes the settings read by ContourParams::read on to the full form, so both give the same
// picture for the same values.
std::shared_ptr<Lumo::MemoryImage> create_contour(Lumo::MemoryImage* image,
                                                  const math::Box2<std::int32_t>& box, float k,
                                                  const ContourParams& params) {
    return create_contour(image, box, k, params.color, params.width, params.alpha_0, params.alpha_1,
                          params.smooth);
}

// Uses the distance way whatever the size of the box, passing by the choice made in
// create_contour. For a large box and a wide band this can be slow.
std::shared_ptr<Lumo::MemoryImage> create_contour_smooth(Lumo::MemoryImage* image,
                                                         const math::Box2<std::int32_t>& box,
                                                         float k, const Lumo::Color& color,
                                                         std::int32_t width, std::int32_t alpha_0,
                                                         std::int32_t alpha_1) {
    if (!image)
        return no_image_(box, width);
    return create_contour_smooth_(*image, box, checked_k_(k), color, width, alpha_0, alpha_1);
}

// Uses the wave whatever the size of the box. For a small one the picture can differ from that of
// create_contour, which would have measured distances.
std::shared_ptr<Lumo::MemoryImage>
create_contour_smooth_one_wave(Lumo::MemoryImage* image, const math::Box2<std::int32_t>& box,
                               float k, const Lumo::Color& color, std::int32_t width,
                               std::int32_t alpha_0, std::int32_t alpha_1) {
    if (!image)
        return no_image_(box, width);
    return create_contour_smooth_one_wave_(*image, box, checked_k_(k), color, width, alpha_0,
                                           alpha_1);
}

} // namespace zorva::game::core

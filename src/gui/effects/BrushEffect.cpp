/*
 * Turns a stroke of timed points into alpha changes on a working copy of a picture. set_picture()
 * builds the copy in one of three forms, and start_record() or start() first clears or fills its
 * alpha for the mode. After that record_step() or update() hands each new piece of the path to
 * stamp(), which finds the cells near it and raises or lowers their alpha. Recording and replay
 * share one stroke, so a recorded one can be replayed or saved at once. The picture has to be set
 * before load_strokes(), because the stroke is scaled to it only while loading.
 */
#include "gui/effects/BrushEffect.h"

#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lib/brush/BrushMask.h"
#include "lib/brush/BrushParams.h"
#include "lib/converters/enum_strings.h"
#include "lib/drawing/image_helpers.h"
#include "lib/mesh/ImageParts.h"
#include "lib/mesh/ImageRegularTriangles.h"
#include "logic/objdata/curves/InterpolatorsManager.h"
#include "logic/objdata/strokes/BrushStroke.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/plateau_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

namespace zorva::game::gui {

namespace {

// The order has to match k_simple, k_from_parts and k_regular_triangles, since a name's place here
// is its type.
const char* const k_image_type_names[] = {"simple", "from_parts", "regular_triangles"};
constexpr std::uint32_t k_parts_by_side = 10;
constexpr int k_default_step = 10;
constexpr std::uint32_t k_alpha_mask = 0xFF000000u;

using PointI = math::Point2<int>;

// The alpha has to lie in 0 to 255: 256 would shift out of the 32 bits and come back as 0, so
// callers limit it first.
std::uint32_t with_alpha_(std::uint32_t pixel, int alpha) {
    return (pixel & ~k_alpha_mask) | static_cast<std::uint32_t>(alpha) << 24;
}

int alpha_of_(std::uint32_t pixel) {
    return static_cast<int>(pixel >> 24);
}

// A point or a vector of floats, truncated toward zero.
template <class P>
PointI truncated_(const P& point) {
    return {static_cast<int>(point.x), static_cast<int>(point.y)};
}

// Calls f(x, y, d) for every cell of the width-by-height target within distance r of the
// segment from a to b, d being the cell's distance from it. Each row is scanned only over the
// columns where the segment passes within the radius.
template <class F>
void for_each_cell_near_(PointI a, PointI b, float r, int width, int height, F&& f) {
    // Written as a negation so that a radius that is not a number is turned away along with a
    // negative one.
    if (!(r >= 0) || width <= 0 || height <= 0)
        return;
    const float dx = static_cast<float>(b.x - a.x);
    const float dy = static_cast<float>(b.y - a.y);
    const float length_sq = dx * dx + dy * dy;
    const float length = std::sqrt(length_sq);
    const int radius = static_cast<int>(std::ceil(r));
    // The spare row on each side allows for rounding; the limits to 0 and height - 1 let a segment
    // lie partly or wholly outside the target.
    const int row_first = std::max(0, std::min(a.y, b.y) - radius - 1);
    const int row_last = std::min(height - 1, std::max(a.y, b.y) + radius + 1);
    for (int y = row_first; y <= row_last; ++y) {
        // The columns of the part of the segment within the radius of this row.
        float x_low = static_cast<float>(std::min(a.x, b.x));
        float x_high = static_cast<float>(std::max(a.x, b.x));
        // A level segment keeps its whole column range, as dy would be a zero divisor. Otherwise
        // t0 and t1 bound the part of the segment within r rows of this one: from (0, 0) to (10,
        // 10) with r = 2, row 5 gives 0.3 to 0.7, so columns 3 to 7 before the radius is added.
        if (a.y != b.y) {
            float t0 = (static_cast<float>(y) - r - static_cast<float>(a.y)) / dy;
            float t1 = (static_cast<float>(y) + r - static_cast<float>(a.y)) / dy;
            // A segment that runs upward has a negative dy, which turns the two bounds round.
            if (t0 > t1)
                std::swap(t0, t1);
            t0 = std::max(t0, 0.0f);
            t1 = std::min(t1, 1.0f);
            if (t0 > t1)
                continue;
            const float xa = static_cast<float>(a.x) + dx * t0;
            const float xb = static_cast<float>(a.x) + dx * t1;
            x_low = std::min(xa, xb);
            x_high = std::max(xa, xb);
        }
        const int column_first = std::max(0, static_cast<int>(std::floor(x_low)) - radius - 1);
        const int column_last =
            std::min(width - 1, static_cast<int>(std::ceil(x_high)) + radius + 1);
        for (int x = column_first; x <= column_last; ++x) {
            const float px = static_cast<float>(x - a.x);
            const float py = static_cast<float>(y - a.y);
            const float along = px * dx + py * dy;
            float d;
            // Before the start, or for a segment of a single point, the distance is the one to a.
            // This branch also keeps the zero length out of the division below.
            if (length_sq == 0 || along <= 0) {
                d = std::sqrt(px * px + py * py);
            } else if (along >= length_sq) {
                const float qx = static_cast<float>(x - b.x);
                const float qy = static_cast<float>(y - b.y);
                d = std::sqrt(qx * qx + qy * qy);
            } else {
                // Beside the segment the distance is the cross product over the length: from (0,
                // 0) to (10, 0), the cell (4, 3) gives 30 / 10 = 3.
                d = std::abs(px * dy - py * dx) / length;
            }
            if (d <= r)
                f(x, y, d);
        }
    }
}

// Calls f(x, y, v) for every cell within the brush's radius of the segment, with v the brush's
// strength at the cell's distance, when above 0.
template <class F>
void for_each_stamped_cell_(PointI a, PointI b, const lib::BrushParams& brush, int width,
                            int height, F&& f) {
    // The brush's size is its full width, so half of it is the radius.
    for_each_cell_near_(a, b, brush.size * 0.5f, width, height, [&](int x, int y, float d) {
        // The strength is cut to a whole number, so anything below 1 counts as none and the cell
        // is skipped. The limit of 255 below keeps the value fit for with_alpha_().
        const int v = static_cast<int>(
            math::plateau_profile(d, brush.size, brush.alpha_max, brush.smooth_len));
        if (v > 0)
            f(x, y, std::min(v, 255));
    });
}

} // namespace

// The picture's forms, the stroke and the replay's state together. The type decides which form is
// live, and the pixel arrays all use the same index, y * width + x.
struct BrushEffect::Impl {
    lib::ImageRegularTriangles grid;
    std::shared_ptr<Lumo::Image> source;
    int type = -1;
    lib::ImageParts parts;
    std::shared_ptr<Lumo::MemoryImage> painted;
    std::vector<std::uint8_t> source_alpha; // what reveal may raise each pixel to
    int width = 0;
    int height = 0;
    logic::InterpolatorsManager manager;
    logic::BrushStroke stroke;
    std::string strokes_path;
    int mode = k_reveal;
    int state = k_idle;
    float record_clock = 0;
    float play_duration = 0;
    float time_factor = 0; // stroke seconds per play second, fixed at the start of a replay
    // Set by a failed load and cleared by a good load or a new recording; start() reads it, so the
    // old stroke is not replayed in place of the one asked for.
    bool load_failed = false;
    bool nothing_to_play = false;
    // Where the last recorded piece ended and the next one begins, so that the pieces join without
    // gaps.
    math::Point2<float> last_point;
    std::shared_ptr<const lib::BrushMask> mask;

    bool has_target() const { return type >= k_simple && type <= k_regular_triangles && source; }

    void take_source(const std::shared_ptr<Lumo::Image>& picture) {
        source = picture;
        width = picture->get_width();
        height = picture->get_height();
        auto* memory = dynamic_cast<Lumo::MemoryImage*>(picture.get());
        // A memory picture is copied bit for bit; others are drawn into a clear copy.
        if (memory) {
            painted = std::make_shared<Lumo::MemoryImage>(*memory);
        } else {
            painted = lib::copy_to_memory_image(picture.get());
        }
        // The alphas are kept before anything is painted, because prepare_target() and stamp()
        // overwrite those in the copy.
        const std::uint32_t* bits = painted->GetBits();
        source_alpha.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (std::size_t i = 0; i < source_alpha.size(); ++i)
            source_alpha[i] = static_cast<std::uint8_t>(bits[i] >> 24);
    }

    // Gives the target its starting alpha: 0 for reveal, the full picture for erase. It reads the
    // mode, so the mode has to be set first, and it wipes whatever an earlier stroke painted.
    void prepare_target() {
        if (!has_target())
            return;
        const bool reveal = mode == k_reveal;
        // Vertices have no stored source alpha to go back to, so erasing starts them at 255.
        if (type == k_regular_triangles) {
            for (std::uint32_t y = 0; y < grid.points_by_y(); ++y)
                for (std::uint32_t x = 0; x < grid.points_by_x(); ++x)
                    grid.set_point_color(x, y,
                                         with_alpha_(grid.point_color(x, y), reveal ? 0 : 255));
            return;
        }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::uint32_t* pixel = cell_pixel(x, y);
                const std::size_t i = static_cast<std::size_t>(y) * width + x;
                *pixel = with_alpha_(*pixel, reveal ? 0 : source_alpha[i]);
            }
        changed();
    }

    // For the two pixel forms only. In the parts form the painted copy has been released, so the
    // pixel has to come from the parts.
    std::uint32_t* cell_pixel(int x, int y) {
        if (type == k_from_parts)
            return parts.pixel(x, y);
        return painted->GetBits() + static_cast<std::size_t>(y) * width + x;
    }

    // Has to follow each batch of pixel writes; it is called once per batch, not per pixel. The
    // grid needs no such call.
    void changed() {
        if (type == k_simple)
            painted->bits_changed();
        else if (type == k_from_parts)
            parts.commit();
    }

    // Reveal only ever raises alpha and erase only lowers it, so pieces that overlap, as
    // neighbouring ones do at their shared point, do not add up to a stronger mark.
    void stamp(PointI a, PointI b) {
        if (!has_target())
            return;
        const bool reveal = mode == k_reveal;
        if (type == k_regular_triangles) {
            // Grid units: the points and the brush shrink by the grid's spacing, and the brush
            // grows by two so that a thin stroke still reaches a vertex.
            const math::Point2<float>& cell = grid.cell_size();
            // One factor serves both axes, the mean of their scales. Cells of 10 by 10 give 0.1,
            // so x = 45 becomes 4 and a brush of size 40 becomes 40 * 0.1 + 2 = 6.
            const float k = (1 / cell.x + 1 / cell.y) * 0.5f;
            const PointI ga{static_cast<int>(static_cast<float>(a.x) * k),
                            static_cast<int>(static_cast<float>(a.y) * k)};
            const PointI gb{static_cast<int>(static_cast<float>(b.x) * k),
                            static_cast<int>(static_cast<float>(b.y) * k)};
            // A copy, so that the stroke's own brush stays in picture units for the next piece and
            // for saving.
            lib::BrushParams brush = stroke.brush;
            brush.size = brush.size * k + 2;
            brush.smooth_len = brush.smooth_len * k + 2;
            for_each_stamped_cell_(ga, gb, brush, static_cast<int>(grid.points_by_x()),
                                   static_cast<int>(grid.points_by_y()), [&](int x, int y, int v) {
                                       const auto gx = static_cast<std::uint32_t>(x);
                                       const auto gy = static_cast<std::uint32_t>(y);
                                       const std::uint32_t color = grid.point_color(gx, gy);
                                       const int alpha = alpha_of_(color);
                                       const int next =
                                           reveal ? std::max(alpha, v) : std::min(alpha, 255 - v);
                                       grid.set_point_color(gx, gy, with_alpha_(color, next));
                                   });
            return;
        }
        for_each_stamped_cell_(a, b, stroke.brush, width, height, [&](int x, int y, int v) {
            std::uint32_t* pixel = cell_pixel(x, y);
            const int alpha = alpha_of_(*pixel);
            const int cap = source_alpha[static_cast<std::size_t>(y) * width + x];
            // With alpha 100, strength 180 and a cap of 150, reveal gives 150 and erase gives
            // min(100, 75) = 75. The cap keeps the picture's transparent parts transparent however
            // strong the brush is.
            const int next = reveal ? std::max(alpha, std::min(v, cap)) : std::min(alpha, 255 - v);
            if (next != alpha)
                *pixel = with_alpha_(*pixel, next);
        });
        changed();
    }

    math::Point2<float> centre() const {
        return {static_cast<float>(width / 2), static_cast<float>(height / 2)};
    }

    // The stroke fitted to the picture's cel size; a stored size that is not above 0 is taken
    // as the picture's own.
    void fit_to_picture(logic::BrushStroke& read) const {
        // Without a picture there is nothing to fit to, and the stroke stays in its stored
        // coordinates.
        if (!source)
            return;
        const int cel_width = source->get_cel_width();
        const int cel_height = source->get_cel_height();
        ZORVA_EXPECT(read.size.width > 0 && read.size.height > 0);
        const int stored_width = read.size.width > 0 ? read.size.width : cel_width;
        const int stored_height = read.size.height > 0 ? read.size.height : cel_height;
        if (stored_width == cel_width && stored_height == cel_height)
            return;
        const float kx = static_cast<float>(cel_width) / static_cast<float>(stored_width);
        const float ky = static_cast<float>(cel_height) / static_cast<float>(stored_height);
        // Points scale by axis, but the round brush takes the larger factor. A stroke stored for
        // 400 by 300 on a cel of 800 by 450 has kx = 2 and ky = 1.5: the point (100, 100) moves to
        // (200, 150) and the brush doubles.
        const float k = std::max(kx, ky);
        read.brush.size *= k;
        read.brush.smooth_len *= k;
        for (logic::AnimationKeys::PositionKey& key : read.keys.positions) {
            key.value.x *= kx;
            key.value.y *= ky;
        }
    }
};

int BrushEffect::image_type_from_string(const std::string& name) {
    return lib::enum_from_string(k_image_type_names, 3, name, true);
}

BrushEffect::BrushEffect() : m_impl(std::make_unique<Impl>()) {}

BrushEffect::~BrushEffect() = default;

// Every earlier form is dropped first, so only the one for the new type remains. The stroke and
// the state are left alone, and a loaded stroke is not scaled again.
void BrushEffect::set_picture(const std::shared_ptr<Lumo::Image>& picture, int type, int step) {
    if (!picture)
        return;
    Impl& d = *m_impl;
    d.type = type;
    d.grid.reset();
    d.parts.reset();
    d.painted.reset();
    d.source_alpha.clear();
    if (type < k_simple || type > k_regular_triangles) {
        // The picture is still kept, as its cel size serves load_strokes() and save() even though
        // nothing can be stamped.
        d.source = picture;
        return;
    }
    d.take_source(picture);
    if (type == k_from_parts) {
        d.parts.create({d.width, d.height}, k_parts_by_side, k_parts_by_side);
        d.parts.copy_from(*d.painted);
        d.parts.commit();
        // The parts now hold the pixels, so the whole copy is let go and image() is empty for this
        // type.
        d.painted.reset();
    } else if (type == k_regular_triangles) {
        ZORVA_EXPECT(step > 0);
        const int grid_step = step > 0 ? step : k_default_step;
        // A width of 200 with a step of 10 gives 20 points; a width of 15 would give 1 and is
        // raised to 2, the fewest that span a cell.
        d.grid.create({static_cast<float>(d.width), static_cast<float>(d.height)},
                      static_cast<std::uint32_t>(std::max(2, d.width / grid_step)),
                      static_cast<std::uint32_t>(std::max(2, d.height / grid_step)));
    }
}

// The brush lives in the stroke, so stamp() uses it from the next piece on and save() passes it on
// with the points.
void BrushEffect::set_brush_params(const lib::BrushParams& params) {
    m_impl->stroke.brush = params;
    m_impl->mask = lib::create_brush_mask(params);
}

// Replaces the earlier stroke's points with a single one at time 0. A failed load is forgotten
// here, since the new points can be replayed.
void BrushEffect::start_record(const math::Point2<float>& point, const lib::BrushParams& params,
                               int mode) {
    Impl& d = *m_impl;
    d.mode = mode;
    set_brush_params(params);
    d.prepare_target();
    d.state = k_recording;
    d.load_failed = false;
    d.stroke.keys = {};
    d.record_clock = 0;
    d.stroke.keys.positions.push_back({0, point});
    d.last_point = point;
}

void BrushEffect::record_step(float dt, const math::Point2<float>& point) {
    Impl& d = *m_impl;
    if (d.state != k_recording)
        return;
    // Times add up from 0: two steps of 0.02 give points at 0.02 and 0.04.
    d.record_clock += dt;
    d.stroke.keys.positions.push_back({d.record_clock, point});
    d.stamp(truncated_(d.last_point), truncated_(point));
    d.last_point = point;
}

// Replays on a freshly prepared target. The factor maps play time to stroke time: a stroke 4
// seconds long played in 2 has factor 2, so update(0.1) moves it on by 0.2.
void BrushEffect::start(int mode, float duration) {
    Impl& d = *m_impl;
    d.mode = mode;
    d.state = k_playing;
    d.manager.set_keys(d.stroke.keys);
    d.prepare_target();
    d.play_duration = duration;
    const float length = record_length();
    // This has to be settled before the division below, which a duration of 0 would spoil.
    d.nothing_to_play = d.load_failed || d.stroke.keys.positions.empty() || !(duration > 0);
    d.time_factor = d.nothing_to_play ? 0 : length / duration;
}

// Stamps the straight line between the positions before and after the step, so a large step leaves
// no gap but cuts across a curve. The state stays playing at the end; the owner asks finished()
// and calls stop().
void BrushEffect::update(float dt) {
    Impl& d = *m_impl;
    if (d.state != k_playing || d.nothing_to_play)
        return;
    const PointI from = truncated_(d.manager.position());
    d.manager.update(d.time_factor * dt);
    d.stamp(from, truncated_(d.manager.position()));
}

// The painted alpha and the stroke stay, so a stopped recording can be replayed or saved.
void BrushEffect::stop() {
    m_impl->state = k_idle;
}

// The stroke and the state survive. A replay still running goes on in time but stamps nothing,
// because type -1 leaves no target.
void BrushEffect::reset() {
    Impl& d = *m_impl;
    d.grid.reset();
    d.source.reset();
    d.painted.reset();
    d.source_alpha.clear();
    d.mask.reset();
    d.parts.reset();
    d.type = -1;
    d.width = 0;
    d.height = 0;
}

bool BrushEffect::load_strokes(const std::string& file_path) {
    Impl& d = *m_impl;
    d.strokes_path = file_path;
    // Read into a local stroke, so that a failed read cannot leave the current one half replaced.
    logic::BrushStroke read;
    if (!logic::load_brush_stroke(file_path, read)) {
        log_error.message("BrushEffect: cannot read the stroke file ") << file_path << std::endl;
        d.load_failed = true;
        return false;
    }
    d.fit_to_picture(read);
    d.stroke = std::move(read);
    d.load_failed = false;
    // Called after the fitting, so that the mask is made from the scaled brush.
    set_brush_params(d.stroke.brush);
    return true;
}

bool BrushEffect::save(const std::string& file_path) const {
    // The points are in the current picture's coordinates, so its cel size has to go with them, or
    // the next load would scale them wrongly. The copy keeps the live stroke unchanged.
    logic::BrushStroke saved = m_impl->stroke;
    if (m_impl->source)
        saved.size = {m_impl->source->get_cel_width(), m_impl->source->get_cel_height()};
    return logic::save_brush_stroke(file_path, saved);
}

int BrushEffect::state() const {
    return m_impl->state;
}

int BrushEffect::image_type() const {
    return m_impl->type;
}

const std::shared_ptr<Lumo::MemoryImage>& BrushEffect::image() const {
    return m_impl->painted;
}

lib::ImageParts& BrushEffect::parts_image() const {
    return m_impl->parts;
}

lib::ImageRegularTriangles& BrushEffect::grid() const {
    return m_impl->grid;
}

const lib::BrushParams& BrushEffect::brush_params() const {
    return m_impl->stroke.brush;
}

const logic::BrushStroke& BrushEffect::stroke() const {
    return m_impl->stroke;
}

const std::string& BrushEffect::strokes_path() const {
    return m_impl->strokes_path;
}

float BrushEffect::play_time() const {
    return m_impl->play_duration;
}

int BrushEffect::count_pixels_near(const math::Point2<int>& a, const math::Point2<int>& b,
                                   int min_alpha) const {
    const Impl& d = *m_impl;
    if (d.type != k_simple || !d.painted)
        return 0;
    const std::uint32_t* bits = d.painted->GetBits();
    int count = 0;
    // Counts every pixel within the radius, however faint the brush is there, so the soft rim
    // weighs as much as the middle.
    for_each_cell_near_(a, b, d.stroke.brush.size * 0.5f, d.width, d.height,
                        [&](int x, int y, float) {
                            const std::size_t i = static_cast<std::size_t>(y) * d.width + x;
                            count += alpha_of_(bits[i]) >= min_alpha;
                        });
    return count;
}

bool BrushEffect::has_image() const {
    const Impl& d = *m_impl;
    // This form has released its painted copy, so the parts themselves are asked.
    if (d.type == k_from_parts)
        return d.parts.parts_num() > 0;
    return (d.type == k_simple || d.type == k_regular_triangles) && d.painted;
}

math::Point2<float> BrushEffect::current_point() const {
    const Impl& d = *m_impl;
    // Covers a replay with nothing to play as well as one that was never given any points.
    if (d.nothing_to_play || d.manager.positions_empty())
        return d.centre();
    const math::Vector2<float>& at = d.manager.position();
    return {at.x, at.y};
}

float BrushEffect::record_length() const {
    const auto [first, last] = m_impl->stroke.keys.time_range();
    return last < first ? 0.0f : last - first;
}

float BrushEffect::play_elapsed() const {
    const float length = record_length();
    if (!(length > 0))
        return 0;
    // The reverse of the factor in start(): stroke time 1 of a length of 4 played in 2 seconds
    // gives 0.5.
    return m_impl->manager.current_time() * m_impl->play_duration / length;
}

bool BrushEffect::finished() const {
    return m_impl->nothing_to_play || m_impl->manager.is_finished();
}

} // namespace zorva::game::gui

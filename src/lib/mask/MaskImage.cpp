/*
 * Turns a picture into a source of random points, in one of two ways. With no minimum distance,
 * points are drawn in proportion to brightness from a map keyed by running weight sums, and may
 * repeat. With a distance, bright points go into a pool that is used up draw by draw, and each
 * accepted point is remembered to keep later ones away until reset_rand_points. The picture has to
 * be set before points are drawn.
 */
#include "lib/mask/MaskImage.h"

#include "framework/graphics/images/MemoryImage.h"
#include "lib/random/rand_32.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <cstddef>

namespace zorva::game::lib {

namespace {

// The distance rule only takes pixels brighter than half of white.
constexpr MaskImage::Key k_dist_min_weight_threshold = 381;

MaskImage::Key pixel_weight_(std::uint32_t pixel) {
    return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
}

} // namespace

void MaskImage::set(Lumo::MemoryImage& image_non_const) {
    ProfileScope scope("MaskImage::set()");
    const std::int32_t width = image_non_const.get_width();
    const std::int32_t height = image_non_const.get_height();
    // Pixels entered after the total passed what rand_32 reaches can never be drawn.
    ZORVA_EXPECT_MSG(static_cast<long long>(width) * height * (3 * 255) <
                         static_cast<long long>(rand_32_max()),
                     "((long long)image_non_const.GetWidth()) * image_non_const.GetHeight() * "
                     "(3 * 255) < rand_32_max()");
    const std::uint32_t* bits = width > 0 && height > 0 ? image_non_const.GetBits() : nullptr;
    if (bits) {
        // Continues from the last key, so another call adds its picture's points to those already
        // held.
        Key total = m_points.empty() ? 0 : m_points.rbegin()->first;
        for (std::int32_t x = 0; x < width; ++x)
            for (std::int32_t y = 0; y < height; ++y) {
                const Key weight = pixel_weight_(
                    bits[static_cast<std::size_t>(x) +
                         static_cast<std::size_t>(y) * static_cast<std::size_t>(width)]);
                // A black pixel would repeat the previous key, and the map holds one point per
                // key. Skipping it keeps the keys strictly growing, which also makes the end the
                // right hint.
                if (weight == 0)
                    continue;
                total += weight;
                m_points.emplace_hint(m_points.end(), total, math::Point2<int>(x, y));
            }
    }
    ZORVA_EXPECT(!m_points.empty());
    update_points_for_dist_min_();
}

void MaskImage::update_points_for_dist_min_() {
    ProfileScope scope("MaskImage::update_points_for_dist_min()");
    m_points_for_dist_min.clear();
    if (m_dist_min == 0.0f)
        return;
    Key previous = 0;
    for (const auto& [key, point] : m_points) {
        // Keys are running sums, so the difference from the previous one is the pixel's own
        // weight: grey 127 weighs 381 and is left out, grey 128 weighs 384 and is taken.
        if (key - previous > k_dist_min_weight_threshold)
            m_points_for_dist_min.push_back(point);
        previous = key;
    }
}

void MaskImage::set_dist_min_between_rand_points(float dist_min) {
    ProfileScope scope("MaskImage::set_dist_min_between_rand_points()");
    if (dist_min == m_dist_min)
        return;
    m_dist_min = dist_min;
    // A pool that still has points is kept as it is, so points already drawn do not come back when
    // the distance changes.
    if (m_points_for_dist_min.empty())
        update_points_for_dist_min_();
}

math::Point2<int> MaskImage::rand_point() {
    if (m_dist_min == 0.0f) {
        if (m_points.empty()) {
            ZORVA_EXPECT(!m_points.empty());
            return {0, 0};
        }
        const Key r = rand_32() % m_points.rbegin()->first;
        // The first key above r owns it, so each point answers to as many values as its weight.
        // With weights 765 and 255 the keys are 765 and 1020: r = 764 gives the first point, r =
        // 765 the second.
        return m_points.upper_bound(r)->second;
    }
    const float dist_min_squared = m_dist_min * m_dist_min;
    while (!m_points_for_dist_min.empty()) {
        // Drawn means gone, accepted or not, until the reset.
        const std::size_t index = rand_32() % m_points_for_dist_min.size();
        const math::Point2<int> point = m_points_for_dist_min[index];
        // Filling the gap with the last point makes removal constant in time; the pool's order
        // does not matter to a random draw. Each pass shrinks the pool, so the loop ends.
        m_points_for_dist_min[index] = m_points_for_dist_min.back();
        m_points_for_dist_min.pop_back();
        bool far_enough = true;
        for (const math::Point2<int>& chosen : m_points_chosen) {
            const int dx = point.x - chosen.x;
            const int dy = point.y - chosen.y;
            // Squares are compared to avoid a root. A point exactly at the distance is accepted: 3
            // across and 4 down gives 25, which is not below 5 squared.
            if (static_cast<float>(dx * dx + dy * dy) < dist_min_squared) {
                far_enough = false;
                break;
            }
        }
        if (far_enough) {
            m_points_chosen.push_back(point);
            return point;
        }
    }
    ZORVA_EXPECT_MSG(false, "m_points_for_dist_min is empty");
    return {0, 0};
}

void MaskImage::reset_rand_points() {
    // The first draw has nothing to be too close to and is accepted, so with no chosen points
    // nothing has been taken from the pool and it needs no rebuilding.
    if (m_points_chosen.empty())
        return;
    m_points_chosen.clear();
    update_points_for_dist_min_();
}

} // namespace zorva::game::lib

#include "lib/images/ImageOutlines.h"

#include "framework/graphics/images/MemoryImage.h"
#include "lib/gui_services/visible_pixel_alpha.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zorva::game::lib {

namespace {

// Clockwise on the screen, y growing downwards, starting upwards.
constexpr int k_outline_steps[8][2] = {{0, -1}, {1, -1}, {1, 0},  {1, 1},
                                       {0, 1},  {-1, 1}, {-1, 0}, {-1, -1}};

// By (dy + 1, dx + 1): the lengths of the steps to the eight neighbours.
const float k_sqrt2 = std::sqrt(2.0f);
const float k_step_lengths[3][3] = {
    {k_sqrt2, 1.0f, k_sqrt2}, {1.0f, 0.0f, 1.0f}, {k_sqrt2, 1.0f, k_sqrt2}};

float step_length(const math::Point2<int>& p, const math::Point2<int>& q) {
    const int dx = q.x - p.x;
    const int dy = q.y - p.y;
    if (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1)
        return k_step_lengths[dy + 1][dx + 1];
    const auto fx = static_cast<float>(dx);
    const auto fy = static_cast<float>(dy);
    return std::sqrt(fx * fx + fy * fy);
}

} // namespace

ImageOutlines::ImageOutlines(Lumo::MemoryImage& image, float level, const ImageFrame& region)
    : ImageOutlines(image, region, visibility_threshold(gui::visible_pixel_alpha(), level)) {}

ImageOutlines::ImageOutlines(Lumo::MemoryImage& image, const ImageFrame& region, float threshold) {
    m_offset = {static_cast<float>(region.offset.x - region.box.left),
                static_cast<float>(region.offset.y - region.box.top)};
    trace_(image, region, threshold);
}

float ImageOutlines::visibility_threshold(float visible_alpha, float level) {
    return std::min(255.0f, (level + 1.0f) * visible_alpha);
}

void ImageOutlines::trace_(Lumo::MemoryImage& image, const ImageFrame& region, float threshold) {
    const std::uint32_t* bits = image.GetBits();
    if (!bits)
        return;
    // Pixels outside the picture are never visible, so the box is cut to it.
    const int width = image.get_width();
    const int x0 = std::max(region.box.left, 0);
    const int y0 = std::max(region.box.top, 0);
    const int x1 = std::min(region.box.right, width);
    const int y1 = std::min(region.box.bottom, image.get_height());
    if (x0 >= x1 || y0 >= y1)
        return;
    const auto box_width = static_cast<std::size_t>(x1 - x0);
    const std::size_t area = box_width * static_cast<std::size_t>(y1 - y0);
    // Per box pixel: invisible, visible, or visible and visited; the alphas are read once.
    enum : std::uint8_t { k_invisible = 0, k_visible = 1, k_visited = 2 };
    std::vector<std::uint8_t> state(area);
    // Alphas are whole: at least the threshold is at least its ceiling.
    const auto least_alpha =
        static_cast<std::uint32_t>(std::clamp(std::ceil(threshold), 0.0f, 256.0f));
    for (int y = y0; y < y1; ++y) {
        const std::uint32_t* row =
            bits + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        std::uint8_t* out = state.data() + box_width * static_cast<std::size_t>(y - y0);
        for (int x = x0; x < x1; ++x)
            out[x - x0] = (row[x] >> 24) >= least_alpha ? k_visible : k_invisible;
    }
    auto at = [&](int x, int y) -> std::uint8_t& {
        return state[box_width * static_cast<std::size_t>(y - y0) +
                     static_cast<std::size_t>(x - x0)];
    };
    auto visible = [&](int x, int y) {
        return x >= x0 && x < x1 && y >= y0 && y < y1 && at(x, y) != k_invisible;
    };
    // A trace comes back to its start long before it could repeat a point and a direction.
    const std::size_t step_limit = 8 * area + 8;

    std::vector<math::Point2<int>> spans;
    for (int sx = x0; sx < x1; ++sx)
        for (int sy = y0; sy < y1; ++sy) {
            if (at(sx, sy) != k_visible)
                continue;
            Outline& outline = m_outlines.emplace_back();
            const math::Point2<int> first{sx, sy};
            outline.push_back(first);
            int direction = 0;
            for (std::size_t steps = 0; steps < step_limit; ++steps) {
                const math::Point2<int> p = outline.back();
                bool accepted = false;
                bool closed = false;
                for (int tried = 0; tried < 8; ++tried) {
                    const int d = (direction + tried) % 8;
                    const math::Point2<int> q{p.x + k_outline_steps[d][0],
                                              p.y + k_outline_steps[d][1]};
                    if (q == first) {
                        closed = true;
                        break;
                    }
                    if (visible(q.x, q.y)) {
                        outline.push_back(q);
                        direction = (d + 5) % 8;
                        accepted = true;
                        break;
                    }
                }
                if (closed || !accepted)
                    break;
            }
            // The whole region is marked, inside and border, so that none of it starts another
            // outline: the outline lies in one eight-connected region, which a span fill from
            // its first point covers, a row's run at a time.
            spans.assign(1, first);
            while (!spans.empty()) {
                const math::Point2<int> p = spans.back();
                spans.pop_back();
                if (at(p.x, p.y) != k_visible)
                    continue;
                int left = p.x;
                while (left > x0 && at(left - 1, p.y) == k_visible)
                    --left;
                int right = p.x;
                while (right + 1 < x1 && at(right + 1, p.y) == k_visible)
                    ++right;
                for (int x = left; x <= right; ++x)
                    at(x, p.y) = k_visited;
                // Diagonal neighbours count: the rows above and below are looked at one pixel
                // further on each side.
                const int from = std::max(left - 1, x0);
                const int to = std::min(right + 1, x1 - 1);
                for (int ny : {p.y - 1, p.y + 1}) {
                    if (ny < y0 || ny >= y1)
                        continue;
                    bool in_run = false;
                    for (int x = from; x <= to; ++x) {
                        const bool open = at(x, ny) == k_visible;
                        if (open && !in_run)
                            spans.push_back({x, ny});
                        in_run = open;
                    }
                }
            }
            // The sums along the outline, step by step, for the lengths and the points.
            std::vector<float>& sums = m_sums.emplace_back(outline.size(), 0.0f);
            for (std::size_t i = 1; i < outline.size(); ++i)
                sums[i] = sums[i - 1] + step_length(outline[i - 1], outline[i]);
        }
}

float ImageOutlines::length(std::size_t index) const {
    const std::vector<float>& sums = m_sums.at(index);
    return sums.empty() ? 0.0f : sums.back();
}

math::Point2<float> ImageOutlines::point_at(std::size_t index, float distance) const {
    const Outline& outline = m_outlines.at(index);
    const std::vector<float>& sums = m_sums.at(index);
    if (outline.empty())
        return m_offset;
    // The first step whose sum reaches the distance: the walk's, found by halving.
    const auto reached = std::lower_bound(sums.begin() + 1, sums.end(), distance);
    if (reached == sums.end()) {
        return {m_offset.x + static_cast<float>(outline.back().x),
                m_offset.y + static_cast<float>(outline.back().y)};
    }
    const auto i = static_cast<std::size_t>(reached - sums.begin());
    const float before = sums[i - 1];
    const float sum = sums[i];
    const float u = sum > before ? (distance - before) / (sum - before) : 1.0f;
    const math::Point2<int>& p = outline[i - 1];
    const math::Point2<int>& q = outline[i];
    return {m_offset.x + (1.0f - u) * static_cast<float>(p.x) + u * static_cast<float>(q.x),
            m_offset.y + (1.0f - u) * static_cast<float>(p.y) + u * static_cast<float>(q.y)};
}

} // namespace zorva::game::lib

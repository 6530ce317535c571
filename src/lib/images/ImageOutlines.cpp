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
    std::vector<bool> visited(area, false);
    auto flag = [&](int x, int y) {
        return visited[box_width * static_cast<std::size_t>(y - y0) +
                       static_cast<std::size_t>(x - x0)];
    };
    auto visible = [&](int x, int y) {
        if (x < x0 || x >= x1 || y < y0 || y >= y1)
            return false;
        const std::uint32_t pixel =
            bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(x)];
        return static_cast<float>(pixel >> 24) >= threshold;
    };
    // A trace comes back to its start long before it could repeat a point and a direction.
    const std::size_t step_limit = 8 * area + 8;

    std::vector<math::Point2<int>> stack;
    for (int sx = x0; sx < x1; ++sx)
        for (int sy = y0; sy < y1; ++sy) {
            if (flag(sx, sy) || !visible(sx, sy))
                continue;
            Outline& outline = m_outlines.emplace_back();
            const math::Point2<int> first{sx, sy};
            outline.push_back(first);
            flag(sx, sy) = true;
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
                        flag(q.x, q.y) = true;
                        direction = (d + 5) % 8;
                        accepted = true;
                        break;
                    }
                }
                if (closed || !accepted)
                    break;
            }
            // The whole region is marked, so that neither its inside nor its border starts
            // another outline.
            stack.assign(outline.begin(), outline.end());
            while (!stack.empty()) {
                const math::Point2<int> p = stack.back();
                stack.pop_back();
                for (const auto& step : k_outline_steps) {
                    const int nx = p.x + step[0];
                    const int ny = p.y + step[1];
                    if (visible(nx, ny) && !flag(nx, ny)) {
                        flag(nx, ny) = true;
                        stack.push_back({nx, ny});
                    }
                }
            }
        }
}

float ImageOutlines::length(std::size_t index) const {
    const Outline& outline = m_outlines.at(index);
    float sum = 0.0f;
    for (std::size_t i = 1; i < outline.size(); ++i)
        sum += step_length(outline[i - 1], outline[i]);
    return sum;
}

math::Point2<float> ImageOutlines::point_at(std::size_t index, float distance) const {
    const Outline& outline = m_outlines.at(index);
    if (outline.empty())
        return m_offset;
    float sum = 0.0f;
    for (std::size_t i = 1; i < outline.size(); ++i) {
        const float before = sum;
        sum += step_length(outline[i - 1], outline[i]);
        if (sum >= distance) {
            const float u = sum > before ? (distance - before) / (sum - before) : 1.0f;
            const math::Point2<int>& p = outline[i - 1];
            const math::Point2<int>& q = outline[i];
            return {m_offset.x + (1.0f - u) * static_cast<float>(p.x) + u * static_cast<float>(q.x),
                    m_offset.y + (1.0f - u) * static_cast<float>(p.y) +
                        u * static_cast<float>(q.y)};
        }
    }
    return {m_offset.x + static_cast<float>(outline.back().x),
            m_offset.y + static_cast<float>(outline.back().y)};
}

} // namespace zorva::game::lib

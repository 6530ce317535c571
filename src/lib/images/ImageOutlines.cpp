#include "lib/images/ImageOutlines.h"

#include "framework/graphics/images/MemoryImage.h"
#include "lib/gui_services/visible_pixel_alpha.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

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

// A row's run of visible box pixels, and the region it belongs to as a union-find link.
struct VisibleRun {
    int left;
    int right;
    int y;
    std::size_t parent;
};

std::size_t root_of(std::vector<VisibleRun>& runs, std::size_t i) {
    while (runs[i].parent != i) {
        runs[i].parent = runs[runs[i].parent].parent;
        i = runs[i].parent;
    }
    return i;
}

// The earlier run is the root: a region's root is its top run.
void unite(std::vector<VisibleRun>& runs, std::size_t a, std::size_t b) {
    a = root_of(runs, a);
    b = root_of(runs, b);
    if (a < b)
        runs[b].parent = a;
    else if (b < a)
        runs[a].parent = b;
}

// Whether the column scan meets the run's first pixel before the other's.
bool scan_before(const VisibleRun& a, const VisibleRun& b) {
    return a.left != b.left ? a.left < b.left : a.y < b.y;
}

// Appends the runs of a row of 0 and 1 bytes; whole words of eight alike are passed at a time.
void add_runs(const std::uint8_t* row, int count, int y, std::vector<VisibleRun>& runs) {
    constexpr std::uint64_t k_all_visible = 0x0101010101010101u;
    auto word = [&](int x) {
        std::uint64_t value;
        std::memcpy(&value, row + x, sizeof value);
        return value;
    };
    int x = 0;
    while (x < count) {
        while (x + 8 <= count && word(x) == 0)
            x += 8;
        while (x < count && !row[x])
            ++x;
        if (x == count)
            break;
        const int left = x;
        while (x + 8 <= count && word(x) == k_all_visible)
            x += 8;
        while (x < count && row[x])
            ++x;
        runs.push_back({left, x - 1, y, runs.size()});
    }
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
    const int box_width = x1 - x0;
    const int box_height = y1 - y0;
    // 1 for a visible box pixel, in rows with an invisible border all round so that the tracer
    // looks at neighbours without bounds; the alphas are read once.
    const std::ptrdiff_t pitch = box_width + 2;
    std::vector<std::uint8_t> visible(static_cast<std::size_t>(pitch * (box_height + 2)), 0);
    auto index_of = [&](const math::Point2<int>& p) {
        return (p.y - y0 + 1) * pitch + p.x - x0 + 1;
    };
    // Alphas are whole: at least the threshold is at least its ceiling.
    const auto least_alpha =
        static_cast<std::uint32_t>(std::clamp(std::ceil(threshold), 0.0f, 256.0f));
    // Each row's visible runs, and the regions they make: runs that touch in neighbouring rows,
    // at a corner too, are one region. A region's outline starts at its pixel the column scan
    // (column by column, each from the top) meets first.
    std::vector<VisibleRun> runs;
    std::size_t above_begin = 0;
    std::size_t above_end = 0;
    for (int y = 0; y < box_height; ++y) {
        const std::uint32_t* row =
            bits + static_cast<std::size_t>(y + y0) * static_cast<std::size_t>(width) + x0;
        std::uint8_t* out = visible.data() + (y + 1) * pitch + 1;
        for (int x = 0; x < box_width; ++x)
            out[x] = (row[x] >> 24) >= least_alpha ? 1 : 0;
        const std::size_t begin = runs.size();
        add_runs(out, box_width, y, runs);
        std::size_t above = above_begin;
        for (std::size_t i = begin; i < runs.size(); ++i) {
            while (above < above_end && runs[above].right + 1 < runs[i].left)
                ++above;
            for (std::size_t k = above; k < above_end && runs[k].left <= runs[i].right + 1; ++k)
                unite(runs, k, i);
        }
        above_begin = begin;
        above_end = runs.size();
    }
    std::vector<std::size_t> firsts; // per region its first run, then in the scan's order
    {
        std::vector<std::size_t> first_of(runs.size(), runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            std::size_t& first = first_of[root_of(runs, i)];
            if (first == runs.size())
                firsts.push_back(i); // the region's root is met at its top run, once
            if (first == runs.size() || scan_before(runs[i], runs[first]))
                first = i;
        }
        for (std::size_t& first : firsts)
            first = first_of[root_of(runs, first)];
        std::sort(firsts.begin(), firsts.end(),
                  [&](std::size_t a, std::size_t b) { return scan_before(runs[a], runs[b]); });
    }
    std::ptrdiff_t offsets[8];
    for (int d = 0; d < 8; ++d)
        offsets[d] = k_outline_steps[d][1] * pitch + k_outline_steps[d][0];
    // A trace comes back to its start long before it could repeat a point and a direction.
    const std::size_t step_limit =
        8 * static_cast<std::size_t>(box_width) * static_cast<std::size_t>(box_height) + 8;
    for (const std::size_t first_run : firsts) {
        Outline& outline = m_outlines.emplace_back();
        const math::Point2<int> first{x0 + runs[first_run].left, y0 + runs[first_run].y};
        outline.push_back(first);
        const std::ptrdiff_t first_index = index_of(first);
        std::ptrdiff_t at = first_index;
        math::Point2<int> p = first;
        int direction = 0;
        for (std::size_t steps = 0; steps < step_limit; ++steps) {
            bool accepted = false;
            bool closed = false;
            for (int tried = 0; tried < 8; ++tried) {
                const int d = (direction + tried) & 7;
                const std::ptrdiff_t q = at + offsets[d];
                if (q == first_index) {
                    closed = true;
                    break;
                }
                if (visible[static_cast<std::size_t>(q)]) {
                    at = q;
                    p = {p.x + k_outline_steps[d][0], p.y + k_outline_steps[d][1]};
                    outline.push_back(p);
                    direction = (d + 5) & 7;
                    accepted = true;
                    break;
                }
            }
            if (closed || !accepted)
                break;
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

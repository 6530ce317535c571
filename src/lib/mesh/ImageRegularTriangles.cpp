#include "lib/mesh/ImageRegularTriangles.h"

#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>
#include <cmath>

namespace zorva::game::lib {

namespace {

constexpr std::uint32_t k_white = 0xFFFFFFFF;

// A float index truncated into [0, limit]; NaN gives 0. Boxes and points come from callers'
// arithmetic, and a float beyond an int must not reach the conversion.
int index_in_(float value, int limit) {
    if (!(value > 0))
        return 0;
    if (value >= static_cast<float>(limit))
        return limit;
    return static_cast<int>(value);
}

} // namespace

template <class F>
void ImageRegularTriangles::for_each_vertex_(std::uint32_t x, std::uint32_t y, F&& f) {
    const std::size_t cells_by_x = m_points_by_x - 1;
    Lumo::TexVertex* vertices = m_vertices.get();
    // The point is TL of its own cell, TR of the one on its left, BL of the one above and BR of
    // the one above on the left; 3 · (2k) is the first vertex of the cell's triangle 2k.
    const bool has_right = x < m_points_by_x - 1;
    const bool has_below = y < m_points_by_y - 1;
    if (y > 0) {
        const std::size_t above = (y - 1) * cells_by_x;
        if (x > 0) {
            const std::size_t k6 = 6 * (above + x - 1);
            f(vertices[k6 + 1]); // BR of triangle 2k (TL, BR, BL)
            f(vertices[k6 + 5]); // BR of triangle 2k + 1 (TL, TR, BR)
        }
        if (has_right)
            f(vertices[6 * (above + x) + 2]); // BL of triangle 2k
    }
    if (has_below) {
        const std::size_t row = y * cells_by_x;
        if (x > 0)
            f(vertices[6 * (row + x - 1) + 4]); // TR of triangle 2k + 1
        if (has_right) {
            const std::size_t k6 = 6 * (row + x);
            f(vertices[k6]);     // TL of triangle 2k
            f(vertices[k6 + 3]); // TL of triangle 2k + 1
        }
    }
}

void ImageRegularTriangles::create(const Point& size, std::uint32_t points_by_x,
                                   std::uint32_t points_by_y) {
    ZORVA_EXPECT(points_by_x >= 2 && points_by_y >= 2);
    points_by_x = std::max<std::uint32_t>(points_by_x, 2);
    points_by_y = std::max<std::uint32_t>(points_by_y, 2);
    // In 64 bits: two counts from a presentation file must not wrap into a small array that the
    // loops below then overrun.
    const std::uint64_t points = std::uint64_t(points_by_x) * points_by_y;
    const bool fits = points <= k_max_points;
    ZORVA_EXPECT_MSG(fits, "points_by_x * points_by_y <= 1048576");
    reset();
    if (!fits)
        return;

    m_size = size;
    m_points_by_x = points_by_x;
    m_points_by_y = points_by_y;
    m_cell_size = {size.x / static_cast<float>(points_by_x - 1),
                   size.y / static_cast<float>(points_by_y - 1)};
    m_texture_step = {1.0f / static_cast<float>(points_by_x - 1),
                      1.0f / static_cast<float>(points_by_y - 1)};
    m_triangles_num = (2 * points_by_x - 2) * (points_by_y - 1);
    m_vertices = std::make_unique<Lumo::TexVertex[]>(3 * std::size_t(m_triangles_num));

    m_position = {0, 0};
    m_point_colors.assign(points, k_white);
    m_point_stamps.assign(points, 0);
    m_changed_points.clear();
    m_version = 1;

    for (std::uint32_t x = 0; x < points_by_x; ++x)
        for (std::uint32_t y = 0; y < points_by_y; ++y) {
            Lumo::TexVertex vertex;
            const Point place = point_position(x, y);
            vertex.x = place.x;
            vertex.y = place.y;
            vertex.u = std::clamp(m_texture_step.x * static_cast<float>(x), 0.0f, 1.0f);
            vertex.v = std::clamp(m_texture_step.y * static_cast<float>(y), 0.0f, 1.0f);
            vertex.color = k_white;
            for_each_vertex_(x, y, [&](Lumo::TexVertex& v) { v = vertex; });
        }
}

void ImageRegularTriangles::reset() {
    m_vertices.reset();
    m_triangles_num = 0;
    m_position = {0, 0};
    m_point_colors.clear();
    m_point_stamps.clear();
    m_version = 0;
    m_changed_points.clear();
    m_points_by_x = 0;
    m_points_by_y = 0;
    m_cell_size = {0, 0};
    m_texture_step = {0, 0};
    m_size = {0, 0};
}

void ImageRegularTriangles::set_position(const Point& position) {
    if (position == m_position)
        return;
    for (std::uint32_t x = 0; x < m_points_by_x; ++x)
        for (std::uint32_t y = 0; y < m_points_by_y; ++y) {
            const float px = position.x + m_cell_size.x * static_cast<float>(x);
            const float py = position.y + m_cell_size.y * static_cast<float>(y);
            for_each_vertex_(x, y, [&](Lumo::TexVertex& v) {
                v.x = px;
                v.y = py;
            });
        }
    m_position = position;
}

void ImageRegularTriangles::set_color(std::uint32_t color) {
    ProfileScope scope("ImageRegularTriangles::set_color(DWORD)");
    for (std::uint32_t x = 0; x < m_points_by_x; ++x)
        for (std::uint32_t y = 0; y < m_points_by_y; ++y)
            set_point_color(x, y, color);
}

void ImageRegularTriangles::refuse_point_() {
    ZORVA_EXPECT_MSG(false, "x < points_by_x() && y < points_by_y()");
}

const std::uint32_t& ImageRegularTriangles::point_color(std::uint32_t x, std::uint32_t y) const {
    const bool inside = x < m_points_by_x && y < m_points_by_y;
    ZORVA_EXPECT_MSG(inside, "x < points_by_x() && y < points_by_y()");
    return inside ? m_point_colors[point_index_(x, y)] : m_outside_color;
}

void ImageRegularTriangles::write_all_colors_() {
    const std::uint32_t* colors = m_point_colors.data();
    Lumo::TexVertex* v = m_vertices.get();
    for (std::uint32_t cy = 0; cy + 1 < m_points_by_y; ++cy)
        for (std::uint32_t cx = 0; cx + 1 < m_points_by_x; ++cx, v += 6) {
            const std::size_t tl = point_index_(cx, cy);
            const std::size_t bl = tl + m_points_by_x;
            v[0].color = colors[tl];
            v[1].color = colors[bl + 1];
            v[2].color = colors[bl];
            v[3].color = colors[tl];
            v[4].color = colors[tl + 1];
            v[5].color = colors[bl + 1];
        }
}

const Lumo::TexVertex* ImageRegularTriangles::triangles() {
    if (m_changed_points.empty())
        return m_vertices.get();
    // Every other vertex shows its point's colour already, so once a good part of the grid is
    // listed one pass in vertex order is cheaper than seeking out six vertices per point.
    if (m_changed_points.size() * 4 >= m_point_colors.size()) {
        write_all_colors_();
    } else {
        for (const auto& [x, y] : m_changed_points) {
            const std::uint32_t color = m_point_colors[point_index_(x, y)];
            for_each_vertex_(x, y, [color](Lumo::TexVertex& v) { v.color = color; });
        }
    }
    m_changed_points.clear();
    ++m_version;
    return m_vertices.get();
}

ImageRegularTriangles::Point ImageRegularTriangles::point_position(std::uint32_t x,
                                                                   std::uint32_t y) const {
    return {m_position.x + m_cell_size.x * static_cast<float>(x),
            m_position.y + m_cell_size.y * static_cast<float>(y)};
}

std::pair<std::uint32_t, std::uint32_t>
ImageRegularTriangles::cell_triangles(std::uint32_t rect_x, std::uint32_t rect_y) const {
    // Written without "points - 1", which wraps on an empty mesh.
    const bool inside = rect_x + 1 < m_points_by_x && rect_y + 1 < m_points_by_y;
    ZORVA_EXPECT_MSG(inside, "rect_x < points_by_x() - 1 && rect_y < points_by_y() - 1");
    if (!inside)
        return {0, 0};
    const std::uint32_t k = rect_x + rect_y * (m_points_by_x - 1);
    return {2 * k, 2 * k + 1};
}

const Lumo::TexVertex* ImageRegularTriangles::triangle_at(const Point& point) {
    if (!m_vertices)
        return nullptr;
    const float dx = point.x - m_position.x;
    const float dy = point.y - m_position.y;
    // Written so that NaN lies outside too.
    if (!(dx >= 0 && dx <= m_size.x && dy >= 0 && dy <= m_size.y))
        return nullptr;

    // The right and bottom edges belong to the last column and row of cells.
    const int last_x = static_cast<int>(m_points_by_x) - 2;
    const int last_y = static_cast<int>(m_points_by_y) - 2;
    const int x0 =
        m_cell_size.x > 0 ? std::min(index_in_(dx / m_cell_size.x, last_x + 1), last_x) : 0;
    const int y0 =
        m_cell_size.y > 0 ? std::min(index_in_(dy / m_cell_size.y, last_y + 1), last_y) : 0;
    const auto [lower, upper] =
        cell_triangles(static_cast<std::uint32_t>(x0), static_cast<std::uint32_t>(y0));

    // The cell's diagonal from TL to BR: on it or below it lies triangle 2k.
    const Point corner =
        point_position(static_cast<std::uint32_t>(x0), static_cast<std::uint32_t>(y0));
    const float across = point.x - corner.x;
    const float down = point.y - corner.y;
    const bool on_or_below = down * m_cell_size.x >= across * m_cell_size.y;
    const Lumo::TexVertex* vertices = triangles();
    return vertices + 3 * std::size_t(on_or_below ? lower : upper);
}

Lumo::Color ImageRegularTriangles::color_at(const Point& point) {
    const Lumo::TexVertex* vertex = triangle_at(point);
    if (!vertex)
        return Lumo::Color(0, 0, 0, 0);
    int sums[4] = {0, 0, 0, 0};
    for (int i = 0; i < 3; ++i)
        for (int channel = 0; channel < 4; ++channel)
            sums[channel] += static_cast<int>((vertex[i].color >> (8 * channel)) & 0xFF);
    return Lumo::Color(sums[2] / 3, sums[1] / 3, sums[0] / 3, sums[3] / 3);
}

math::Box2<int> ImageRegularTriangles::points_in_rect(const math::Box2<float>& box) const {
    if (m_cell_size.x <= 0 || m_cell_size.y <= 0)
        return {0, 0, 0, 0};
    const int px = static_cast<int>(m_points_by_x);
    const int py = static_cast<int>(m_points_by_y);
    // A begin beyond the mesh is kept at the point count, which still makes the range empty.
    const int x_begin = index_in_(std::ceil((box.left - m_position.x) / m_cell_size.x), px);
    const int y_begin = index_in_(std::ceil((box.top - m_position.y) / m_cell_size.y), py);
    const int x_end = index_in_(std::floor((box.right - m_position.x) / m_cell_size.x + 1), px);
    const int y_end = index_in_(std::floor((box.bottom - m_position.y) / m_cell_size.y + 1), py);
    return {x_begin, y_begin, x_end, y_end};
}

} // namespace zorva::game::lib

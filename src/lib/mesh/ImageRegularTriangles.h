// A regular grid of points laid over an image and kept as a flat list of textured, coloured
// triangles, two per cell, for Lumo::Graphics::draw_triangles_tex. Each point has a place that
// moves with the mesh, fixed texture coordinates and a colour that modulates the image there. The
// brush effect, the brush screen transition, the lighting's darkening and the masked image drawer
// fade, reveal or darken parts of an image through the point colours. Colour changes are recorded
// per point and written into the triangles only when the list is next asked for.
//
// Cell k = cx + cy · (points_by_x - 1) owns triangle 2k (TL, BR, BL) and 2k + 1 (TL, TR, BR):
// the diagonal of every cell runs from its top-left to its bottom-right point.
//
// triangle_at gives the triangle of the cell that covers the point: the point is compared with
// the cell's own diagonal, and a point on it or below it (a larger or equal y, with y growing
// downwards) gets triangle 2k (TL, BR, BL), a point above it triangle 2k + 1 (TL, TR, BR).
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/geometry/TexVertex.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace zorva::game::lib {

class ImageRegularTriangles {
public:
    using Point = math::Point2<float>;

    // The most points a mesh may have: a one-pixel mesh over a 1024 by 768 screen fits, a size or
    // step read from a damaged presentation file does not.
    static constexpr std::uint64_t k_max_points = 1u << 20;

    ImageRegularTriangles() = default;
    ImageRegularTriangles(const ImageRegularTriangles&) = delete;
    ImageRegularTriangles& operator=(const ImageRegularTriangles&) = delete;

    // The grid over (0, 0) to size; counts below 2 are reported and raised to 2, a mesh of more
    // than k_max_points points is reported and left empty. Every point white opaque.
    void create(const Point& size, std::uint32_t points_by_x, std::uint32_t points_by_y);
    // Empty again: no vertices, every value 0.
    void reset();

    // Moves the whole grid so that point (0, 0) lies there.
    void set_position(const Point& position);
    void set_color(std::uint32_t color);
    // A point outside the grid is reported and nothing changes. Here, so that a caller's loop over
    // many points pays a comparison and at most one list entry each.
    void set_point_color(std::uint32_t x, std::uint32_t y, std::uint32_t color) {
        if (x >= m_points_by_x || y >= m_points_by_y) {
            refuse_point_();
            return;
        }
        const std::size_t index = point_index_(x, y);
        if (m_point_colors[index] == color)
            return;
        m_point_colors[index] = color;
        if (m_point_stamps[index] == m_version)
            return; // listed already
        m_point_stamps[index] = m_version;
        m_changed_points.emplace_back(x, y);
    }
    // For a point outside the grid: reported, and a colour 0 that is no point's.
    const std::uint32_t& point_color(std::uint32_t x, std::uint32_t y) const;

    // The triangle list with every pending colour written; null for an empty mesh.
    const Lumo::TexVertex* triangles();
    std::uint32_t triangles_num() const { return m_triangles_num; }

    std::uint32_t points_by_x() const { return m_points_by_x; }
    std::uint32_t points_by_y() const { return m_points_by_y; }
    const Point& cell_size() const { return m_cell_size; }
    const Point& size() const { return m_size; }
    const Point& position() const { return m_position; }

    // The point's place on the regular grid.
    Point point_position(std::uint32_t x, std::uint32_t y) const;
    // Triangles 2k and 2k + 1 of the cell; a cell outside the grid is reported and gives (0, 0).
    std::pair<std::uint32_t, std::uint32_t> cell_triangles(std::uint32_t rect_x,
                                                           std::uint32_t rect_y) const;
    // The first vertex of the triangle covering a screen point, pending colours written; the
    // right and bottom edges count as inside. Null outside the mesh.
    const Lumo::TexVertex* triangle_at(const Point& point);
    // The mean of that triangle's three vertex colours, each channel rounded down; (0, 0, 0, 0)
    // outside the mesh.
    Lumo::Color color_at(const Point& point);
    // The points inside the box, its edges included: x begin, y begin, x end, y end, the ends
    // exclusive. A box beside the mesh gives an empty range.
    math::Box2<int> points_in_rect(const math::Box2<float>& box) const;

private:
    // Calls f(vertex) for every triangle vertex of the point, up to six.
    template <class F>
    void for_each_vertex_(std::uint32_t x, std::uint32_t y, F&& f);
    std::size_t point_index_(std::uint32_t x, std::uint32_t y) const {
        return x + static_cast<std::size_t>(y) * m_points_by_x;
    }
    // The soft check of a point outside the grid.
    static void refuse_point_();
    // Every vertex takes its point's colour, in vertex order.
    void write_all_colors_();

    std::unique_ptr<Lumo::TexVertex[]> m_vertices; // 3 · m_triangles_num, or none
    std::uint32_t m_triangles_num = 0;
    Point m_position;                          // where point (0, 0) lies on screen
    std::vector<std::uint32_t> m_point_colors; // 0xAARRGGBB per point, x + y · points_by_x
    std::vector<std::uint32_t> m_point_stamps; // the version in which a point was last listed
    std::uint32_t m_version = 0;               // 1 after create; up by one per triangles()
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_changed_points; // in first-change order
    std::uint32_t m_points_by_x = 0;
    std::uint32_t m_points_by_y = 0;
    Point m_cell_size;                 // size / (points - 1) per direction
    Point m_texture_step;              // 1 / (points - 1) per direction
    Point m_size;                      // the rectangle covered
    std::uint32_t m_outside_color = 0; // what point_color answers for a point outside the grid
};

} // namespace zorva::game::lib

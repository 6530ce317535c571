// What a walk person sees: the sector picture laid ahead of it, with the middle of the picture's
// bottom edge on the person and its top edge at the sight range. Enemies ask whether they see
// the hero; every person draws its sector as a fan of textured triangles round itself, with each
// sight-blocking wall and the shadow it casts cut out. Main thread only.
#pragma once

#include "framework/graphics/geometry/TexVertex.h"
#include "minigames/walk/geometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace Lumo {
class Graphics;
class Image;
} // namespace Lumo

namespace zorva::walk {

class WalkCollisions;

using TrianglePoints = std::array<Point, 3>;

// The signs of the three edge products agree, within a small tolerance that lets points on an
// edge pass.
bool point_in_triangle_strict(const Point& t0, const Point& t1, const Point& t2, const Point& p);
// A side shorter than eps, or an area product below eps squared.
bool triangle_degenerate(const Point& a, const Point& b, const Point& c, float eps);
// For a point on the edge t0-t1: t1; on t0-t2: t2; on t1-t2: the point. For a point inside:
// where the ray from t0 through it meets the far edge t1-t2. Otherwise nothing.
std::optional<Point> is_point_inside_triangle(const TrianglePoints& triangle, const Point& p);

class WalkVision {
public:
    // What the vision needs of the person that owns it.
    class Person {
    public:
        virtual Point position() const = 0;
        virtual float angle() const = 0; // radians; 0 looks along +x, growing towards +y
        // The sector picture ("vision_sector" of the graphics folder), as the game's images
        // cache gives it each time; null when it cannot be loaded.
        virtual std::shared_ptr<Lumo::Image> vision_sector() const = 0;
        virtual const WalkCollisions& collisions() const = 0;

    protected:
        ~Person() = default;
    };

    static constexpr int k_triangles_num_max = 128;

    // Far corners opaque white.
    explicit WalkVision(const Person* person);

    void set_color(std::uint32_t argb) { m_color = argb; }
    std::uint32_t color() const { return m_color; }

    // The picture's height; 0 without a picture.
    float range() const;
    // Of half the sector's angle; +infinity when nothing can be seen (no picture, or one wider
    // than twice its height), so that every direction falls outside.
    float cos_half_angle() const;
    // Within the range and the angle, and neither of two sight lines just beside the straight
    // one crosses a sight-blocking wall.
    bool can_see(const Point& point) const;
    void draw(Lumo::Graphics& g);

private:
    // Appends the triangle unless it is degenerate; past the limit it is dropped and reported.
    void add_triangle_(const Point& a, const Point& b, const Point& c);
    // Cuts the wall and its shadow out of the triangles there were before it.
    void cut_(const Segment& wall);
    void remove_listed_();
    void set_texture_coordinates_(const Point& p, float angle, float width, float height);
    void close_fan_();

    Lumo::TexVertex* triangle_(int k) { return &m_vertices[static_cast<std::size_t>(3 * k)]; }

    const Person* m_person; // the owner, which outlives the vision
    std::uint32_t m_color;  // ARGB of the sector's far corners
    // The sector of the draw under way, kept between draws so that no draw allocates.
    std::array<Lumo::TexVertex, 3 * k_triangles_num_max> m_vertices;
    int m_count = 0;                                  // triangles in m_vertices
    std::array<int, k_triangles_num_max> m_removed{}; // triangles a cut made degenerate
    int m_removed_count = 0;
};

} // namespace zorva::walk

/*
 * Decides whether a person sees a point, and draws the part of its sector picture that walls leave
 * visible. Both ask the person for its position, angle, picture and walls on each call. A draw
 * lays the picture out as three triangles round the person, cuts them by one sight-blocking wall
 * after another, derives texture coordinates from the final positions and then splits neighbours
 * so that they share corners. The steps hand the triangles on through m_vertices and m_count, and
 * the cuts rely on each triangle starting at the person.
 */
#include "minigames/walk/vision.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "minigames/walk/walls.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/intersect_lines.h"
#include "zorva/math/small_helpers.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace zorva::walk {

namespace {

constexpr float k_vision_two_pi = 6.2831855f;
constexpr float k_vision_pi = 3.1415927f;
// The sight lines pass this far either side of the straight one, so that a line through the
// very end of a wall is not let through by rounding.
constexpr float k_sight_offset = 0.001f;
constexpr float k_on_edge = 0.001f;
constexpr float k_degenerate = 0.1f;

// "Треугольников понадобилось больше чем g_triangles_num_max = ", in code page 1251.
constexpr const char* k_too_many_triangles =
    "\xD2\xF0\xE5\xF3\xE3\xEE\xEB\xFC\xED\xE8\xEA\xEE\xE2 \xEF\xEE\xED\xE0\xE4\xEE\xE1\xE8\xEB"
    "\xEE\xF1\xFC \xE1\xEE\xEB\xFC\xF8\xE5 \xF7\xE5\xEC g_triangles_num_max = ";

float wrapped_angle(const Vec& v) {
    return math::wrap(std::atan2(v.y, v.x), 0, k_vision_two_pi);
}

// Whether turning from the first angle to the second the short way goes the positive way.
bool turns_positive(float from, float to) {
    // A difference over half a turn means the short way passes through zero, which reverses the
    // sense of the sign. From 6.0 to 0.5 the difference is -5.5, yet the short way is about 0.78
    // forwards, so the answer is true.
    const float d = to - from;
    return (d >= 0) != (std::abs(d) > k_vision_pi);
}

Point position_of(const Lumo::TexVertex& vertex) {
    return {vertex.x, vertex.y};
}

void set_position(Lumo::TexVertex& vertex, const Point& p) {
    vertex.x = p.x;
    vertex.y = p.y;
}

// The crossing of the wall's line with the line from a through b.
bool wall_line_crossing(const Segment& wall, const Point& a, const Point& b, Point& crossing) {
    const bool ok = math::intersect_lines(wall.p0, vec(wall.p0, wall.p1), a, vec(a, b), crossing);
    ZORVA_EXPECT(ok);
    return ok;
}

Lumo::TexVertex sector_vertex(const Point& p, float u, float v, std::uint32_t color) {
    Lumo::TexVertex vertex;
    vertex.x = p.x;
    vertex.y = p.y;
    vertex.u = u;
    vertex.v = v;
    vertex.color = color;
    return vertex;
}

} // namespace

bool point_in_triangle_strict(const Point& t0, const Point& t1, const Point& t2, const Point& p) {
    // The products are compared in pairs so that either winding passes: -2, -3 and -4 agree just
    // as 2, 3 and 4 do.
    const float c1 = math::cross(vec(t0, t1), vec(t0, p));
    const float c2 = math::cross(vec(t1, t2), vec(t1, p));
    const float c3 = math::cross(vec(t2, t0), vec(t2, p));
    return c1 * c2 > -0.00001f && c2 * c3 > -0.00001f && c1 * c3 > -0.00001f;
}

bool triangle_degenerate(const Point& a, const Point& b, const Point& c, float eps) {
    const float eps2 = eps * eps;
    return distance2(a, b) < eps2 || distance2(a, c) < eps2 || distance2(b, c) < eps2 ||
           std::abs(math::cross(vec(a, b), vec(a, c))) < eps2;
}

std::optional<Point> is_point_inside_triangle(const TrianglePoints& triangle, const Point& p) {
    const auto& [t0, t1, t2] = triangle;
    // The edges go first because the strict test passes points on them too, and their answers need
    // no ray. A point at t0 itself, which gives no ray at all, also ends here.
    if (point_near_segment(p, {t0, t1}, k_on_edge))
        return t1;
    if (point_near_segment(p, {t0, t2}, k_on_edge))
        return t2;
    if (point_near_segment(p, {t1, t2}, k_on_edge))
        return p;
    if (!point_in_triangle_strict(t0, t1, t2, p))
        return std::nullopt;
    ZORVA_EXPECT_MSG(std::abs(math::cross(vec(t0, p), vec(t2, t1))) > FLT_EPSILON,
                     "abs(cross(p - get_pixel(triangle[0]), get_pixel(triangle[1]) - "
                     "get_pixel(triangle[2]))) > FLT_EPSILON");
    Point crossing;
    if (!math::intersect_lines(t0, vec(t0, p), t1, vec(t1, t2), crossing)) {
        ZORVA_EXPECT_MSG(false, "is_point_inside_triangle: check_point_inside_triangle == true && "
                                "intersect == false");
        return std::nullopt;
    }
    return crossing;
}

WalkVision::WalkVision(const Person* person) : m_person(person), m_color(0xFFFFFFFFu) {}

float WalkVision::range() const {
    const std::shared_ptr<Lumo::Image> image = m_person->vision_sector();
    return image ? static_cast<float>(image->get_height()) : 0.0f;
}

float WalkVision::cos_half_angle() const {
    constexpr float nothing_seen = std::numeric_limits<float>::infinity();
    const std::shared_ptr<Lumo::Image> image = m_person->vision_sector();
    if (!image)
        return nothing_seen;
    // Half the width over the height is the sine of the half angle, turned into the cosine below.
    // A picture 120 wide and 100 high gives sqrt(10000 - 3600) / 100 = 0.8, about 37 degrees to
    // either side.
    const float w_half = static_cast<float>(image->get_width()) / 2;
    const float r = static_cast<float>(image->get_height());
    ZORVA_EXPECT(r >= w_half);
    // A picture without height sees nothing either, rather than giving 0 / 0.
    if (r <= 0 || w_half > r)
        return nothing_seen;
    return std::sqrt(r * r - w_half * w_half) / r;
}

bool WalkVision::can_see(const Point& point) const {
    const Point p = m_person->position();
    const float r = range();
    if (distance2(point, p) > r * r)
        return false;
    // A point on the person has no direction: it is seen wherever anything can be.
    if (point == p)
        return std::isfinite(cos_half_angle());
    const float a = m_person->angle();
    const Vec direction = segment_direction({p, point});
    if (math::dot(Vec(std::cos(a), std::sin(a)), direction) < cos_half_angle())
        return false;
    const Vec side = perpendicular(direction) * k_sight_offset;
    const WalkCollisions& walls = m_person->collisions();
    return !walls.collision_exists({shift(p, -side), shift(point, -side)}) &&
           !walls.collision_exists({shift(p, side), shift(point, side)});
}

void WalkVision::add_triangle_(const Point& a, const Point& b, const Point& c) {
    if (triangle_degenerate(a, b, c, k_degenerate))
        return;
    if (m_count >= k_triangles_num_max) {
        ZORVA_EXPECT_MSG(false, k_too_many_triangles + std::to_string(k_triangles_num_max));
        return;
    }
    Lumo::TexVertex* t = triangle_(m_count++);
    t[0] = sector_vertex(a, 0, 0, 0);
    t[1] = sector_vertex(b, 0, 0, 0);
    t[2] = sector_vertex(c, 0, 0, 0);
}

// Goes round each triangle from t1 to t2: `out` is the corner from which the visible part is still
// to be covered, `dst` the one where it stops. With the person at (0,0), far corners (10,-10) and
// (10,10) and a wall from (5,-2) to (5,2), the triangles (0,0) (10,-10) (10,-4) and (0,0) (5,-2)
// (5,2) are added, and the old one shrinks to (0,0) (10,4) (10,10).
void WalkVision::cut_(const Segment& wall) {
    Segment w = wall;
    m_removed_count = 0;
    // The triangles this wall adds are not cut by it again.
    const int n = m_count;
    for (int k = 0; k < n; ++k) {
        Lumo::TexVertex* t = triangle_(k);
        const TrianglePoints triangle{position_of(t[0]), position_of(t[1]), position_of(t[2])};
        const auto& [t0, t1, t2] = triangle;
        // The wall is taken in the sense the triangle turns; the swap holds for the later ones.
        if (turns_positive(wrapped_angle(vec(t0, t1)), wrapped_angle(vec(t0, t2))) !=
            turns_positive(wrapped_angle(vec(t0, w.p0)), wrapped_angle(vec(t0, w.p1))))
            std::swap(w.p0, w.p1);
        Point out = t1;
        Point dst = t2;
        bool cut = false;
        if (segments_intersect(w, {t0, t1})) {
            wall_line_crossing(w, t0, t1, out);
            cut = true;
        }
        // The wall starts inside: the strip before it stays visible up to the far edge, and from
        // here on the wall is the limit.
        if (const std::optional<Point> far = is_point_inside_triangle(triangle, w.p0)) {
            cut = true;
            add_triangle_(t0, out, *far);
            out = w.p0;
        }
        // The wall and the far edge trade places at q: whichever of them limited the view before
        // it, the other does after it.
        if (segments_intersect(w, {t1, t2})) {
            cut = true;
            Point q;
            if (wall_line_crossing(w, t1, t2, q)) {
                add_triangle_(t0, out, q);
                out = q;
            }
        }
        // The wall ends inside: up to its end the wall is the limit, and past it the far edge
        // takes over again where the side of the shadow meets it.
        if (const std::optional<Point> far = is_point_inside_triangle(triangle, w.p1)) {
            cut = true;
            add_triangle_(t0, out, w.p1);
            out = *far;
        }
        if (segments_intersect(w, {t0, t2})) {
            wall_line_crossing(w, t0, t2, dst);
            cut = true;
        }
        // The old triangle takes the last piece in place. A degenerate one is only listed here,
        // since removing it now would shift the triangles under the loop.
        if (cut) {
            set_position(t[1], out);
            set_position(t[2], dst);
            if (triangle_degenerate(t0, out, dst, k_degenerate))
                m_removed[static_cast<std::size_t>(m_removed_count++)] = k;
        }
    }
    remove_listed_();
}

void WalkVision::remove_listed_() {
    // The indices were listed in rising order and are taken from the end: every listed triangle
    // above k is already gone, so the one moved into its place is one to keep. Going forwards
    // could move a listed triangle into a place already dealt with.
    for (int j = m_removed_count - 1; j >= 0; --j) {
        const int k = m_removed[static_cast<std::size_t>(j)];
        if (k != m_count - 1)
            std::copy_n(triangle_(m_count - 1), 3, triangle_(k));
        --m_count;
    }
    m_removed_count = 0;
}

void WalkVision::set_texture_coordinates_(const Point& p, float angle, float width, float height) {
    // The reverse of the layout in draw(): the distance ahead sets v, the distance across sets u.
    // A vertex on the person gets (0.5, 1), one `height` straight ahead (0.5, 0). The clamp
    // absorbs rounding at the picture's rim.
    const Vec ahead(std::cos(angle), std::sin(angle));
    const Vec across(std::sin(angle), -std::cos(angle));
    for (int i = 0; i < 3 * m_count; ++i) {
        Lumo::TexVertex& vertex = m_vertices[static_cast<std::size_t>(i)];
        const Vec d = vec(p, position_of(vertex));
        vertex.u = std::clamp((width / 2 - math::dot(d, across)) / width, 0.0f, 1.0f);
        vertex.v = std::clamp((height - math::dot(d, ahead)) / height, 0.0f, 1.0f);
    }
}

void WalkVision::close_fan_() {
    // Sorted round the apex by the direction of each triangle's first far vertex. An insertion
    // sort: the order is not a strict one (it never tells two triangles equal), which a library
    // sort may not be given, and there are at most a few dozen triangles.
    std::array<float, k_triangles_num_max> key{};
    for (int k = 0; k < m_count; ++k) {
        const Lumo::TexVertex* t = triangle_(k);
        key[static_cast<std::size_t>(k)] = wrapped_angle(vec(position_of(t[0]), position_of(t[1])));
    }
    for (int i = 1; i < m_count; ++i) {
        for (int j = i; j > 0; --j) {
            const auto at = static_cast<std::size_t>(j);
            // Equal keys need their own test: turns_positive answers true for them, which would
            // ask for a swap.
            if (key[at] == key[at - 1] || !turns_positive(key[at], key[at - 1]))
                break;
            std::swap(key[at], key[at - 1]);
            std::swap_ranges(triangle_(j), triangle_(j) + 3, triangle_(j - 1));
        }
    }

    // The loop keeps to the triangles there were, since the appended pieces do not start at the
    // person.
    const int count = m_count;
    int appended = 0;
    for (int i = 0; i + 1 < count; ++i) {
        Lumo::TexVertex* t = triangle_(i);
        Lumo::TexVertex* next = triangle_(i + 1);
        if (t[2].x == next[1].x && t[2].y == next[1].y)
            continue;
        const Point apex = position_of(t[0]);
        std::array<Lumo::TexVertex, 3> piece;
        // Where neighbours meet along one ray but end at different distances, the longer side is
        // split at the nearer corner. With (10,-4) against (5,-2) the squared distances are 116
        // and 29: the first triangle takes (5,-2) as its last corner, and the piece (10,-10)
        // (5,-2) (10,-4) fills what it gave up. Whole vertices are copied, so their texture
        // coordinates go along.
        if (distance2(position_of(next[1]), apex) < distance2(position_of(t[2]), apex)) {
            const Lumo::TexVertex old = t[2];
            t[2] = next[1];
            piece = {t[1], next[1], old};
        } else {
            const Lumo::TexVertex old = next[1];
            next[1] = t[2];
            piece = {t[2], next[2], old};
        }
        // Past the limit the vertex is moved all the same and the piece left out.
        if (count + appended < k_triangles_num_max)
            std::copy(piece.begin(), piece.end(), triangle_(count + appended++));
    }
    m_count += appended;
}

void WalkVision::draw(Lumo::Graphics& g) {
    ProfileScope scope("WalkVision::draw()");
    const std::shared_ptr<Lumo::Image> image = m_person->vision_sector();
    if (!image) {
        ZORVA_EXPECT_MSG(false, "image");
        return;
    }
    const float width = static_cast<float>(image->get_width());
    const float height = static_cast<float>(image->get_height());
    const Point p = m_person->position();
    const float a = m_person->angle();
    const float c = std::cos(a);
    const float s = std::sin(a);
    // The picture's bottom centre on the person, its top edge `height` ahead.
    const auto corner = [&](float u, float v) {
        const float fx = width * (u - 0.5f);
        const float fy = height * (v - 1);
        return sector_vertex({p.x - fy * c - fx * s, p.y - fy * s + fx * c}, u, v, m_color);
    };
    // The person stands on the picture's bottom edge, so three triangles from there cover all of
    // it: one to each side and one ahead.
    const Lumo::TexVertex apex = sector_vertex(p, 0.5f, 1, 0);
    const Lumo::TexVertex c01 = corner(0, 1);
    const Lumo::TexVertex c00 = corner(0, 0);
    const Lumo::TexVertex c10 = corner(1, 0);
    const Lumo::TexVertex c11 = corner(1, 1);
    const std::array<Lumo::TexVertex, 9> fan{apex, c01, c00, apex, c00, c10, apex, c10, c11};
    std::copy(fan.begin(), fan.end(), m_vertices.begin());
    m_count = 3;
    Box corners{c01.x, c01.y, c01.x, c01.y};
    for (const Lumo::TexVertex* v : {&c00, &c10, &c11})
        corners = box_union(corners, Box{v->x, v->y, v->x, v->y});

    {
        ProfileScope walls_scope("cycle for segments");
        for (const CollisionSegment& wall : m_person->collisions().segments()) {
            // The picture is convex and the person is on its edge, so a wall outside it casts no
            // shadow inside. The box may still let such a wall through; cut_ then finds nothing to
            // cut.
            if (!wall.blocks_vision || !math::boxes_intersect(segment_box(wall.segment), corners))
                continue;
            ProfileScope cut_scope("segment intersect triangles");
            cut_(wall.segment);
        }
    }
    set_texture_coordinates_(p, a, width, height);
    close_fan_();
    g.draw_triangles_tex(image.get(), m_vertices.data(), m_count);
}

} // namespace zorva::walk

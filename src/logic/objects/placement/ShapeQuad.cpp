/*
 * Keeps an image fitted into four free corners, treated as a perspective view of a unit square.
 * The setters for box, angle and scale turn their change into ratios of the rotated image's
 * bounding box and pass them to scale_about. That function shifts the sides of a rectangle
 * directly; for other quads it looks the new corners up in the perspective grid, which extend
 * enlarges and relative_to_point searches. Scaling reads the stored image parameters and angle, so
 * a setter stores its new value after the corners have been scaled.
 */
#include "logic/objects/placement/ShapeQuad.h"

#include "lib/converters/quad_edges.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/intersect_lines.h"
#include "zorva/text/text_helpers.h"

#include <cmath>

namespace zorva::game::logic {

namespace {

using Point = ShapeQuad::Point;
using Vector = ShapeQuad::Vector;
using Line = ShapeQuad::Line;

// The subdivision stops once a cell's longest side is this short (squared).
constexpr float k_cell_side2 = 0.010000001f;
// Bounds the search in relative_to_point should a cell never become short enough.
constexpr int k_max_subdivisions = 1000;
// Compared with squared lengths, so it stands for a side of 0.5; k_min_edge_length below is a
// plain length.
constexpr float k_min_side2 = 0.25f;
constexpr float k_rectangle_tolerance = 0.1f;
constexpr float k_min_edge_length = 0.5f;

Vector between_(const Point& from, const Point& to) {
    return {to.x - from.x, to.y - from.y};
}

Point moved_(const Point& p, const Vector& v) {
    return {p.x + v.x, p.y + v.y};
}

float distance_(const Point& a, const Point& b) {
    return between_(a, b).length();
}

// The direction keeps the full length from a to b and is not normalized, which is enough for
// crossings and side tests.
Line through_(const Point& a, const Point& b) {
    return {a, between_(a, b)};
}

bool cross_(const Line& a, const Line& b, Point& crossing) {
    return math::intersect_lines(a.origin, a.direction, b.origin, b.direction, crossing);
}

int sign_(float value) {
    return (value > 0) - (value < 0);
}

// Which side of the line the point lies on: the sign of the cross product.
int side_(const Line& line, const Point& p) {
    // For a line from (0, 0) towards (1, 0), the point (0, 1) gives 1, the point (0, -1) gives -1
    // and a point on the line gives 0.
    Vector to_p = between_(line.origin, p);
    return sign_(line.direction.x * to_p.y - line.direction.y * to_p.x);
}

Point mean_(const Point& a, const Point& b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// A divisor of the rotated image's box: the box's width for (w, h), its height for (h, w).
float rotated_side_(float w, float h, float angle) {
    // An image of 100 by 50 gives a width of 100 at angle 0 and of 50 after a quarter turn. The
    // absolute values keep the result from going negative at any angle.
    return std::fabs(w * std::cos(angle)) + std::fabs(h * std::sin(angle));
}

const std::string& outside_unit_square_text_() {
    // Converted at the first call and shared by reference afterwards.
    static const std::string text =
        to_narrow_string(L"Не поддержано для relative_pos за пределами [0,1]x[0,1]");
    return text;
}

} // namespace

ShapeQuad::ShapeQuad() {
    // The member initializers have already run, so a new shape gets the corners of the default 128
    // by 128 image, from (-64, -64) to (64, 64).
    corners_from_image_();
}

void ShapeQuad::reset() {
    *this = ShapeQuad();
}

void ShapeQuad::corners_from_image_() {
    const ObjDrawingImageParams& p = m_image_params;
    // The image's centre is the origin: a width of 100 with center_x 0.25 puts the left side at
    // -25 and the right side at 75.
    m_corners[0] = {-p.center_x * p.width, -p.center_y * p.height};
    m_corners[1] = {(1 - p.center_x) * p.width, -p.center_y * p.height};
    m_corners[2] = {(1 - p.center_x) * p.width, (1 - p.center_y) * p.height};
    m_corners[3] = {-p.center_x * p.width, (1 - p.center_y) * p.height};
}

ShapeQuad::Line ShapeQuad::edge_line(int edge) const {
    // The table lists the head first, while the line starts at the tail; move_edge_corners unpacks
    // its entries in the same order.
    const auto& [head, tail] = lib::k_quad_edges[static_cast<std::size_t>(edge)];
    return through_(corner(tail), corner(head));
}

ShapeQuad::Line ShapeQuad::vanishing_line(int pair, const Point& point) const {
    const auto& [first, second] = lib::k_quad_edge_pairs[static_cast<std::size_t>(pair)];
    Line first_line = edge_line(first);
    Point vanishing;
    // Parallel edges have no vanishing point, so the line through the point simply runs parallel
    // to them. Otherwise the direction leads from the crossing to the point, and its sense depends
    // on the side where the edges converge. The callers here use the result as an endless line,
    // for which that sense does not matter.
    if (!cross_(first_line, edge_line(second), vanishing))
        return {point, first_line.direction};
    return {point, between_(vanishing, point)};
}

bool ShapeQuad::is_rectangle() const {
    auto close = [](float a, float b) { return std::fabs(a - b) < k_rectangle_tolerance; };
    const auto& c = m_corners;
    // Equal opposite sides make a parallelogram and equal diagonals make it a rectangle. Comparing
    // lengths alone accepts a rectangle turned to any direction. The tolerance is absolute, so a
    // quad whose sides and diagonals are all shorter than 0.1 passes whatever its form.
    return close(distance_(c[0], c[1]), distance_(c[2], c[3])) &&
           close(distance_(c[0], c[3]), distance_(c[1], c[2])) &&
           close(distance_(c[0], c[2]), distance_(c[1], c[3]));
}

ShapeQuad::Point ShapeQuad::relative_to_point(float u, float v) const {
    const auto& c = m_corners;
    // This branch has no range check: u = 1.5 gives a point half a width beyond the right side.
    // Corner 2 is not used, as it follows from the other three within the tolerance.
    if (is_rectangle()) {
        Vector across = between_(c[0], c[1]);
        Vector down = between_(c[0], c[3]);
        return {c[0].x + u * across.x + v * down.x, c[0].y + u * across.y + v * down.y};
    }
    // The slack lets through fractions that rounding has pushed just past 0 or 1, such as those
    // computed in scale_about.
    constexpr float lo = -0.00001f;
    constexpr float hi = 1.00001f;
    ZORVA_EXPECT_MSG(lo <= u && u <= hi && lo <= v && v <= hi, outside_unit_square_text_());

    using lib::QuadVertex;
    // Each vertex carries its place in the quad together with its (u, v), so both shrink in step
    // as the cell is divided.
    lib::QuadCell cell{QuadVertex{c[0], {0, 0}}, QuadVertex{c[1], {1, 0}}, QuadVertex{c[2], {1, 1}},
                       QuadVertex{c[3], {0, 1}}};
    auto centre_of = [](const lib::QuadCell& quad, QuadVertex& centre) {
        centre.relative = mean_(quad[0].relative, quad[2].relative);
        // Perspective keeps straight lines straight, so the diagonals cross at the image of the
        // cell's centre. The average of the corner positions would miss it.
        return cross_(through_(quad[0].position, quad[2].position),
                      through_(quad[1].position, quad[3].position), centre.position);
    };
    // Where a division line meets the side from a to b.
    auto middle_of = [](const Line& division, const QuadVertex& a, const QuadVertex& b,
                        QuadVertex& middle) {
        middle.relative = mean_(a.relative, b.relative);
        return cross_(division, through_(a.position, b.position), middle.position);
    };

    // A binary search in two directions. For (0.3, 0.8) the first centre is (0.5, 0.5), which
    // selects the lower left cell; the next centre is (0.25, 0.75), which selects that cell's
    // lower right quarter.
    for (int step = 0; step < k_max_subdivisions; ++step) {
        if (lib::quad_edge_length2(cell, lib::quad_longest_edge(cell)) <= k_cell_side2)
            break;
        QuadVertex centre;
        if (!centre_of(cell, centre))
            break;
        // The division lines take their vanishing points from the whole quad, because all cells of
        // the grid share them and a tiny cell's own edges would locate them poorly.
        Line horizontal = vanishing_line(0, centre.position);
        Line vertical = vanishing_line(1, centre.position);
        QuadVertex top, bottom, left, right;
        // Leaving here keeps the last complete cell, since it is replaced after all four middles
        // are known.
        if (!middle_of(vertical, cell[0], cell[1], top) ||
            !middle_of(vertical, cell[3], cell[2], bottom) ||
            !middle_of(horizontal, cell[0], cell[3], left) ||
            !middle_of(horizontal, cell[1], cell[2], right))
            break;
        // A point exactly on a division line goes to the right or lower cell.
        bool right_half = centre.relative.x <= u;
        bool upper_half = centre.relative.y > v;
        // Every new cell lists its vertices as top left, top right, bottom right, bottom left; the
        // next step's indices depend on that order.
        if (upper_half)
            cell = right_half ? lib::QuadCell{top, cell[1], right, centre}
                              : lib::QuadCell{cell[0], top, centre, left};
        else
            cell = right_half ? lib::QuadCell{centre, right, cell[2], bottom}
                              : lib::QuadCell{left, centre, bottom, cell[3]};
    }
    // The answer is the centre of the final cell, not an exact solution: (0, 0) ends slightly
    // inside corner 0. If the diagonals give no crossing, the middle of one of them takes its
    // place.
    QuadVertex centre;
    if (!centre_of(cell, centre))
        return mean_(cell[0].position, cell[2].position);
    return centre.position;
}

ShapeQuad::Point ShapeQuad::transform_point(const Point& p,
                                            const math::Dimensions2<float>& size) const {
    // The angle is the shape's own, but the size comes from the caller and may differ from the
    // stored image parameters.
    Point relative = rotated_relative_pos(size, m_angle, p);
    return relative_to_point(relative.x, relative.y);
}

ShapeQuad::Point ShapeQuad::rotated_relative_pos(const math::Dimensions2<float>& size, float angle,
                                                 const Point& p) {
    // Returning early keeps the fractions exact, free of rounding from the trigonometry below.
    if (angle == 0)
        return p;
    float e = (p.x - 0.5f) * size.width;
    float f = (p.y - 0.5f) * size.height;
    float r = std::sqrt(e * e + f * f);
    // With the arguments in this order, e is r * sin(theta) and f is r * cos(theta), so adding the
    // angle turns the point about the middle. For 100 by 50 and a quarter turn, the point (1, 0.5)
    // has e = 50 and f = 0, and lands at (0.5, 0) in a box 50 wide and 100 high.
    float theta = std::atan2(e, f);
    // A zero-sized box has every point at its middle; dividing would give NaN.
    float box_width = rotated_side_(size.width, size.height, angle);
    float box_height = rotated_side_(size.height, size.width, angle);
    float x = box_width == 0 ? 0 : r * std::sin(angle + theta) / box_width;
    float y = box_height == 0 ? 0 : r * std::cos(angle + theta) / box_height;
    return {x + 0.5f, y + 0.5f};
}

bool ShapeQuad::edges_long_enough(const Point& a, const Point& b, const Point& c, const Point& d) {
    auto long_enough = [](const Point& p, const Point& q) {
        Vector side = between_(p, q);
        return side.dot(side) >= k_min_side2;
    };
    // A comparison with NaN is false, so corners that came out as NaN are refused along with short
    // sides.
    return long_enough(a, b) && long_enough(b, c) && long_enough(c, d) && long_enough(d, a);
}

bool ShapeQuad::rotated_box_usable_() const {
    float w = m_image_params.width;
    float h = m_image_params.height;
    return rotated_side_(w, h, m_angle) != 0 && rotated_side_(h, w, m_angle) != 0;
}

ShapeQuad::Margins ShapeQuad::image_margins_() const {
    // Left and right add up to 1, as do top and bottom: the unit is the current box. At angle 0 a
    // center_x of 0.25 gives 0.25 and 0.75.
    Point c = rotated_relative_pos({m_image_params.width, m_image_params.height}, m_angle,
                                   {m_image_params.center_x, m_image_params.center_y});
    return {c.x, 1 - c.x, c.y, 1 - c.y};
}

ShapeQuad::Margins ShapeQuad::pivot_margins_(float sx, float sy, const Point& pivot) {
    // The unit is still the old box, which makes these comparable with image_margins_: sx = 2 and
    // pivot.x = 0.25 give 0.5 and 1.5, together sx.
    return {pivot.x * sx, sx * (1 - pivot.x), pivot.y * sy, sy * (1 - pivot.y)};
}

bool ShapeQuad::scale_about(float sx, float sy, const Point& pivot) {
    // The stored image centre stays where it is in the quad; the pivot says at which fraction of
    // the new box it shall lie. The sides then move by the difference between the two sets of
    // margins.
    Margins old_margins = image_margins_();
    Margins new_margins = pivot_margins_(sx, sy, pivot);
    if (is_rectangle())
        return scale_rectangle(old_margins, new_margins);

    // The growing happens on a copy, so a failure at any later point leaves this quad as it was.
    ShapeQuad grid = *this;
    float step = 1;
    // Each extension makes the grid three times as wide and high, adding one full present width on
    // every side: 1 unit first, then 3, then 9. The loop ends when the new box fits inside the
    // grid.
    while (new_margins.left > old_margins.left || new_margins.right > old_margins.right ||
           new_margins.top > old_margins.top || new_margins.bottom > old_margins.bottom) {
        if (!grid.extend())
            return false;
        old_margins.left += step;
        old_margins.right += step;
        old_margins.top += step;
        old_margins.bottom += step;
        step *= 3;
    }
    float width_units = old_margins.left + old_margins.right;
    float height_units = old_margins.top + old_margins.bottom;
    // Doubling about the middle changes each margin from 0.5 to 1. One extension raises the old
    // ones to 1.5, so width_units is 3, left is (1.5 - 1) / 3 = 1/6 and right is 5/6.
    float left = (old_margins.left - new_margins.left) / width_units;
    float top = (old_margins.top - new_margins.top) / height_units;
    float right = 1 - (old_margins.right - new_margins.right) / width_units;
    float bottom = 1 - (old_margins.bottom - new_margins.bottom) / height_units;
    std::array<Point, 4> corners{
        grid.relative_to_point(left, top), grid.relative_to_point(right, top),
        grid.relative_to_point(right, bottom), grid.relative_to_point(left, bottom)};
    if (!edges_long_enough(corners[0], corners[1], corners[2], corners[3]))
        return false;
    m_corners = corners;
    return true;
}

bool ShapeQuad::scale_rectangle(const Margins& old_margins, const Margins& new_margins) {
    // The method can be called directly, and adding side vectors is right for a rectangle alone.
    ZORVA_EXPECT_MSG(is_rectangle(), "is_rectangle()");
    Vector across = between_(m_corners[0], m_corners[1]);
    Vector down = between_(m_corners[1], m_corners[2]);
    float d_left = new_margins.left - old_margins.left;
    float d_right = new_margins.right - old_margins.right;
    float d_top = new_margins.top - old_margins.top;
    float d_bottom = new_margins.bottom - old_margins.bottom;
    // Margins are fractions of the sides, so they multiply the side vectors. A larger left margin
    // moves the left corners against the across vector: with a width of 100, d_left = 0.5 moves
    // them outwards by 50.
    std::array<Point, 4> corners{
        moved_(m_corners[0], across * -d_left + down * -d_top),
        moved_(m_corners[1], across * d_right + down * -d_top),
        moved_(m_corners[2], across * d_right + down * d_bottom),
        moved_(m_corners[3], across * -d_left + down * d_bottom),
    };
    if (!edges_long_enough(corners[0], corners[1], corners[2], corners[3]))
        return false;
    m_corners = corners;
    return true;
}

bool ShapeQuad::extend() {
    const auto& c = m_corners;
    Point centre;
    if (!cross_(through_(c[0], c[2]), through_(c[1], c[3]), centre))
        return false;
    // The two lines through the centre meet the sides at their perspective middles, from which the
    // neighbouring cells are constructed.
    Line horizontal = vanishing_line(0, centre);
    Line vertical = vanishing_line(1, centre);
    Line top = edge_line(0);
    Line right = edge_line(1);
    Line bottom = edge_line(2);
    Line left = edge_line(3);

    Point top_middle, bottom_middle, right_middle, left_middle;
    if (!cross_(vertical, top, top_middle) || !cross_(vertical, bottom, bottom_middle) ||
        !cross_(horizontal, right, right_middle) || !cross_(horizontal, left, left_middle))
        return false;

    // The eight points of the neighbouring cells on the extended sides, named by their
    // relative coordinates.
    Point p0m1, p02, p1m1, p12, p20, pm10, p21, pm11;
    // The construction is easiest to follow in relative coordinates: the line from (1, 1) through
    // the top middle (0.5, 0) meets the left side's line at (0, -1), one cell above the quad. The
    // other seven points mirror this.
    if (!cross_(left, through_(c[2], top_middle), p0m1) ||
        !cross_(left, through_(c[1], bottom_middle), p02) ||
        !cross_(right, through_(c[3], top_middle), p1m1) ||
        !cross_(right, through_(c[0], bottom_middle), p12) ||
        !cross_(top, through_(c[3], right_middle), p20) ||
        !cross_(top, through_(c[2], left_middle), pm10) ||
        !cross_(bottom, through_(c[0], right_middle), p21) ||
        !cross_(bottom, through_(c[1], left_middle), pm11))
        return false;

    // A grid that folds puts a neighbour's point across a side from the corner it belongs with.
    if (side_(bottom, p1m1) != side_(bottom, c[1]) || side_(left, p20) != side_(left, c[1]) ||
        side_(left, p21) != side_(left, c[2]) || side_(top, p02) != side_(top, c[2]) ||
        side_(top, p12) != side_(top, c[3]) || side_(right, pm10) != side_(right, c[3]) ||
        side_(right, pm11) != side_(right, c[0]) || side_(bottom, p0m1) != side_(bottom, c[0]))
        return false;

    // These are the grid lines at relative x = -1, y = -1, x = 2 and y = 2. Their crossings
    // enclose three by three cells, on which the tripled step in scale_about relies.
    Line x_m1 = through_(pm10, pm11);
    Line y_m1 = through_(p0m1, p1m1);
    Line x_2 = through_(p20, p21);
    Line y_2 = through_(p02, p12);
    std::array<Point, 4> corners;
    if (!cross_(x_m1, y_m1, corners[0]) || !cross_(y_m1, x_2, corners[1]) ||
        !cross_(x_2, y_2, corners[2]) || !cross_(y_2, x_m1, corners[3]))
        return false;
    // Assigned as a whole after the last crossing, so no failed attempt leaves a mix of old and
    // new corners.
    m_corners = corners;
    return true;
}

void ShapeQuad::set_box(const math::Dimensions2<float>& size, const Point& center) {
    // Set before the comparison, so a real image that happens to equal the defaults still counts
    // as known.
    m_image_params_inited = true;
    ObjDrawingImageParams params{size.width, size.height, center.x, center.y};
    if (params == m_image_params)
        return;
    // This refers to the live member, and scale_about reads it too for the old margins; the
    // assignment at the end must therefore stay last.
    const ObjDrawingImageParams& old = m_image_params;
    float s = std::sin(m_angle);
    float c = std::cos(m_angle);
    float old_box_width = std::fabs(s * old.height) + std::fabs(c * old.width);
    float old_box_height = std::fabs(s * old.width) + std::fabs(c * old.height);
    // An image without area leaves no ratio to scale by: the corners stay.
    if (old_box_width != 0 && old_box_height != 0) {
        // At angle 0, going from 100 by 50 to 200 by 50 gives sx = 2 and sy = 1.
        float sx = (std::fabs(s * size.height) + std::fabs(c * size.width)) / old_box_width;
        float sy = (std::fabs(s * size.width) + std::fabs(c * size.height)) / old_box_height;
        // If the quad cannot take the new size, it keeps its own and tries to follow just the new
        // centre. On a rectangle, a centre going from 0.5 to 0.25 slides the quad right by a
        // quarter of its width. If that fails as well, the corners stay.
        if (!scale_about(sx, sy, rotated_relative_pos(size, m_angle, center)))
            scale_about(1, 1, rotated_relative_pos({old.width, old.height}, m_angle, center));
    }
    m_image_params = params;
}

void ShapeQuad::set_rect(const ObjDrawingImageParams& params) {
    set_box({params.width, params.height}, {params.center_x, params.center_y});
}

bool ShapeQuad::set_angle(float angle) {
    if (angle == m_angle)
        return true;
    // Without a usable box there is no ratio to divide by, so the angle is stored and the corners
    // stay.
    if (!rotated_box_usable_()) {
        m_angle = angle;
        return true;
    }
    float w = m_image_params.width;
    float h = m_image_params.height;
    // Turning 100 by 50 from 0 to a quarter turn gives sx = 50 / 100 = 0.5 and sy = 100 / 50 = 2.
    float sx = rotated_side_(w, h, angle) / rotated_side_(w, h, m_angle);
    float sy = rotated_side_(h, w, angle) / rotated_side_(h, w, m_angle);
    Point pivot =
        rotated_relative_pos({w, h}, m_angle, {m_image_params.center_x, m_image_params.center_y});
    if (!scale_about(sx, sy, pivot))
        return false;
    // Stored after the scaling, because scale_about measures its old margins at the previous
    // angle.
    m_angle = angle;
    return true;
}

bool ShapeQuad::set_scale(float scale) {
    if (scale == m_scale)
        return true;
    // Written before the attempt, so a scale that is then refused appears in the log too.
    log_info.message("set_scale(") << scale << ")" << std::endl;
    if (m_scale == 0 || !rotated_box_usable_()) {
        m_scale = scale;
        return true;
    }
    // The corners already contain the current scale, so the change is relative: going from 2 to 3
    // scales them by 1.5. A current scale of 0 has no such ratio and was handled above.
    float k = scale / m_scale;
    Point pivot = rotated_relative_pos({m_image_params.width, m_image_params.height}, m_angle,
                                       {m_image_params.center_x, m_image_params.center_y});
    if (!scale_about(k, k, pivot))
        return false;
    m_scale = scale;
    return true;
}

void ShapeQuad::reset_to_image() {
    ZORVA_EXPECT(m_image_params_inited);
    if (!m_image_params_inited)
        return;
    // Assigned directly, since set_scale would first rescale corners that are about to be
    // replaced. The angle is left alone.
    m_scale = 1;
    corners_from_image_();
}

void ShapeQuad::move_edge_corners(int edge, float a, float b) {
    const auto& [head_index, tail_index] = lib::k_quad_edges[static_cast<std::size_t>(edge)];
    Point& head = m_corners[static_cast<std::size_t>(head_index)];
    Point& tail = m_corners[static_cast<std::size_t>(tail_index)];
    Vector along = between_(tail, head);
    float length = along.length();
    Vector dir = along.normalized();

    // Both shifts count along the direction from tail to head, so the edge grows by a - b. With
    // length 10, a = -6 and b = 6, k is -9.5 / -12, the shifts become -4.75 and 4.75, and 0.5
    // remains. The first test avoids dividing by almost zero when the edge merely slides.
    if (std::fabs(a - b) > 0.000001f && a - b + length < k_min_edge_length) {
        float k = (k_min_edge_length - length) / (a - b);
        a *= k;
        b *= k;
    }

    Point crossing;
    if (cross_(edge_line(edge), edge_line((edge + 2) % 4), crossing)) {
        // Signed distances along the edge to the opposite edge's line; parallel edges set no
        // limit. With k_head = 5, k_tail = 15 and a slide of 20, the head stops after 4 and the
        // tail after 13, which leaves the edge 1 long.
        float k_head = between_(head, crossing).dot(dir);
        float k_tail = between_(tail, crossing).dot(dir);
        bool head_near = std::fabs(k_tail) > std::fabs(k_head);
        // References to a and b, so limiting a shift here changes what is applied below.
        float& near_shift = head_near ? a : b;
        float& far_shift = head_near ? b : a;
        float k_near = head_near ? k_head : k_tail;
        float k_far = head_near ? k_tail : k_head;
        // Neither corner may reach the opposite edge's line: the near one stops 1 short of it,
        // the far one 1 short of where the near one may go.
        if (sign_(near_shift) == sign_(k_near) && std::fabs(k_near) - 1 < std::fabs(near_shift))
            near_shift = static_cast<float>(sign_(k_near)) * (std::fabs(k_near) - 1);
        if (std::fabs(k_far) < 1)
            far_shift = static_cast<float>(sign_(k_far)) * (std::fabs(k_far) - 2);
        else
            k_far = static_cast<float>(sign_(k_far)) * (std::fabs(k_far) - 1);
        if (sign_(far_shift) == sign_(k_far) && std::fabs(k_far) - 1 < std::fabs(far_shift))
            far_shift = static_cast<float>(sign_(k_far)) * (std::fabs(k_far) - 1);
    }

    head = moved_(head, dir * a);
    tail = moved_(tail, dir * b);
}

// One row of values: the undo snapshots write and read every shape of a level's places at each
// editing step.
void ShapeQuad::write(io::OStream& stream) const {
    // The order of this row is the stored format: the version 7 branch of read must list the same
    // values in the same order.
    const auto& [c0, c1, c2, c3] = m_corners;
    const auto& [e0, e1, e2] = m_extra_params;
    stream.write_values(k_version, m_brightness, m_contrast, m_saturation, m_hue, m_image_alpha_k,
                        m_angle, m_scale, m_colorize, m_colorize_color[0], m_colorize_color[1],
                        m_colorize_color[2], c0.x, c0.y, c1.x, c1.y, c2.x, c2.y, c3.x, c3.y,
                        m_image_params.width, m_image_params.height, m_image_params.center_x,
                        m_image_params.center_y, m_reflected_hor, m_reflected_ver, e0, e1, e2,
                        m_image_params_inited);
}

void ShapeQuad::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version;
    if (version >= 7) {
        auto& [c0, c1, c2, c3] = m_corners;
        auto& [e0, e1, e2] = m_extra_params;
        stream.read_values(m_brightness, m_contrast, m_saturation, m_hue, m_image_alpha_k, m_angle,
                           m_scale, m_colorize, m_colorize_color[0], m_colorize_color[1],
                           m_colorize_color[2], c0.x, c0.y, c1.x, c1.y, c2.x, c2.y, c3.x, c3.y,
                           m_image_params.width, m_image_params.height, m_image_params.center_x,
                           m_image_params.center_y, m_reflected_hor, m_reflected_ver, e0, e1, e2,
                           m_image_params_inited);
        return;
    }
    // Older records hold the same leading fields in the same order, but what follows the corners
    // depends on the version.
    stream >> m_brightness >> m_contrast >> m_saturation >> m_hue >> m_image_alpha_k >> m_angle >>
        m_scale >> m_colorize;
    for (std::int32_t& channel : m_colorize_color)
        stream >> channel;
    for (Point& p : m_corners)
        stream >> p.x >> p.y;
    // Each group must be skipped for versions that lack it, or the reader would take the following
    // data for it.
    if (version >= 4)
        stream >> m_image_params.width >> m_image_params.height >> m_image_params.center_x >>
            m_image_params.center_y;
    else
        m_image_params = ObjDrawingImageParams();
    if (version >= 5)
        stream >> m_reflected_hor >> m_reflected_ver;
    else
        m_reflected_hor = m_reflected_ver = false;
    if (version > 5)
        for (float& value : m_extra_params)
            stream >> value;
    // Older records have no such flag. Treating their parameters as known lets reset_to_image work
    // on them.
    m_image_params_inited = true;
}

} // namespace zorva::game::logic

// How one presentation image of an object is drawn at its place: colour adjustments that the
// image transform applies, reflections, rotation and scale, the size and centre of the image and
// four free corners that make the drawn image a perspective quadrilateral. Positions keep three
// of these; the level editor drags their corners and edges; the screen-data cache compares them
// whole to know when an image must be prepared again. A plain value, saved inside a position.
#pragma once

#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"
#include "zorva/math/Vector2.h"

#include <array>
#include <cstdint>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace zorva::game::logic {

// The unrotated image of an object: its size and its centre (the object's anchor) as fractions
// of it; the defaults stand for an image nothing is known of.
struct ObjDrawingImageParams {
    float width = 128;
    float height = 128;
    float center_x = 0.5f;
    float center_y = 0.5f;

    bool operator==(const ObjDrawingImageParams&) const = default;
};

class ShapeQuad {
public:
    using Point = math::Point2<float>;
    using Vector = math::Vector2<float>;

    // A line by a point on it and its direction.
    struct Line {
        Point origin;
        Vector direction;
    };

    // Distances from a pivot to the four sides of a rectangle, in units of the quad's width and
    // height.
    struct Margins {
        float left = 0;
        float right = 0;
        float top = 0;
        float bottom = 0;
    };

    static constexpr std::uint8_t k_version = 7;

    ShapeQuad();

    // Every field back to its new value.
    void reset();

    Point& corner(int i) { return m_corners[static_cast<std::size_t>(i)]; }
    const Point& corner(int i) const { return m_corners[static_cast<std::size_t>(i)]; }

    // Edge i (0 top, 1 right, 2 bottom, 3 left): from its tail corner towards its head.
    Line edge_line(int edge) const;
    // Through the point towards the crossing of the pair's edge lines (pair 0 top and bottom,
    // pair 1 right and left); along the pair's first edge when they do not cross.
    Line vanishing_line(int pair, const Point& point) const;
    // Opposite sides and the diagonals each differ in length by less than 0.1.
    bool is_rectangle() const;

    // The point of the quad at relative (u, v): bilinear on a rectangle, else found by
    // subdividing the perspective grid. Outside the unit square it is reported and ends on the
    // border.
    Point relative_to_point(float u, float v) const;
    // A point given as fractions of the unrotated image of that size, placed in the quad.
    Point transform_point(const Point& p, const math::Dimensions2<float>& size) const;

    // Sets the image parameters and scales the quad to the new image's rotated box; the new
    // values are stored whatever the scaling gives.
    void set_box(const math::Dimensions2<float>& size, const Point& center);
    void set_rect(const ObjDrawingImageParams& params);
    // The quad follows the box of the image rotated by angle; false (nothing changed) when it
    // cannot.
    bool set_angle(float angle);
    // Logs "set_scale(" s ")" when it changes; false (nothing changed) when the quad cannot
    // follow.
    bool set_scale(float scale);
    // Corners from the image parameters, scale 1; reported and ignored before the parameters
    // were set from an image.
    void reset_to_image();

    // Scales the quad about the pivot (fractions of the rotated image's box); false, nothing
    // changed, when a side would become shorter than 0.5 or the grid cannot be extended.
    bool scale_about(float sx, float sy, const Point& pivot);
    // The rectangle case of scale_about: moves the sides by the change of the margins.
    bool scale_rectangle(const Margins& old_margins, const Margins& new_margins);
    // Replaces the quad by the one covering it and its eight neighbours in its perspective
    // grid; false, nothing changed, when that grid folds.
    bool extend();

    // Moves the head of an edge by a and its tail by b along the edge; the edge keeps at least
    // 0.5 of length and neither corner crosses the opposite edge's line.
    void move_edge_corners(int edge, float a, float b);
    // The edge grows by 2d, both ends moving away from its middle.
    void stretch_edge(int edge, float d) { move_edge_corners(edge, d, -d); }
    // The edge moves by d along its own line.
    void slide_edge(int edge, float d) { move_edge_corners(edge, d, d); }

    // Where a point of the unrotated image (fractions of size) lies in the box around the image
    // rotated by angle about its middle, as fractions of that box.
    static Point rotated_relative_pos(const math::Dimensions2<float>& size, float angle,
                                      const Point& p);
    // Every side of A B C D has a squared length of at least 0.25.
    static bool edges_long_enough(const Point& a, const Point& b, const Point& c, const Point& d);

    // Version 7; every version from 3 on is read, older fields taking their defaults.
    void write(io::OStream& stream) const;
    void read(io::IStream& stream);

    // Every field, floats exactly.
    bool operator==(const ShapeQuad&) const = default;

    float m_brightness = 0;                // added to each channel, a fraction of 255
    float m_contrast = 0;                  // channels move away from the image's mean grey
    float m_saturation = 0;                // channels move away from the pixel's grey by 1 + this
    float m_hue = 0;                       // hue rotation, period 2
    float m_image_alpha_k = 0;             // the drawn alpha is the image's times 1 + this
    std::array<float, 3> m_extra_params{}; // stored and compared only
    bool m_colorize = false;               // two-tone of m_colorize_color over the grey level
    std::array<std::int32_t, 3> m_colorize_color{}; // red, green, blue
    bool m_reflected_hor = false;                   // mirrored left to right
    bool m_reflected_ver = false;                   // mirrored top to bottom
    float m_angle = 0; // rotation of the image inside the quad, radians
    float m_scale = 1;
    std::array<Point, 4> m_corners; // top left, top right, bottom right, bottom left
    ObjDrawingImageParams m_image_params;
    bool m_image_params_inited = false; // the image parameters came from a real image

private:
    // The corners that the image parameters give, centre at (0, 0).
    void corners_from_image_();
    // Old margins of the image centre in the current rotated box.
    Margins image_margins_() const;
    // Margins of a pivot in a box scaled by sx, sy.
    static Margins pivot_margins_(float sx, float sy, const Point& pivot);
    // The rotated image's box has no zero side, so ratios against it exist.
    bool rotated_box_usable_() const;
};

} // namespace zorva::game::logic

/*
 * Turns the mouse's movement during a drag into edits of a place's position in use. drag_to works
 * out two things from each mouse point, an absolute target and the step since the last call, and
 * hands both to the virtual move. The place handle uses the target and the shape handle the step.
 * Both write straight into the position that position_ looks up anew each time, so nothing has to
 * be committed when the drag ends.
 */
#include "gui/editor/MoveablePoint.h"

#include "gui/app/position_transforms.h"
#include "lib/converters/quad_edges.h"
#include "logic/objects/placement/Place.h"
#include "logic/objects/placement/Position.h"
#include "logic/objects/placement/ShapeQuad.h"
#include "zorva/math/Vector2.h"
#include "zorva/math/small_helpers.h"

#include <cmath>

namespace zorva::game::gui {

namespace {

using Point = MoveablePoint::Point;
using Vector = math::Vector2<float>;

// A step needs this much along one of a corner's edges (its square) before the corner moves.
constexpr float k_partner_step2 = 0.97f;

Vector as_vector_(const Point& p) {
    return {p.x, p.y};
}

int next_corner_(int corner) {
    return (corner + 1) % 4;
}

// Adding 3 instead of subtracting 1 keeps the remainder from going negative: corner 0 gives 3.
int previous_corner_(int corner) {
    return (corner + 3) % 4;
}

// The unit vector from one corner toward another.
Vector unit_toward_(const logic::ShapeQuad& shape, int from, int to) {
    const Point start = shape.corner(from);
    return math::unit_direction(as_vector_(start), as_vector_(shape.corner(to) - start));
}

// The handle in the shape's own coordinates: a corner, or the middle of an edge.
Point handle_in_shape_(const logic::ShapeQuad& shape, unsigned handle) {
    if (handle < 4)
        return shape.corner(static_cast<int>(handle));
    if (handle > 7)
        return {};
    // Handle 7 gives corner 3, whose next corner wraps round to 0.
    const int first = static_cast<int>(handle - 4);
    const Point a = shape.corner(first);
    const Point b = shape.corner(next_corner_(first));
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

Point place_handle_(const logic::Game& game, const logic::Place& place) {
    return position_to_screen(game, place.position_in_use(game));
}

// The image centre's offset is not taken off here. It would change only the grab offset and
// through it the target, which the shape handle's move ignores.
Point corner_handle_(const logic::Game& game, const logic::Place& place, unsigned handle) {
    const logic::Position& position = place.position_in_use(game);
    return position_to_screen(game, position) + handle_in_shape_(position.m_drawing_params, handle);
}

} // namespace

// Keeping the distance between the mouse and the handle stops the handle from jumping under the
// pointer. A handle at (100, 100) grabbed at (103, 98) keeps (3, -2), so the mouse at (113, 98)
// gives the target (110, 100).
MoveablePoint::MoveablePoint(const logic::Game& game, logic::Place& place, const Point& handle,
                             const Point& grab)
    : m_grab_offset(grab - handle), m_last_point(grab), m_game(&game), m_place(&place) {}

void MoveablePoint::drag_to(const Point& mouse) {
    move(mouse - m_grab_offset, mouse - m_last_point);
    // After move, which needs the previous point for its step.
    m_last_point = mouse;
}

// Asked anew for each step, so the drag follows the game if another position comes into use. The
// empty test comes first because position_in_use has to return a reference to something.
logic::Position* MoveablePoint::position_() const {
    if (m_place->m_obj_creation_data.positions.empty())
        return nullptr;
    // The place is the editor's own; the game only tells which of its positions is in use.
    return const_cast<logic::Position*>(&m_place->position_in_use(*m_game));
}

MoveablePoint_Place::MoveablePoint_Place(const logic::Game& game, logic::Place& place,
                                         const Point& grab)
    : MoveablePoint(game, place, place_handle_(game, place), grab) {}

// Set from the absolute target and not by adding steps, so rounding can't pull the place away from
// the mouse.
void MoveablePoint_Place::move(const Point& target, const Point&) {
    if (logic::Position* position = position_())
        position->m_point = screen_to_position(*m_game, *position, target);
}

MoveablePoint_TextureCorner::MoveablePoint_TextureCorner(const logic::Game& game,
                                                         logic::Place& place, unsigned handle,
                                                         const Point& grab)
    : MoveablePoint(game, place, corner_handle_(game, place, handle), grab), m_corner(handle) {}

void MoveablePoint_TextureCorner::move(const Point&, const Point& step) {
    logic::Position* position = position_();
    if (!position || m_corner > 7)
        return;
    logic::ShapeQuad& shape = position->m_drawing_params;
    const Vector moved = as_vector_(step);
    // Only the step's share along the edge counts, and both corners get the same amount. With an
    // edge direction of (1, 0), a step of (3, 4) moves them by 3.
    if (m_corner >= 4) {
        const int first = static_cast<int>(m_corner - 4);
        const int edge = lib::quad_edge_between(first, next_corner_(first));
        const logic::ShapeQuad::Line line = shape.edge_line(edge);
        const float along =
            math::dot(moved, math::unit_direction(as_vector_(line.origin), line.direction));
        shape.move_edge_corners(edge, along, along);
        return;
    }
    const int corner = static_cast<int>(m_corner);
    // Chosen once for each drag. Choosing again at each step could make the corner switch edges
    // halfway.
    if (m_partner < 0) {
        const int previous = previous_corner_(corner);
        const int next = next_corner_(corner);
        // The sign is dropped, because pulling the corner back along an edge chooses that edge as
        // well as pushing it outward.
        const float p = std::fabs(math::dot(moved, unit_toward_(shape, previous, corner)));
        const float q = std::fabs(math::dot(moved, unit_toward_(shape, next, corner)));
        // Tested on a single step, not on the sum since the grab: 0.5 along an edge gives 0.25 and
        // the corner waits, 1 gives 1 and it goes on.
        if (math::sqr(p) < k_partner_step2 && math::sqr(q) < k_partner_step2)
            return;
        // The edge that takes the larger share wins, and a tie goes to the next corner.
        m_partner = q >= p ? next : previous;
    }
    // Positive away from the partner. The direction is taken from the corners as they are now,
    // after the earlier steps.
    const float along = math::dot(moved, unit_toward_(shape, m_partner, corner));
    shape.move_edge_corners(lib::quad_edge_between(corner, m_partner), along, -along);
}

} // namespace zorva::game::gui

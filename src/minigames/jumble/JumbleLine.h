// A row or column of the match-three board that is off the board: the line the player drags,
// a line returning to its place or snapping to a new one, a column falling after a consumption,
// or a column leaving at the end. It holds its elements in order along its axis and slides to
// a target cell with a LineMotion, handing the elements back to the board on arrival when it
// was asked to.
#pragma once

#include "minigames/jumble/LineMotion.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <vector>

namespace Lumo {
class Graphics;
}

namespace zorva::jumble {

class Jumble;
class JumbleElement;

// The unit step along a line of the orientation: (0, 1) for 1 (a column), else (1, 0).
math::Point2<int> axis_of(int orientation);
// The unit step across it: the axis of the other orientation.
math::Point2<int> cross_axis_of(int orientation);

class JumbleLine {
public:
    enum Orientation { horizontal = 0, vertical = 1 };

    // No elements, not moving, the motion at rest; the creator sets the orientation, the index
    // and the offset.
    JumbleLine(Jumble& owner, bool user);

    // Starts the motion of element 0 towards the along-axis cell; attach hands the elements to
    // the board on arrival.
    void move_to(int target, bool attach);
    // True once, on the step that reaches the target of a line to attach; a line without attach
    // rests on its target.
    bool update(float dt);
    // The cell where element 0 comes to rest, and its along-axis screen coordinate.
    math::Point2<int> target_cell() const;
    float target_position() const;
    // The top-left corner of the element at that position in the line.
    math::Point2<float> element_position(int index) const;
    // The elements in order.
    void draw(Lumo::Graphics& graphics);

    math::Point2<int> axis() const { return axis_of(m_orientation); }
    math::Point2<int> cross_axis() const { return cross_axis_of(m_orientation); }

    Jumble& owner() const { return m_owner; }
    int orientation() const { return m_orientation; }
    void set_orientation(int orientation) { m_orientation = orientation; }
    bool user() const { return m_user; }
    float offset() const { return m_offset; }
    void set_offset(float offset) { m_offset = offset; }
    int index() const { return m_index; }
    void set_index(int index) { m_index = index; }
    std::vector<std::shared_ptr<JumbleElement>>& elements() { return m_elements; }
    const std::vector<std::shared_ptr<JumbleElement>>& elements() const { return m_elements; }
    bool moving() const { return m_moving; }
    int target() const { return m_target; }
    bool attach() const { return m_attach; }
    const LineMotion& motion() const { return m_motion; }

private:
    // The along-axis coordinate of a point.
    float along_(const math::Point2<int>& point) const;

    Jumble& m_owner; // the settings and the board's geometry
    int m_orientation = horizontal;
    bool m_user;        // the player's line; only it is drawn wrapped round the board
    float m_offset = 0; // screen coordinate along the axis of element 0's leading edge
    int m_index = 0;    // the row (horizontal) or column (vertical) the line belongs to
    std::vector<std::shared_ptr<JumbleElement>> m_elements; // element 0 first along the axis
    bool m_moving = false;                                  // a motion towards the target runs
    int m_target = 0;      // the along-axis cell where element 0 comes to rest
    bool m_attach = false; // the elements go back to the board on arrival
    LineMotion m_motion;
};

} // namespace zorva::jumble

// The handle the level editor makes when the designer presses on something draggable, fed the
// mouse point once per frame until the button goes up: MoveablePoint_Place moves the point of a
// place's position in use, MoveablePoint_TextureCorner a corner or an edge of that position's
// first shape. The editor control holds at most one, through a shared pointer.
#pragma once

#include "zorva/math/Point2.h"

namespace zorva::game::logic {
class Game;
class Place;
class Position;
} // namespace zorva::game::logic

namespace zorva::game::gui {

class MoveablePoint {
public:
    using Point = math::Point2<float>;

    virtual ~MoveablePoint() = default;
    MoveablePoint(const MoveablePoint&) = delete;
    MoveablePoint& operator=(const MoveablePoint&) = delete;

    // One frame's mouse point: moves toward it, keeping the offset from the grab.
    void drag_to(const Point& mouse);

protected:
    // The place must stay in the editor's document while the point exists; neither is owned.
    MoveablePoint(const logic::Game& game, logic::Place& place, const Point& handle,
                  const Point& grab);

    // The target is the mouse less the grab offset; the step the mouse's move since the last
    // frame.
    virtual void move(const Point& target, const Point& step) = 0;
    // The place's position in use, which the point edits; null when the place has none.
    logic::Position* position_() const;

    Point m_grab_offset;       // mouse minus handle at the grab, in screen pixels
    Point m_last_point;        // the mouse at the previous step; at first the grab point
    const logic::Game* m_game; // the level's game
    logic::Place* m_place;     // in the editor's places document
};

class MoveablePoint_Place : public MoveablePoint {
public:
    MoveablePoint_Place(const logic::Game& game, logic::Place& place, const Point& grab);

protected:
    // The position's point becomes the target's place in its window and plane.
    void move(const Point& target, const Point& step) override;
};

class MoveablePoint_TextureCorner : public MoveablePoint {
public:
    // Handles 0 to 3 are the shape's corners, 4 to 7 the middles of the edges from corner
    // handle - 4 to the next one.
    MoveablePoint_TextureCorner(const logic::Game& game, logic::Place& place, unsigned handle,
                                const Point& grab);

    int partner() const { return m_partner; }

protected:
    // Only the step counts: an edge handle slides its edge along itself by the step's share
    // along it; a corner waits for a step of about one pixel along one of its two edges, then
    // slides along that edge for the rest of the drag.
    void move(const Point& target, const Point& step) override;

private:
    unsigned m_corner;  // the handle, 0 to 7
    int m_partner = -1; // the corner fixing a corner handle's edge; -1 until chosen
};

} // namespace zorva::game::gui

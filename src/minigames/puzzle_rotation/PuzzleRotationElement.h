// One tile of the rotating tiles: lying at its orientation (0 solved, 1 to 3 quarter turns), or
// lifted, turned a quarter and settled again after a click. Under 3-D acceleration the lifted
// picture grows from the lying picture's area to its own while it rises and shrinks back while
// it falls; without it the lifted picture replaces the lying one at once.
#pragma once

#include "lib/motion/Motion1D.h"
#include "lumo/spots/AnimationSpot.h"
#include "zorva/math/Point2.h"

#include <memory>

namespace Lumo {
class Graphics;
class Image;
} // namespace Lumo

namespace zorva::puzzle_rotation {

class PuzzleRotation;

class PuzzleRotationElement {
public:
    enum TurnState { turn_idle = 0, turn_rising = 1, turn_turning = 2, turn_falling = 3 };

    // Loads the cell's pictures ("<column>_<row>_down" and the others below "Elements").
    PuzzleRotationElement(PuzzleRotation& game, const math::Point2<int>& cell, int quarter_turns,
                          bool rotatable);
    ~PuzzleRotationElement();

    // A quarter one way (0) or the other (1); nothing for a tile not rotatable or not idle.
    // Whether the turn started.
    bool turn(int direction);
    // Each turns the tile, then tells the host of the move whether it turned or not.
    void on_left_click();
    void on_right_click();
    void update(float dt);
    void draw(Lumo::Graphics& graphics);

    const math::Point2<int>& cell() const { return m_cell; }
    bool rotatable() const { return m_rotatable; }
    int quarter_turns() const { return m_quarter_turns; }
    void set_quarter_turns(int quarter_turns);
    int turn_state() const { return m_turn_state; }
    float scale() const { return m_scale; }
    // The lifted picture's scale at which it covers the lying one's area; 1 without both.
    float base_scale() const;
    math::Point2<float> centre() const;

private:
    bool under_mouse_() const;
    void draw_centred_(Lumo::Graphics& graphics, Lumo::Image* image, double angle) const;

    PuzzleRotation& m_game;
    math::Point2<int> m_cell; // column, row
    bool m_rotatable = true;
    std::shared_ptr<Lumo::Image> m_image_down;
    std::shared_ptr<Lumo::Image> m_image_down_active;
    std::shared_ptr<Lumo::Image> m_image_up;
    lumo::AnimationSpot m_spot; // the lifted picture while it rises and falls
    int m_quarter_turns = 0;
    int m_turn_state = turn_idle;
    float m_scale = 0;
    int m_direction = 0;          // 0 a left click's turn, 1 a right click's
    game::lib::Motion1D m_motion; // the angle during the turn
};

// -q · π / 2.
float quarter_turns_angle(int quarter_turns);

} // namespace zorva::puzzle_rotation

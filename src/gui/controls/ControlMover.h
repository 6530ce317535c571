// Slides a button between two places with an accelerated motion: while it moves the real button
// is hidden (it cannot be clicked) and only its current state's image is drawn at the moving
// place; at the end the button is shown again at its new place. The galleries move their
// buttons with it, the trophy shop its slots' scroll buttons. Main thread only.
#pragma once

#include "lib/motion/Motion1D.h"
#include "lib/motion/MotionParams.h"
#include "zorva/math/Point2.h"

#include <vector>

namespace Lumo {
class Graphics;
}
namespace zorva::lumo {
class ImageTextPushButton;
}

namespace zorva::game::gui {

class ControlMover {
public:
    ControlMover() = default;

    // At rest at the button's current place; the target is the second place. With unit_path
    // the motion runs from 0 to 1 along the path and the parameters are in path lengths, else
    // over the distance in pixels.
    void setup(lumo::ImageTextPushButton& control, const math::Point2<int>& target,
               const lib::MotionParams& params, bool unit_path);
    // Towards the next place; during a move, from the place it was heading to.
    void start();
    // Seconds; only while moving. The arrival shows the button there.
    void update(float dt);
    // The moving image; nothing at rest.
    void draw(Lumo::Graphics& g) const;
    // At rest at once, the button shown at the place it was heading to (or stands at).
    void finish();

    bool moving() const { return m_state == k_moving; }
    unsigned index() const { return m_index; }
    const std::vector<math::Point2<int>>& points() const { return m_points; }
    const lib::Motion1D& motion() const { return m_motion; }

private:
    static constexpr int k_at_rest = 0;
    static constexpr int k_moving = 1;

    // The index moved by the step, wrapped into the places.
    unsigned wrapped_(int step) const;

    lumo::ImageTextPushButton* m_control = nullptr; // not owned
    std::vector<math::Point2<int>> m_points;        // its current place, then the target
    int m_state = k_at_rest;
    unsigned m_index = 0;   // the place it stands at or moves to
    lib::Motion1D m_motion; // the distance travelled
    lib::MotionParams m_params;
    bool m_unit_path = false; // the motion runs 0 to 1 rather than over the pixels
};

} // namespace zorva::game::gui

// A screen point that keeps its place relative to where a level position is shown, so that an
// effect left behind by an object follows the scene as it scrolls.
#pragma once

#include "logic/objects/placement/Position.h"
#include "zorva/math/Point2.h"
#include "zorva/math/Vector2.h"

namespace zorva::game::logic {
class Game;
}

namespace zorva::game::gui {

class ScreenAnchor {
public:
    // The point as it stands now; the position is copied, so later moves of the object are not
    // followed.
    ScreenAnchor(const logic::Game& game, const logic::Position& position,
                 const math::Point2<float>& point);

    // Places the point again for where the position is shown now; how far it moved since it was
    // last placed.
    math::Vector2<float> follow(const logic::Game& game);

    // As last placed.
    const math::Point2<float>& point() const { return m_point; }

private:
    logic::Position m_position;
    math::Vector2<float> m_offset; // of the point from the position's screen place
    math::Point2<float> m_point;
};

} // namespace zorva::game::gui

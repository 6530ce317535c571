/*
 * Holds a point at a fixed offset from a level position's screen place and reports each scroll as
 * a step.
 */
#include "gui/renderers/particles/ScreenAnchor.h"

#include "gui/app/position_transforms.h"

namespace zorva::game::gui {

ScreenAnchor::ScreenAnchor(const logic::Game& game, const logic::Position& position,
                           const math::Point2<float>& point)
    : m_position(position), m_point(point) {
    const math::Point2<float> s = position_to_screen(game, m_position);
    m_offset = {point.x - s.x, point.y - s.y};
}

math::Vector2<float> ScreenAnchor::follow(const logic::Game& game) {
    const math::Point2<float> s = position_to_screen(game, m_position);
    const math::Point2<float> placed{s.x + m_offset.x, s.y + m_offset.y};
    // Taken before m_point is overwritten: with offset 5 and the position going from 100 to 97,
    // the step is -3.
    const math::Vector2<float> delta{placed.x - m_point.x, placed.y - m_point.y};
    m_point = placed;
    return delta;
}

} // namespace zorva::game::gui

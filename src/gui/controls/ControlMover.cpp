/*
 * Moves a button between two stored places by hiding it and drawing its image along the way. setup
 * stores the places, start picks the next one and begins the motion, update advances it and calls
 * finish on arrival. The index names the destination from start onwards, so draw and finish both
 * work from it and the place before it.
 */
#include "gui/controls/ControlMover.h"

#include "framework/graphics/drawing/Graphics.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "zorva/math/Vector2.h"

#include <cmath>

namespace zorva::game::gui {

void ControlMover::setup(lumo::ImageTextPushButton& control, const math::Point2<int>& target,
                         const lib::MotionParams& params, bool unit_path) {
    // Only the address is kept, so the button must outlive its use here.
    m_control = &control;
    m_state = k_at_rest;
    m_index = 0;
    m_params = params;
    m_unit_path = unit_path;
    m_points = {control.position(), target};
}

unsigned ControlMover::wrapped_(int step) const {
    const int count = static_cast<int>(m_points.size());
    if (count == 0)
        return 0;
    // The remainder keeps the sign of the dividend: with two places, index 0 and step -1 give -1,
    // which becomes 1.
    const int moved = (static_cast<int>(m_index) + step) % count;
    return static_cast<unsigned>(moved < 0 ? moved + count : moved);
}

void ControlMover::start() {
    if (!m_control || m_points.empty())
        return;
    m_state = k_moving;
    m_control->hide();
    // Advanced before the places are read, so that step -1 then names the place being left.
    m_index = wrapped_(1);
    const math::Point2<int> from = m_points[wrapped_(-1)];
    const math::Point2<int> to = m_points[m_index];
    const float dx = static_cast<float>(to.x - from.x);
    const float dy = static_cast<float>(to.y - from.y);
    const float length = m_unit_path ? 1.0f : std::sqrt(dx * dx + dy * dy);
    m_motion.start(0.0f, length, m_params);
}

void ControlMover::update(float dt) {
    if (m_state != k_moving)
        return;
    m_motion.update(dt);
    if (m_motion.complete())
        finish();
}

void ControlMover::finish() {
    m_state = k_at_rest;
    if (!m_control)
        return;
    m_control->set_visible(true);
    if (m_index < m_points.size())
        m_control->set_position(m_points[m_index]);
}

void ControlMover::draw(Lumo::Graphics& g) const {
    if (m_state != k_moving || !m_control)
        return;
    Lumo::Image* image = m_control->state_image(m_control->state());
    if (!image)
        return;
    const math::Point2<int> from_at = m_points[wrapped_(-1)];
    const math::Point2<int> to_at = m_points[m_index];
    const math::Vector2<float> from(static_cast<float>(from_at.x), static_cast<float>(from_at.y));
    const math::Vector2<float> to(static_cast<float>(to_at.x), static_cast<float>(to_at.y));
    const math::Vector2<float> delta = to - from;
    // The factor must match the range start gave the motion. From (0, 0) to (30, 40), a value of
    // 25 pixels or 0.5 of the path both give (15, 20).
    const math::Vector2<float> direction = m_unit_path ? delta : delta.normalized();
    const math::Vector2<float> at = from + direction * m_motion.value();
    g.draw_image_f(image, at.x, at.y);
}

} // namespace zorva::game::gui

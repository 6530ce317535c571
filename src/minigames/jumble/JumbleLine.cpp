/*
 * Slides a row or column that is off the board along its axis. move_to chooses the target and sets
 * up the motion, update steps the offset, and element positions all derive from that one offset,
 * so the elements move as one. Orientation, index and offset must be set before move_to, which
 * takes the direction from them.
 */
#include "minigames/jumble/JumbleLine.h"

#include "minigames/jumble/Jumble.h"
#include "minigames/jumble/JumbleElement.h"
#include "minigames/jumble/JumbleSettings.h"
#include "zorva/math/small_helpers.h"

namespace zorva::jumble {

math::Point2<int> axis_of(int orientation) {
    return orientation == JumbleLine::vertical ? math::Point2<int>(0, 1) : math::Point2<int>(1, 0);
}

math::Point2<int> cross_axis_of(int orientation) {
    return axis_of(orientation == JumbleLine::vertical ? JumbleLine::horizontal
                                                       : JumbleLine::vertical);
}

JumbleLine::JumbleLine(Jumble& owner, bool user) : m_owner(owner), m_user(user) {}

// A dot product with the unit axis, which picks y for a column and x for a row.
float JumbleLine::along_(const math::Point2<int>& point) const {
    const math::Point2<int> a = axis();
    return static_cast<float>(point.x * a.x + point.y * a.y);
}

void JumbleLine::move_to(int target, bool attach) {
    m_moving = true;
    m_target = target;
    m_attach = attach;
    const float d = target_position();
    const float s = math::sign(d - m_offset);
    const JumbleSettings* settings = m_owner.settings();
    if (!settings)
        return;
    // Speed and acceleration carry the direction, while the top speed and the braking path are
    // passed unsigned. From offset 300 to a target at 120 the first two are negated.
    m_motion.set(settings->line_initial_speed * s, settings->line_speed_max,
                 settings->line_acceleration * s, settings->line_back_accel_path);
}

bool JumbleLine::update(float dt) {
    if (!m_moving)
        return false;
    const float d = target_position();
    m_offset = m_motion.step(dt, m_offset, d);
    // The exact comparison relies on the motion returning the target value itself on arrival; a
    // value merely close to it would never hand the elements over.
    return m_attach && m_offset == d;
}

// A column with index 3 and target -2 gives cell (3, -2); the target is not limited to the board.
math::Point2<int> JumbleLine::target_cell() const {
    const math::Point2<int> across = cross_axis(), along = axis();
    return {across.x * m_index + along.x * m_target, across.y * m_index + along.y * m_target};
}

float JumbleLine::target_position() const {
    return along_(m_owner.cell_to_pos(target_cell()));
}

math::Point2<float> JumbleLine::element_position(int index) const {
    const math::Point2<int> a = axis();
    const math::Point2<int>& size = m_owner.cell_size();
    const float step = static_cast<float>(a.x * size.x + a.y * size.y);
    // The index fills both coordinates because only the one across the line is used: x for a
    // column, y for a row.
    const math::Point2<int> home = m_owner.cell_to_pos({m_index, m_index});
    // With cells of 50 and an offset of 120, element 2 stands at 220.
    const float along = m_offset + static_cast<float>(index) * step;
    if (m_orientation == vertical)
        return {static_cast<float>(home.x), along};
    return {along, static_cast<float>(home.y)};
}

void JumbleLine::draw(Lumo::Graphics& graphics) {
    for (const std::shared_ptr<JumbleElement>& element : m_elements)
        element->draw(graphics);
}

} // namespace zorva::jumble

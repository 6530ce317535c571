/*
 * Tracks whether an object is being carried and turns presses, releases and per-step updates into
 * catch, move and drop hooks. press only marks the catch; the next update records the time, cursor
 * and grab offset that release later judges a click by. release works from the time and cursor of
 * the latest update, so updates have to keep coming between the two.
 */
#include "lib/motion/ObjMovingBase.h"

#include "zorva/log/LogChannel.h"

#include <utility>

namespace zorva::game::lib {

ObjMovingBase::ObjMovingBase(float click_time_max)
    : m_click_mode(click_time_max > 0.0f), m_click_time_max(click_time_max) {}

void ObjMovingBase::drop_() {
    // The flag falls before the hook runs, so on_dropped already sees catched() as false.
    m_catched = false;
    on_dropped();
}

void ObjMovingBase::press() {
    // The second press of a click carry drops the object, and the release that follows it finds
    // nothing caught and returns.
    if (m_click_mode && m_catched) {
        drop_();
        return;
    }
    ZORVA_EXPECT(!m_catched);
    m_catched = true;
    m_catching_data_valid = false;
    on_caught();
}

void ObjMovingBase::release() {
    if (!m_catched)
        return;
    if (!m_click_mode) {
        drop_();
        return;
    }
    ZORVA_EXPECT(m_catching_data_valid && m_time >= m_catching_time);
    if (m_catching_data_valid && m_time - m_catching_time <= m_click_time_max) {
        float dx = m_cursor.x - m_catching_cursor.x;
        float dy = m_cursor.y - m_catching_cursor.y;
        // Squared lengths avoid a root: with the distance at 10, a move of (6, 8) gives 100 <= 100
        // and the object stays caught.
        if (dx * dx + dy * dy <= m_catch_distance * m_catch_distance)
            return;
    }
    drop_();
}

void ObjMovingBase::update(const math::Point2<float>& obj_position,
                           const math::Point2<float>& cursor, float time) {
    m_time = time;
    m_cursor = cursor;
    if (!m_catched)
        return;
    if (!m_catching_data_valid) {
        m_catching_time = time;
        m_catching_cursor = cursor;
        // An object at (100, 50) grabbed at (103, 54) has offset (3, 4), so a cursor at (110, 60)
        // puts it at (107, 56).
        m_offset = cursor - obj_position;
        m_catching_data_valid = true;
    }
    ZORVA_EXPECT(m_catching_data_valid);
    change_obj_position(cursor - m_offset);
}

ObjMovingWithCallbacks::ObjMovingWithCallbacks(PositionHandler change_obj_position_handler,
                                               std::function<void()> caught_callback,
                                               std::function<void()> dropped_callback,
                                               float click_time_max)
    : ObjMovingBase(click_time_max),
      m_change_obj_position_handler(std::move(change_obj_position_handler)),
      m_caught_callback(std::move(caught_callback)),
      m_dropped_callback(std::move(dropped_callback)) {}

void ObjMovingWithCallbacks::on_caught() {
    if (m_caught_callback)
        m_caught_callback();
}

void ObjMovingWithCallbacks::on_dropped() {
    if (m_dropped_callback)
        m_dropped_callback();
}

void ObjMovingWithCallbacks::change_obj_position(const math::Point2<float>& position) {
    ZORVA_EXPECT(m_change_obj_position_handler);
    if (m_change_obj_position_handler)
        m_change_obj_position_handler(position);
}

} // namespace zorva::game::lib

#include "lib/motion/ObjMovingBase.h"

#include "zorva/log/LogChannel.h"

namespace zorva::game::lib {

ObjMovingBase::ObjMovingBase(float click_time_max)
    : m_click_mode(click_time_max > 0.0f), m_click_time_max(click_time_max) {}

void ObjMovingBase::drop_() {
    m_catched = false;
    on_dropped();
}

void ObjMovingBase::press() {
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
        m_offset = cursor - obj_position;
        m_catching_data_valid = true;
    }
    ZORVA_EXPECT(m_catching_data_valid);
    change_obj_position(cursor - m_offset);
}

} // namespace zorva::game::lib

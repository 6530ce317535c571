/*
 * Steps one coordinate towards a target, changing the speed first and then moving the value by the
 * new speed. Direction lives in the signs of the two accelerations, which start and set_target
 * choose, while the speed cap is a magnitude. Once update reaches or crosses the target it sets
 * the complete flag, and later updates do nothing until a new start or target clears it.
 */
#include "lib/motion/Motion1D.h"

#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/log/LogChannel.h"

#include <cmath>
#include <cstdint>

namespace zorva::game::lib {

namespace {

int sign_(float value) {
    return (value > 0.0f) - (value < 0.0f);
}

} // namespace

void Motion1D::start(float from, float to, const MotionParams& params) {
    float direction = from <= to ? 1.0f : -1.0f;
    m_value = from;
    m_target = to;
    m_speed = 0.0f;
    m_accel = params.accel_abs * direction;
    m_back_accel = params.back_accel_abs * direction;
    m_speed_max = params.speed_max_abs;
    m_complete = from == to;
    m_active = true;
}

void Motion1D::set_target(float target) {
    // Not a number on either side counts as backwards.
    float direction = m_value <= target ? 1.0f : -1.0f;
    m_target = target;
    m_accel = std::fabs(m_accel) * direction;
    m_back_accel = std::fabs(m_back_accel) * direction;
    m_complete = m_value == target;
}

void Motion1D::set_value(float value) {
    ZORVA_EXPECT(m_complete);
    m_value = value;
}

void Motion1D::update(float dt) {
    if (m_complete || dt == 0.0f)
        return;

    bool braking = false;
    if (m_back_accel != 0.0f) {
        float steps_to_stop_time = m_speed / m_back_accel;
        // After a reversal the speed points away from the target and the quotient is negative, so
        // the accelerating branch wears the speed down.
        if (steps_to_stop_time > 0.0f) {
            // The distance the remaining discrete steps cover while the speed falls by
            // dt * back_accel each step; braking starts once the target is that close.
            float n = steps_to_stop_time / dt;
            // Speed 10, back_accel 100 and dt 0.01 give n = 10 and 1 - 0.55 = 0.45, the sum of
            // steps at speeds 9, 8 and so on down to 0.
            float distance = dt * m_speed * n - dt * (dt * m_back_accel) * (n * (n + 1.0f)) / 2.0f;
            braking = std::fabs(m_value - m_target) <= std::fabs(distance);
        }
    }

    if (braking) {
        int before = sign_(m_speed);
        m_speed -= dt * m_back_accel;
        // Braking must not turn the motion round; if it stops short of the target, the next step
        // accelerates again.
        if (sign_(m_speed) != before)
            m_speed = 0.0f;
    } else {
        m_speed += dt * m_accel;
        if (std::fabs(m_speed) > m_speed_max)
            m_speed = static_cast<float>(sign_(m_speed)) * m_speed_max;
    }

    float value = m_value + dt * m_speed;
    // Landing exactly on the target gives sign 0, which ends the motion just as crossing it does.
    if (sign_(value - m_target) != sign_(m_value - m_target)) {
        value = m_target;
        m_speed = 0.0f;
        m_complete = true;
    }
    m_value = value;
}

void Motion1D::write(io::OStream& stream) const {
    stream << std::uint8_t(k_version) << std::uint8_t(m_active) << m_value << m_target << m_speed
           << m_accel << m_back_accel << m_speed_max << std::uint8_t(m_complete);
}

bool Motion1D::read(io::IStream& stream) {
    std::uint8_t version = 0;
    std::uint8_t active = m_active;
    std::uint8_t complete = 0;
    Motion1D read;
    stream >> version;
    if (version != 0)
        stream >> active;
    stream >> read.m_value >> read.m_target >> read.m_speed >> read.m_accel >> read.m_back_accel >>
        read.m_speed_max >> complete;
    if (stream.fail())
        return false;
    read.m_active = active != 0;
    read.m_complete = complete != 0;
    *this = read;
    return true;
}

} // namespace zorva::game::lib

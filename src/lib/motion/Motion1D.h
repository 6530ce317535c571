// One coordinate moving from a start to a target: the speed builds up, is capped, and brakes in
// time to arrive without overshooting. Sliding panels, task-list entries, persons and objects
// flying back to their places each step one of these per axis.
#pragma once

#include "lib/motion/MotionParams.h"

namespace zorva::game::lib {

class Motion1D {
public:
    static constexpr unsigned char k_version = 1; // of the stream form

    // Inactive and complete, every number 0.
    Motion1D() = default;

    // Complete at once when from equals to. The parameters are taken as given.
    void start(float from, float to, const MotionParams& params);
    // Redirects the motion; the speed is kept, so a reversal first slows down.
    void set_target(float target);
    // Meant for a complete motion; a running one is reported and moved all the same.
    void set_value(float value);
    // One step of dt seconds; nothing when complete or dt is 0.
    void update(float dt);

    float value() const { return m_value; }
    float target() const { return m_target; }
    float speed() const { return m_speed; }
    bool active() const { return m_active; }
    bool complete() const { return m_complete; }

    // Version, the active byte, the six numbers, the complete byte.
    void write(io::OStream& stream) const;
    // Version 0 has no active byte and keeps the current one. False, with nothing changed, when
    // the stream ran short.
    bool read(io::IStream& stream);

    bool operator==(const Motion1D&) const = default;

private:
    bool m_active = false;     // set by start; the steps do not look at it
    float m_value = 0.0f;      // where the coordinate is
    float m_target = 0.0f;     // where it goes
    float m_speed = 0.0f;      // signed
    float m_accel = 0.0f;      // signed towards the target
    float m_back_accel = 0.0f; // signed towards the target; subtracted while braking
    float m_speed_max = 0.0f;
    bool m_complete = true; // the value sits on the target
};

} // namespace zorva::game::lib

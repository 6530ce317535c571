// An accelerated approach to a target along one coordinate that brakes in time and never passes
// it: the match-three lines slide to their cells with it, and the mini-game screen's progress
// strip follows the consumed share with it. A step that would cross the target, or one that
// ends at rest, gives the target itself, so callers may compare with == once it is reached.
#pragma once

namespace zorva::jumble {

struct LineMotion {
    // The braking rate follows from the maximum speed, the acceleration's direction and the
    // braking path; a path of 0 makes it infinite, and then the motion never brakes.
    void set(float start_speed, float max_speed, float accel, float braking_path);
    // The position after dt from current towards target; the speed keeps what the step did.
    float step(float dt, float current, float target);

    float speed = 0;        // per second, signed
    float speed_max = 0;    // the bound of the speed's size
    float acceleration = 0; // per second squared, signed
    float deceleration = 0; // per second squared, of the acceleration's sign
};

} // namespace zorva::jumble

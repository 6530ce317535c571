#include "minigames/jumble/LineMotion.h"

#include "zorva/math/small_helpers.h"

#include <cmath>

namespace zorva::jumble {

void LineMotion::set(float start_speed, float max_speed, float accel, float braking_path) {
    speed = start_speed;
    speed_max = max_speed;
    acceleration = accel;
    // From the maximum speed down to rest over the path.
    deceleration = max_speed * max_speed * math::sign(accel) / (2.0f * braking_path);
}

float LineMotion::step(float dt, float current, float target) {
    // The distance the present speed needs to come to rest at this braking rate, summed step
    // by step; no number (a path of 0 or a speed at rest) never brakes.
    bool brake = false;
    const float t = speed / deceleration;
    if (t >= 0.0f) {
        const float n = t / dt;
        const float h = std::fabs(speed * dt * n - deceleration * dt * dt * (n + 1.0f) * n / 2.0f);
        brake = std::fabs(current - target) <= h;
    }
    if (brake) {
        const float before = speed;
        speed -= deceleration * dt;
        if (math::sign(speed) != math::sign(before))
            speed = 0.0f;
    } else {
        speed += acceleration * dt;
        if (std::fabs(speed) > speed_max)
            speed = math::sign(speed) * speed_max;
    }
    const float next = current + speed * dt;
    if (math::sign(current - target) != math::sign(next - target) || speed == 0.0f)
        return target;
    return next;
}

} // namespace zorva::jumble

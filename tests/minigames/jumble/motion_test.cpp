// The lines' motion: a table of single steps (at the target, at rest without acceleration, the
// step that would pass the target, a braking path of 0), whole approaches that never pass the
// target and end on it exactly, braking on the way; and a line's move to its cell, which
// reports its arrival only when it attaches.
#include "minigames/jumble/jumble_fixture.h"

#include "minigames/jumble/LineMotion.h"

#include <gtest/gtest.h>

#include <cmath>

// Named: the folder's tests share one unit.
namespace jumble_motion_test {

using zorva::jumble::LineMotion;
using namespace jumble_test;

TEST(LineMotionTest, OneStepByTheTable) {
    struct Case {
        const char* what;
        float start_speed, max_speed, accel, path;
        float current, target, dt;
        float value, speed;
    } const cases[] = {
        // A line set on its own target gets sign 0: no speed, no acceleration.
        {"already at the target", 0, 1000, 0, 60, 50, 50, 0.02f, 50, 0},
        {"at rest without acceleration", 0, 1000, 0, 60, 0, 200, 0.02f, 200, 0},
        {"accelerating", 100, 1000, 4000, 60, 0, 200, 0.02f, 3.6f, 180},
        {"held at the maximum", 900, 1000, 10000, 60, 0, 200, 0.02f, 20, 1000},
        {"the step that would pass", 500, 1000, 2000, 0, 0, 3, 0.01f, 3, 520},
        {"backwards, passing", -500, 1000, -2000, 0, 10, 8, 0.01f, 8, -520},
        // Within the braking distance the braking rate (1000² / 120) slows it; the target is
        // given once the step would pass it, or once the speed came to rest.
        {"braking, passing", 1000, 1000, 4000, 60, 0, 5, 0.02f, 5, 1000 - 1000000.0f / 120 * 0.02f},
        {"braking to rest", 100, 1000, 4000, 60, 0, 0.3f, 0.02f, 0.3f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LineMotion motion;
        motion.set(c.start_speed, c.max_speed, c.accel, c.path);
        EXPECT_FLOAT_EQ(motion.step(c.dt, c.current, c.target), c.value);
        EXPECT_FLOAT_EQ(motion.speed, c.speed);
    }
}

TEST(LineMotionTest, ABrakingPathOfZeroMakesNoNumberAndNeverBrakes) {
    LineMotion motion;
    motion.set(0, 100, 1000, 0);
    EXPECT_TRUE(std::isinf(motion.deceleration));
    float at = 0, last_speed = 0;
    int steps = 0;
    while (at != 10.0f && steps < 1000) {
        at = motion.step(0.01f, at, 10.0f);
        EXPECT_GE(motion.speed, last_speed) << "never slower";
        last_speed = motion.speed;
        ++steps;
    }
    EXPECT_EQ(at, 10.0f) << "the target itself";
    EXPECT_EQ(motion.speed, 100.0f) << "it stops only by reaching the target, at full speed";
}

TEST(LineMotionTest, AnApproachNeverPassesItsTargetAndRestsOnItExactly) {
    for (const float target : {37.5f, -250.0f, 1000.0f}) {
        SCOPED_TRACE(target);
        LineMotion motion;
        const float s = target > 0 ? 1.0f : -1.0f;
        motion.set(100 * s, 1500, 4000 * s, 60);
        float at = 0;
        int steps = 0;
        bool braked = false;
        while (at != target && steps < 2000) {
            const float before = std::fabs(motion.speed);
            at = motion.step(0.02f, at, target);
            braked |= std::fabs(motion.speed) < before;
            EXPECT_LE(at * s, target * s) << "never past";
            ++steps;
        }
        EXPECT_EQ(at, target) << "the target itself, so the screen may compare with ==";
        EXPECT_LT(steps, 100);
        if (std::fabs(target) > 200) {
            EXPECT_TRUE(braked) << "a long way brakes before the end";
        }
    }
}

TEST_F(JumbleTest, ALineMovesToItsCellAndReportsItsArrivalOnlyWhenItAttaches) {
    const std::unique_ptr<Jumble> game = game_of({"abcd", "bcda", "cdab"});
    for (const bool attach : {true, false}) {
        SCOPED_TRACE(attach);
        JumbleLine line(*game, false);
        line.set_orientation(JumbleLine::vertical);
        line.set_index(2);
        line.set_offset(static_cast<float>(k_top - 2 * k_cell));
        EXPECT_EQ(line.element_position(1),
                  zorva::math::Point2<float>(k_left + 2 * k_cell, k_top - k_cell));
        line.move_to(1, attach);
        EXPECT_EQ(line.target_cell(), Cell(2, 1));
        EXPECT_EQ(line.target_position(), static_cast<float>(k_top + k_cell));
        EXPECT_GT(line.motion().speed, 0) << "downwards";
        int first_arrival = -1;
        for (int step = 0; step < 200 && first_arrival < 0; ++step)
            if (line.update(k_dt))
                first_arrival = step;
        if (attach) {
            EXPECT_GT(first_arrival, 0) << "on the step that reaches the target";
            EXPECT_EQ(line.offset(), line.target_position());
        } else {
            EXPECT_EQ(first_arrival, -1) << "a line that does not attach rests on its target";
            EXPECT_EQ(line.offset(), line.target_position());
        }
    }
    JumbleLine resting(*game, false);
    resting.set_offset(static_cast<float>(k_left));
    EXPECT_FALSE(resting.update(k_dt)) << "not moving";
    resting.move_to(0, true);
    EXPECT_TRUE(resting.update(k_dt)) << "already there: the next update arrives";
}

} // namespace jumble_motion_test

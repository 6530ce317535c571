// The lock picking played by a scripted mouse: the three iterations to the open lock, a warning
// click once per entry into the zone, a foul's spring-back and restart, the presses the key
// ignores, the key's limits, and a lock without iterations.
#include "pick_lock_fixture.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

// Named: the folder's tests share one unit.
namespace pick_lock_game_test {
namespace {

using namespace pick_lock_test;

using PickLockGameTest = PickLockTest;

TEST_F(PickLockGameTest, TurnAndPushThroughTheIterationsOpensTheLockOnceTheHandleRests) {
    const auto game = created(settings());
    EXPECT_EQ(m_trace, (std::vector<int>{58})) << "the first turn is due";
    ASSERT_NE(key(*game).action_hint_image(), nullptr);
    const int first_hints = m_actions_20;
    EXPECT_EQ(first_hints, 1);
    grab(*game);
    ASSERT_EQ(key(*game).state(), PickLockKey::state_held);

    hold_at(*game, 1.2f, 20); // the first turn
    EXPECT_EQ(key(*game).action(), PickLockKey::action_pushing);
    EXPECT_FLOAT_EQ(key(*game).target_depth(), 30);
    settle(*game);
    hold_at(*game, 1.2f, 30); // the first push
    EXPECT_EQ(key(*game).iterations_passed(), 1u);
    settle(*game);
    hold_at(*game, 2.0f, 30);
    settle(*game);
    hold_at(*game, 2.0f, 40);
    settle(*game);
    hold_at(*game, k_pi / 2, 40);
    settle(*game);
    EXPECT_FALSE(game->complete());
    hold_at(*game, k_pi / 2, 35); // the last pull
    EXPECT_EQ(key(*game).iterations_passed(), 3u);
    EXPECT_FALSE(game->complete()) << "the handle takes its last step first";
    EXPECT_TRUE(game->door_handle()->is_busy());
    settle(*game);
    EXPECT_TRUE(game->complete());
    EXPECT_EQ(m_trace, (std::vector<int>{58, 59, 62, 58, 62, 59, 62, 58, 62, 59, 62, 58, 62}));
    EXPECT_EQ(m_actions_20, first_hints + 5) << "no new hint after the last success";
    EXPECT_FALSE(key(*game).hint_text().visible());
    EXPECT_EQ(key(*game).action_hint_image(), nullptr);
    EXPECT_FLOAT_EQ(game->door_handle()->rest_frame(), 1 + 6 * 2);
    EXPECT_FLOAT_EQ(game->door_handle()->shown_frame(), 13.5f);
    EXPECT_EQ(plays("success_lock_click"), 6);
}

TEST_F(PickLockGameTest, AWarningClicksOncePerEntryAndAFoulSpringsTheKeyBackBeforeItsNotice) {
    const auto game = created(settings());
    grab(*game);
    hold_at(*game, k_pi / 2, 28); // 8 off the depth: between 6 and 12
    EXPECT_TRUE(key(*game).in_warning_zone());
    EXPECT_NEAR(key(*game).warning_intensity(), 8.0f / 6.0f, 0.05f);
    EXPECT_EQ(game->door_handle()->state(), PickLockDoorHandle::state_warning);
    hold_at(*game, k_pi / 2, 20); // out of the zone again
    settle(*game);
    EXPECT_EQ(m_trace, (std::vector<int>{58, 61}));
    EXPECT_EQ(plays("lock_click_warning"), 1);

    // Past the angle limit in the pushing phase: 2.2 is 1.0 off the first turn's 1.2.
    hold_at(*game, 1.2f, 20);
    settle(*game);
    hold_at(*game, 1.6f, 20);
    ASSERT_EQ(key(*game).state(), PickLockKey::state_returning);
    EXPECT_EQ(game->door_handle()->state(), PickLockDoorHandle::state_foul);
    EXPECT_EQ(count(63), 0u) << "no notice before the key is back";
    m_mouse = at(1.6f, 40);
    game->select_press();
    game->select_release();
    EXPECT_EQ(key(*game).state(), PickLockKey::state_returning) << "a press is ignored";
    double last = key(*game).angle();
    // The game's own updates, on this thread; the bound only stops a key that never comes back.
    for (int n = 0; n < 200 && key(*game).state() == PickLockKey::state_returning; ++n) {
        game->update(0.02f);
        EXPECT_LE(key(*game).angle(), last + 1e-6) << "back to π/2 the shorter way, downwards";
        EXPECT_GE(key(*game).angle(), k_pi / 2 - 1e-5);
        last = key(*game).angle();
    }
    EXPECT_EQ(key(*game).state(), PickLockKey::state_free);
    EXPECT_NEAR(key(*game).angle(), k_pi / 2, 1e-5);
    EXPECT_FLOAT_EQ(key(*game).depth(), 20);
    EXPECT_EQ(key(*game).iterations_passed(), 0u);
    EXPECT_EQ(key(*game).action(), PickLockKey::action_rotation);
    EXPECT_EQ(m_trace, (std::vector<int>{58, 61, 59, 62, 58, 63}));
    EXPECT_EQ(game->door_handle()->clicks(), 0u);
}

TEST_F(PickLockGameTest, TheKeyIgnoresFarPressesKeepsInsideItsIntervalAndNeverComesOut) {
    auto s = settings();
    s->pick_iterations.clear(); // rules off: the lock is open already
    const auto game = created(s);
    game->update(0.02f);
    EXPECT_TRUE(game->complete()) << "no iterations, the handle idle";

    auto free = settings();
    free->depth_foul_threshold = 1000; // no foul while the key is pulled about
    free->angle_valid_threshold = -1;  // never a success
    const auto lock = created(free);
    m_mouse = {200 + 9, 260}; // 9 beside the key's segment
    lock->select_press();
    EXPECT_EQ(key(*lock).state(), PickLockKey::state_free);
    m_mouse = {200 + 7, 260};
    lock->select_press();
    EXPECT_EQ(key(*lock).state(), PickLockKey::state_held);
    lock->select_release();
    grab(*lock);
    hold_at(*lock, k_pi / 2, -50);
    EXPECT_FLOAT_EQ(key(*lock).depth(), 0) << "pulled out past the keyhole";

    const struct {
        float low, high, mouse, expected;
    } cases[] = {
        {0.5f, 2.6f, 0.3f, 0.5f}, // nearer the minimum
        {0.5f, 2.6f, 3.2f, 2.6f}, // nearer the maximum
        {5.5f, 0.8f, 6.0f, 6.0f}, // through 0: inside
        {5.5f, 0.8f, 0.5f, 0.5f}, // through 0: inside past 0
        {5.5f, 0.8f, 1.2f, 0.8f}, // through 0: outside, nearer the maximum
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mouse);
        free->key_angle_interval = {c.low, c.high};
        m_mouse = at(c.mouse, 500); // far: the rounding of the mouse hardly turns it
        lock->update(0.02f);
        EXPECT_NEAR(key(*lock).angle(), c.expected, 0.003);
    }
}

TEST(PickLockAngles, WrapsDistancesAndTheShorterTurn) {
    using namespace zorva::pick_lock;
    constexpr double pi = std::numbers::pi;
    EXPECT_NEAR(wrap_angle(-0.5), 2 * pi - 0.5, 1e-12);
    EXPECT_EQ(wrap_angle(2 * pi), 0);
    EXPECT_NEAR(angle_distance(0.1, 2 * pi - 0.1), 0.2, 1e-12);
    EXPECT_NEAR(shortest_turn(0.2, 6.0), 6.0 - 2 * pi - 0.2, 1e-12);
    EXPECT_NEAR(shortest_turn(6.0, 0.2), 0.2 + 2 * pi - 6.0, 1e-12);
    EXPECT_NEAR(shortest_turn(1.0, 2.0), 1.0, 1e-12);
    EXPECT_TRUE(angle_in_interval(0.1, 6.0, 0.5));
    EXPECT_FALSE(angle_in_interval(3.0, 6.0, 0.5));
}

} // namespace
} // namespace pick_lock_game_test

// The walk's persons on a field without walls, stepped by the game at a fixed step: the hero
// steering to a held mouse point, speeds of 0, the enemies' patrols round and back, the turns at
// a point, the turn to a hero within the radius, and the angle arithmetic they share.
#include "minigames/walk/walk_game_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace walk_persons_test {

using namespace walk_game_test;

TEST(WalkAngleTest, AnglesWrapIntoOneTurnAndTurnTheShortWay) {
    EXPECT_FLOAT_EQ(wrap_walk_angle(-0.5f), 2 * k_pi - 0.5f);
    EXPECT_FLOAT_EQ(wrap_walk_angle(7.0f), 7.0f - 6.2831855f);
    EXPECT_EQ(wrap_walk_angle(0), 0);
    EXPECT_FLOAT_EQ(angle_of({0, 1}), k_pi / 2);
}

class WalkPersonsTest : public WalkGameTest {
protected:
    // The points the enemy walks to, in order, as its move actions name them.
    std::vector<int> visited(WalkEnemy& guard, int count) const {
        std::vector<int> points;
        const PersonAction* last = nullptr;
        for (int step = 0; step < 2000 && static_cast<int>(points.size()) < count; ++step) {
            if (guard.action().get() != last) {
                last = guard.action().get();
                if (dynamic_cast<const PersonActionMove*>(last))
                    points.push_back(guard.point_index());
            }
            steps(1);
        }
        return points;
    }
};

TEST_F(WalkPersonsTest, TheHeroWalksToTheHeldMouseAtHisTopSpeedAndStopsThere) {
    Walk& walk = game();
    m_mouse = {100, 300};
    walk.select_press();
    walk.update(0.1f); // the hero takes the mouse as his destination
    EXPECT_EQ(hero().position(), Point(100, 100));
    EXPECT_EQ(hero().destination(), Point(100, 300));
    std::vector<float> ys;
    for (int step = 0; step < 24; ++step) {
        walk.update(0.1f);
        ys.push_back(hero().position().y);
    }
    for (int step = 0; step < 19; ++step)
        EXPECT_NEAR(ys[static_cast<std::size_t>(step)], 110.0f + 10.0f * step, 0.01f) << step;
    EXPECT_EQ(hero().position(), Point(100, 300)) << "exactly on the point, then still";
    EXPECT_EQ(ys.back(), 300.0f);
    EXPECT_FLOAT_EQ(hero().angle(), k_pi / 2) << "turned to face the way he went";
    EXPECT_GT(m_actions_20, 20) << "action 20 each step the mouse steers";

    walk.select_release();
    m_mouse = {400, 300};
    steps(5);
    EXPECT_EQ(hero().position(), Point(100, 300)) << "released, he no longer follows";
}

TEST_F(WalkPersonsTest, SpeedsOfZeroNeitherMoveNorTurnThePersons) {
    Description d;
    d.hero_speed = "";
    d.enemy_speed = "";
    Walk& walk = game(d, {path({{500, 500}, {600, 500}})});
    m_mouse = {100, 300};
    walk.select_press();
    steps(10);
    EXPECT_EQ(hero().position(), Point(100, 100));
    EXPECT_EQ(hero().angle(), 0);
    EXPECT_EQ(enemy().position(), Point(500, 500));
    EXPECT_EQ(enemy().angle(), 0);
}

TEST_F(WalkPersonsTest, EnemiesPatrolRoundACircularPathAndBackAndForthAlongAnother) {
    struct Case {
        bool circular;
        std::vector<int> points;
    };
    for (const Case& c : {Case{true, {1, 2, 0, 1, 2, 0, 1}}, Case{false, {1, 2, 1, 0, 1, 2, 1}}}) {
        SCOPED_TRACE(c.circular);
        game({}, {path({{300, 300}, {400, 300}, {400, 400}}, c.circular)});
        WalkEnemy& guard = enemy();
        EXPECT_EQ(guard.position(), Point(300, 300));
        EXPECT_EQ(guard.angle(), 0) << "facing its second point";
        EXPECT_EQ(visited(guard, 7), c.points);
        // Each point is reached exactly before the next move starts.
        EXPECT_EQ(
            guard.destination(),
            m_game->editor().paths()[0]->points[static_cast<std::size_t>(guard.point_index())].pos);
    }
}

TEST_F(WalkPersonsTest, APointsTurnsRunForTheirDurationsBeforeTheWalkOn) {
    WalkEnemyPath route = path({{300, 300}, {400, 300}});
    route.points[0].rotations = {{1.0f, 0.5f}, {-1.0f, 1.0f}};
    Walk& walk = game({}, {route});
    WalkEnemy& guard = enemy();
    walk.update(0.125f);
    auto* turn = dynamic_cast<const PersonActionRotation*>(guard.action().get());
    ASSERT_TRUE(turn);
    EXPECT_EQ(turn->rotation().angle, 1.0f);
    EXPECT_FLOAT_EQ(guard.rotation_speed(), 2.0f);
    const PersonAction* first = guard.action().get();
    const int first_steps = steps_until([&] { return guard.action().get() != first; }, 40, 0.125f);
    EXPECT_NEAR(first_steps, 4, 1) << "half a second";
    EXPECT_NEAR(guard.angle(), 1.0f, 1e-5f);
    const PersonAction* second = guard.action().get();
    const int second_steps =
        steps_until([&] { return guard.action().get() != second; }, 40, 0.125f);
    EXPECT_NEAR(second_steps, 8, 1) << "a second, turning back";
    EXPECT_NEAR(guard.angle(), 0.0f, 1e-5f);
    EXPECT_TRUE(dynamic_cast<const PersonActionMove*>(guard.action().get())) << "then the walk";
    EXPECT_EQ(guard.point_index(), 1);
}

TEST_F(WalkPersonsTest, AnEnemyTurnsToAHeroWithinItsRadiusAndNotToOneOutside) {
    struct Case {
        const char* radius;
        float angle_after;
    };
    // The hero stands straight above the guard: facing him is three quarters of a turn.
    for (const Case& c : {Case{"150", 3 * k_pi / 2}, Case{"50", 0}}) {
        SCOPED_TRACE(c.radius);
        Description d;
        d.enemy = std::string("turn_to_hero_radius=\"") + c.radius + "\" turn_to_hero_speed=\"2\"";
        d.hero_start = R"(position="500;400")";
        game(d, {path({{500, 500}})});
        // Out of his sight, so that being seen does not end the play.
        m_game->collisions().add_segment({{{480, 450}, {520, 450}}, true});
        steps(20);
        EXPECT_EQ(m_game->state(), Walk::playing);
        EXPECT_NEAR(enemy().angle(), c.angle_after, 1e-4f);
        EXPECT_EQ(enemy().position(), Point(500, 500));
    }
}

TEST_F(WalkPersonsTest, AnEnemyBuiltFromAPathWithoutPointsIsNeitherPlacedNorSeeing) {
    Walk& walk = game({}, {WalkEnemyPath{}});
    EXPECT_EQ(m_log.count("EXPECT: !m_path.points.empty()"), 1u) << m_log.messages();
    ASSERT_EQ(walk.persons().size(), 2u);
    EXPECT_FALSE(enemy().placed());
    EXPECT_FALSE(enemy().can_see(hero().position()));
    steps(5);
    EXPECT_FALSE(walk.is_hero_seen());
    EXPECT_EQ(walk.state(), Walk::playing);
}

TEST_F(WalkPersonsTest, TheArrowKeysDriveTheHeroOnlyWithCheating) {
    Walk& walk = game();
    m_keys.set_key_state(38, 1); // up: ahead along his facing
    steps(2);
    EXPECT_EQ(hero().position(), Point(100, 100));
    set_config("debug/@cheating", "true");
    steps(3);
    EXPECT_NEAR(hero().position().x, 120.0f, 0.01f) << "a step behind the key";
    m_keys.set_key_state(38, 0);
    m_keys.set_key_state(39, 1); // right: turns clockwise
    walk.update(0.5f);
    EXPECT_NEAR(hero().angle(), 3.1415927 * 0.66 * 0.5, 1e-4);
}

} // namespace walk_persons_test

// The chain model under the gears game: the meshing distances, the choice of the point a dropped
// gear settles on, the search along the chain, the turn ratio, and the catching of the teeth of
// a gear that a turning gear reaches.
#include "gears_fixture.h"

#include <cmath>

namespace gears_test {
namespace {

using zorva::gears::gap_offset;
using zorva::gears::required_gap_offset;

using GearsChainTest = GearsTest;

TEST_F(GearsChainTest, KindsMeshFromTheBaseRadiiAndToothHeightUpToTheOuterRadii) {
    Gears game;
    game.create(settings({{12, 0}, {24, 0}}), nullptr);
    // 12 and 24 teeth: r 12 and 24, R 16 and 28; they mesh from 12 + 24 + 4 to 16 + 28.
    struct Case {
        float distance;
        bool mesh;
    };
    const Case cases[] = {
        {39.99f, false}, {40.0f, true}, {42.0f, true}, {44.0f, true}, {44.01f, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(game.kinds_mesh_at(0, 1, {100, 100}, {100 + c.distance, 100}), c.mesh)
            << "along x at " << c.distance;
        EXPECT_EQ(game.kinds_mesh_at(1, 0, {100, 100}, {100, 100 + c.distance}), c.mesh)
            << "along y at " << c.distance;
    }
}

// Points 0 and 1 hold the start (12 teeth) and the finish (24 teeth); the free gear has 12.
struct AttachCase {
    const char* what;
    std::vector<Point> points;
    unsigned finish_point;
    Point dropped_at;
    int expected;
};

TEST_F(GearsChainTest, ADroppedGearSettlesOnTheFirstPointInReachThatNothingRefuses) {
    const AttachCase cases[] = {
        {"the first free point in reach", {{0, 0}, {400, 0}, {200, 0}, {230, 0}}, 1, {215, 0}, 2},
        {"out of reach", {{0, 0}, {400, 0}, {200, 0}}, 1, {240, 0}, -1},
        {"the shadow's reach counts too", {{0, 0}, {400, 0}, {200, 0}}, 1, {165, 0}, 2},
        // Points 2 and 3 lie 15 apart, inside the dropped gear's outer radius 16: each blocks
        // the other though both are free; point 4 is far enough from every other.
        {"a free point within the outer radius blocks",
         {{0, 0}, {400, 0}, {200, 0}, {215, 0}, {200, 40}},
         1,
         {200, 20},
         4},
        // 25 from the start gear: more than its outer radius, less than 12 + 12 + 4.
        {"a gear overlapped deeper than a mesh blocks",
         {{0, 0}, {400, 0}, {25, 0}},
         1,
         {25, 0},
         -1},
        // Start at (0, 0) and the 24-tooth finish at (40, 0) mesh; point 2 meshes with both (30
        // from the start, 41.9 from the finish): it would close a loop. Point 3, meshing the
        // finish only, is the next candidate.
        {"never a point meshing two joined gears",
         {{0, 0}, {40, 0}, {9.27f, 28.53f}, {61, 36.4f}},
         1,
         {35, 32},
         3},
    };
    for (const AttachCase& c : cases) {
        auto s = settings({{12, 1}, {24, 0}});
        s->points = c.points;
        s->start_point = 0;
        s->finish_point = c.finish_point;
        s->finish_gear = 1;
        s->shadow_shift_free = {30, 0};
        Gears game;
        game.create(s, nullptr);
        Gear& dropped = *game.gears()[2];
        dropped.set_position(c.dropped_at);
        EXPECT_EQ(game.find_attach_point(dropped), c.expected) << c.what;
        EXPECT_EQ(game.can_attach(dropped), c.expected >= 0) << c.what;
    }
}

TEST_F(GearsChainTest, PointsConnectAlongMeshingGears) {
    auto s = settings({{12, 0}, {24, 0}});
    // Start 12 at 0, finish 24 at 2, a free point 1 between that meshes both, point 3 alone.
    s->points = {{100, 100}, {142, 100}, {184, 100}, {400, 400}};
    s->finish_point = 2;
    s->finish_gear = 0;
    s->start_gear = 0;
    Gears game;
    game.create(s, nullptr);
    EXPECT_TRUE(game.points_connected(3, 3, false)) << "from == to, on a free point";
    EXPECT_FALSE(game.points_connected(0, 2, false)) << "the middle point is empty";
    EXPECT_FALSE(game.points_connected(0, 3, false));
    EXPECT_FALSE(game.complete());
}

TEST_F(GearsChainTest, TwelveTeethTurningByAFifthTurnTwentyFourByMinusATenth) {
    auto s = settings({{12, 0}, {24, 0}});
    s->points = {{100, 100}, {142, 100}};
    s->finish_point = 1;
    s->finish_gear = 1;
    Gears game;
    game.create(s, nullptr);
    ASSERT_TRUE(game.complete());
    Gear& start = *game.gears()[0];
    Gear& finish = *game.gears()[1];
    finish.connections().set_connected(game.gear_ptr(start));
    start.rotate(0.2f);
    EXPECT_FLOAT_EQ(start.angle(), 0.2f);
    EXPECT_FLOAT_EQ(finish.angle(), -0.1f);
}

TEST_F(GearsChainTest, ADrivenGearWaitsForItsTeethThenJumpsOnceAndFollows) {
    auto s = settings({{12, 0}, {24, 0}});
    s->points = {{100, 100}, {142, 100}};
    s->finish_point = 1;
    s->finish_gear = 1;
    s->start_speed = 0.5f;
    Gears game;
    game.create(s, nullptr);
    Gear& start = *game.gears()[0];
    Gear& finish = *game.gears()[1];
    const float dt = 0.02f;
    int still = 0, jumps = 0, followed = 0;
    for (int step = 0; step < 400; ++step) {
        const bool was_connected = finish.connections().is_connected(start);
        const float before = finish.angle();
        game.update(dt);
        const float turned = finish.angle() - before;
        if (!was_connected && !finish.connections().is_connected(start)) {
            EXPECT_EQ(turned, 0.0f) << "step " << step;
            ++still;
        } else if (!was_connected) {
            ++jumps;
            // The gap now sits where the driver's tooth needs it.
            EXPECT_NEAR(gap_offset(start, finish, start.position()),
                        required_gap_offset(start, finish, start.position(), start.angle()), 1e-4f);
        } else {
            // Angles are wrapped at each update start: compare modulo a turn.
            const float expected = -0.5f * dt * 12 / 24;
            EXPECT_NEAR(std::remainder(turned - expected, 6.2831855f), 0.0f, 1e-5f)
                << "step " << step;
            ++followed;
        }
    }
    EXPECT_GT(still, 0) << "the teeth do not catch at once";
    EXPECT_EQ(jumps, 1);
    EXPECT_GT(followed, 100);
    EXPECT_EQ(plays("gears_connected"), 1);
}

} // namespace
} // namespace gears_test

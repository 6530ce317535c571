/*
 * Checks two operations of a bare Game, without loading a level: scrolling its planes and
 * resetting it. Planes are pushed straight into the game through GameTestAccess, and objects are
 * added by hand, so each result depends only on the numbers and letters given here.
 */
#include "logic/game_harness.h"
#include "logic/logic_fixture.h"

#include "logic/game/Obj.h"
#include "logic/game/Plane.h"
#include "logic/game/game/GameTestAccess.h"
#include "lumo/config/ConfigStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using logic_test::TestGameCreator;
using zorva::game::logic::Game;
using zorva::game::logic::GameTestAccess;
using zorva::game::logic::Obj;
using zorva::game::logic::Plane;

// The screen's width is a setting: the start-up pass gives it its default.
class GamePlanesTest : public logic_test::LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        zorva::lumo::app_config().sync_values();
    }
};

// Every plane sits at y 0 with a height of 768, so only the horizontal numbers matter.
std::shared_ptr<Plane> plane_at(float x, float width) {
    auto plane = std::make_shared<Plane>();
    plane->position = {x, 0.0f};
    plane->size = {width, 768.0f};
    return plane;
}

TEST_F(GamePlanesTest, TheFirstPlaneStaysOnTheScreenAndTheOthersFollowInProportion) {
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> planes; // x, width
        float dx;
        std::vector<float> xs;
    };
    // A positive dx moves planes left. The first may go from 1024 - 2048 = -1024 up to 0, so 600
    // from -512 would reach -1112 and stops at -1024, while -600 would reach 88 and stops at 0. In
    // the parallax case the second plane has 1024 - 1536 = -512 to travel, half of the first's, so
    // it moves 50 for 100 and ends at -306.
    const Case cases[] = {
        {"right", {{-512.0f, 2048.0f}}, 100.0f, {-612.0f}},
        {"stopped at the right edge", {{-512.0f, 2048.0f}}, 600.0f, {-1024.0f}},
        {"stopped at the left edge", {{-512.0f, 2048.0f}}, -600.0f, {0.0f}},
        {"parallax", {{-512.0f, 2048.0f}, {-256.0f, 1536.0f}}, 100.0f, {-612.0f, -306.0f}},
        // No proportion to take: the second plane keeps its place instead of going to infinity.
        {"first as wide as the screen",
         {{0.0f, 1024.0f}, {-256.0f, 1536.0f}},
         100.0f,
         {0.0f, -256.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new game for each case, so no plane or position carries over.
        Game game;
        for (const auto& [x, width] : c.planes)
            GameTestAccess::planes(game).push_back(plane_at(x, width));
        game.scroll_planes(c.dx);
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            const Plane& plane = *game.planes()[i];
            EXPECT_TRUE(std::isfinite(plane.position.x));
            EXPECT_FLOAT_EQ(plane.position.x, c.xs[i]) << i;
            EXPECT_FLOAT_EQ(plane.position.y, 0.0f) << i;
        }
    }
    // With no planes there is no first one to lead, and the call must simply return.
    Game empty;
    empty.scroll_planes(100.0f);
    EXPECT_TRUE(empty.planes().empty());
}

// Adds its letter to a string shared by the objects, so the string gives the order of leaving. The
// string must outlive every call of on_remove.
class Leaving : public Obj {
public:
    explicit Leaving(std::string* trace, char name) : m_trace(trace), m_name(name) {}

protected:
    void on_remove() override { *m_trace += m_name; }

private:
    std::string* m_trace;
    char m_name;
};

TEST_F(GamePlanesTest, ResetLetsEveryObjectLeaveAndTellsTheScreen) {
    TestGameCreator creator;
    auto game = logic_test::make_test_game(creator);
    std::string trace;
    auto first = std::make_shared<Leaving>(&trace, 'a');
    auto second = std::make_shared<Leaving>(&trace, 'b');
    game->add_obj(first);
    game->add_obj(second);
    game->reset();
    EXPECT_EQ(trace, "ab");
    ASSERT_EQ(creator.removed.size(), 2u);
    // The weak pointers still lock because the test itself holds both objects.
    EXPECT_EQ(creator.removed[0].lock(), first);
    EXPECT_EQ(creator.removed[1].lock(), second);
    EXPECT_EQ(first->game(), nullptr);
    EXPECT_EQ(second->game(), nullptr);
    EXPECT_TRUE(game->objs().empty());

    // The callable went with the reset: a second reset tells nobody.
    game->add_obj(std::make_shared<Leaving>(&trace, 'c'));
    game->reset();
    // The object's own on_remove runs on the second reset too, as it does not depend on the
    // callable; only the count of reported removals stands still.
    EXPECT_EQ(trace, "abc");
    EXPECT_EQ(creator.removed.size(), 2u);
}

} // namespace

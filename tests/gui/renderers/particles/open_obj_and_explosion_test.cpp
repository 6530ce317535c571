// The opening stars that stay on their object while the scene scrolls, the explosion that grows
// its stars and holds the level's end, the completion callbacks of both, and the opening that a
// dynamic object's unlock asks the desktop for.
#include "gui/renderers/star_effects_fixture.h"

#include "gui/level/GameDesktop_Impl_.h"
#include "gui/renderers/particles/OpenObjRenderer.h"
#include "gui/renderers/particles/SpotRenderer.h"
#include "gui/renderers/particles/contour_stars.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/Plane.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/objects/placement/Position.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Point = zorva::math::Point2<float>;

// Follows openings and explosions from creation to destruction, on a level whose scene can scroll,
// be finished and be asked whether it may end. An effect's completion callback and its hold on the
// level's end depend on the object's lifetime, not on its last star, so the tests watch closely
// who still holds a pointer. Explosions get their values from the nodes added here; openings take
// picture and place from a game object. The unlocking test goes in through a game action instead
// and reads the answer from its payload.
class OpenObjAndExplosionTest : public gui_test::StarEffectsTest {
protected:
    std::string extra_game_nodes() const override {
        // The spaces at both ends separate these shared attributes from the node name before and
        // the attributes after them. The play time of 0.5 is the time after which the explosions
        // below are finished.
        const std::string common = " star_fname=\"data/fx/star\" num_rows=\"1\" play_time=\"0.5\" "
                                   "star_speed_interval=\"10;20\" star_accel_interval=\"0;0\" ";
        return "<burst" + common +
               "stars_num=\"12\" scaling_speed=\"2\" scaling_accel=\"0\"/>"
               "<none" +
               common +
               "stars_num=\"0\" scaling_speed=\"0\" scaling_accel=\"0\"/>"
               "<negative" +
               common +
               "stars_num=\"-3\" scaling_speed=\"0\" scaling_accel=\"0\"/>"
               "<shrinking" +
               common + "stars_num=\"3\" scaling_speed=\"-4\" scaling_accel=\"0\"/>";
    }
    static std::string burst(const std::string& name) { return "menu/game/" + name; }
    // Only builds the renderer, from the picture and place the drawer of the ring shows at this
    // moment; adding it to the level is left to the caller.
    std::shared_ptr<gui::BasicGameRenderer> open_ring(std::function<void()> on_complete) {
        const auto ring = renderer_of("ring");
        const gui::ObjDrawer& drawer = ring->presentation_view();
        return gui::create_open_obj_renderer(*m_level, gui::current_drawer_image(drawer),
                                             gui::current_drawer_position(drawer),
                                             obj_of("ring")->position(), std::move(on_complete));
    }
};

TEST_F(OpenObjAndExplosionTest, OpenStarsKeepTheirPlaceOnTheObjectWhileTheSceneScrolls) {
    auto open = std::dynamic_pointer_cast<gui::OpenObjRenderer>(open_ring(nullptr));
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->visible_when_locked());
    m_level->add_renderer(open);
    // This first step goes past the short lead of 0.01 before the outline stars start, so they are
    // already flying when the scene scrolls.
    m_level->update_renderers(0.02f);
    std::vector<Point> before;
    for (const auto& particle : open->particles().particles())
        before.push_back(particle.renderer->position());
    std::vector<zorva::math::Vector2<float>> velocities;
    for (const auto& particle : open->particles().particles())
        velocities.push_back(particle.renderer->velocity());
    // Scrolling moves the plane, not the object. The renderer notices at its next update, so the
    // move has to come before that call.
    m_level->game().plane_by_index(0)->position.x -= 4.0f;
    m_level->update_renderers(0.02f);
    // The anchor was at x 280 and followed the plane by -4.
    EXPECT_EQ(open->anchor(), Point(276.0f, 280.0f));
    std::size_t i = 0;
    for (const auto& particle : open->particles().particles()) {
        // Free flight over 0.02 seconds comes first, then the scroll is added to x. Stars are
        // matched by index, which works because none has left the list between the two readings.
        const Point flown{before[i].x + velocities[i].x * 0.02f,
                          before[i].y + velocities[i].y * 0.02f};
        EXPECT_NEAR(particle.renderer->position().x, flown.x - 4.0f, 1e-3f);
        EXPECT_NEAR(particle.renderer->position().y, flown.y, 1e-3f);
        ++i;
    }
}

TEST_F(OpenObjAndExplosionTest, TheCallbackRunsOnceWhenTheRendererGoesEarlyOrLate) {
    int done = 0;
    auto open = open_ring([&] { ++done; });
    m_level->add_renderer(open);
    for (int i = 0; i < 3; ++i)
        m_level->update_renderers(0.1f);
    EXPECT_EQ(done, 0);
    // Gives up the test's reference; the level's reference remains, so the renderer is not
    // destroyed yet.
    open.reset();
    EXPECT_EQ(done, 0) << "the desktop still holds it";
    // Finishing the level releases the last reference, and the callback runs although stars were
    // still alive.
    m_level->finish();
    EXPECT_EQ(done, 1) << "dropped early with the level";

    int exploded = 0;
    auto none = std::make_shared<gui::ExplosionRenderer>(
        *m_level, Point(10.0f, 10.0f), burst("none"), -1, 505000000, [&] { ++exploded; });
    EXPECT_TRUE(none->is_finished()) << "no stars";
    // A finished renderer is not kept by the level, so after this the test's pointer is the only
    // one left.
    m_level->add_renderer(none);
    EXPECT_EQ(exploded, 0);
    // Destroys the explosion, and this is what runs the callback; being finished since its
    // creation did not.
    none.reset();
    EXPECT_EQ(exploded, 1) << "when dropped";
}

TEST_F(OpenObjAndExplosionTest, TheExplosionGrowsItsStarsAndHoldsTheLevelsEndUntilTheLastIsGone) {
    struct Case {
        const char* name;
        std::size_t stars;
        float scale_after_quarter;
    };
    // The scale starts at 1 and grows with the speed: 1 + 2 x 0.25 = 1.5 for the first case. A
    // speed of -4 would bring it to 0 after a quarter, but the scale stays at 1. Star counts of 0
    // and -3 both give an empty list.
    for (const Case& c : {Case{"burst", 12, 1.5f}, Case{"none", 0, 1.0f}, Case{"negative", 0, 1.0f},
                          Case{"shrinking", 3, 1.0f}}) {
        SCOPED_TRACE(c.name);
        auto explosion = gui::create_explosion_renderer(*m_level, {500.0f, 400.0f}, burst(c.name));
        ASSERT_TRUE(explosion);
        EXPECT_EQ(explosion->layer, -1);
        EXPECT_EQ(explosion->order, 505000000);
        EXPECT_EQ(explosion->particles().particles().size(), c.stars);
        EXPECT_EQ(explosion->is_finished(), c.stars == 0);
        // An explosion without stars has no first particle to look at and nothing left to run.
        if (c.stars == 0)
            continue;
        EXPECT_FALSE(level_may_end());
        for (const auto& particle : explosion->particles().particles()) {
            const float speed =
                std::hypot(particle.renderer->velocity().x, particle.renderer->velocity().y);
            EXPECT_GE(speed, 10.0f - 1e-3f);
            EXPECT_LE(speed, 20.0f + 1e-3f);
            EXPECT_EQ(particle.renderer->position(), Point(500.0f, 400.0f));
        }
        // Half of the play time; the second step of the same size completes it.
        explosion->update(0.25f);
        EXPECT_FLOAT_EQ(explosion->scale(), c.scale_after_quarter);
        // The explosion's scale has to reach the spots, since those are what is drawn.
        EXPECT_FLOAT_EQ(explosion->particles().particles().front().renderer->spot().scale(),
                        c.scale_after_quarter);
        EXPECT_FALSE(level_may_end());
        explosion->update(0.25f);
        EXPECT_TRUE(explosion->is_finished());
        EXPECT_FALSE(level_may_end()) << "while it exists";
        // The explosion was never added to the level, so this is its only reference and its hold
        // ends here.
        explosion.reset();
        EXPECT_TRUE(level_may_end());
    }
}

TEST_F(OpenObjAndExplosionTest, AnUnlockPlaysTheOpeningOnlyForAnObjectWithARenderer) {
    // The object is not part of the game yet, so the level has no renderer for it during the first
    // unlock.
    auto obj = std::make_shared<logic::DynamicObj>();
    obj->set_obj_data_id(zorva::BasicStrDup("box"));
    obj->set_id("box_locked");
    std::vector<logic::DynObjState> states(1);
    states[0].position = logic::Position(0, 0, {700.0f, 500.0f}, 5, true);
    obj->set_states(states);
    int done = 0;
    // The payload is shared with the action, so its flag can be read once the level has handled
    // it. The flag tells whether the level took over the unlocking and thereby the callback.
    auto unlock = [&] {
        auto payload = std::make_shared<logic::GameActionDynObjUnlock>(obj.get(), [&] { ++done; });
        m_level->on_game_action(
            std::make_shared<logic::GameAction>(logic::k_dyn_obj_unlock, payload));
        return payload->flag;
    };
    EXPECT_FALSE(unlock()) << "no renderer: nothing happens";
    EXPECT_EQ(done, 0);

    m_level->game().add_obj(obj);
    // Creates the renderer directly if adding the object did not already do so, which avoids a
    // second one.
    if (!m_level->renderer_of(obj.get()))
        Access::impl(*m_level).on_obj_created(obj);
    ASSERT_TRUE(m_level->renderer_of(obj.get()));
    EXPECT_TRUE(unlock()) << "the desktop plays the unlocking";
    // The object shows no picture yet: the opening has no star and ends when added.
    EXPECT_EQ(done, 1);
}

// A level finished while the opening runs: its callback reaches into an object of the game,
// which still holds it then.
TEST_F(OpenObjAndExplosionTest, ALevelFinishedWhileAnOpeningRunsCallsBackWhileTheGameLives) {
    // A plain pointer, valid only while the game holds the ring. A shared pointer would keep the
    // object alive by itself, and the order of teardown would no longer matter here.
    const logic::MaterialObj* ring = obj_of("ring").get();
    int done = 0;
    std::string touched;
    // The renderer is passed straight in, so the level alone holds it and decides when the
    // callback runs.
    m_level->add_renderer(open_ring([&] {
        ++done;
        touched = ring->obj_data_id().str();
    }));
    m_level->update_renderers(0.1f);
    // Renderers have to be released before the game's objects, or the callback would read the ring
    // through a dangling pointer.
    m_level->finish();
    EXPECT_EQ(done, 1);
    // The name was copied during the callback, so it shows that the object could still be read
    // then.
    EXPECT_EQ(touched, "ring");
}

} // namespace

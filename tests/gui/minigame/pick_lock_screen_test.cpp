// The lock picking's developer panel's tilt on the demo description "lock_demo": a tilt turns
// the keyhole plane's normal towards the plane's up or right axis and moves the key's shadow as
// computed by hand for the demo's plane (tilted 20° about x, the light along (0.35, 0.45, -1),
// the eye 1200 in front of the screen's centre).
#include "lumo/lumo_fixture.h"

#include "gui/minigame/PickLockScreen.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "minigames/pick_lock/PickLockPlane.h"
#include "minigames/pick_lock/PickLockSettings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pick_lock_screen_test {
namespace {

namespace gui = zorva::game::gui;
using zorva::pick_lock::PickLockSettings;

void expect_shadow(const PickLockSettings& s, float x, float y) {
    const std::optional<zorva::math::Point2<float>> shadow =
        s.pick_lock_plane.shadow_point({512, 534});
    ASSERT_TRUE(shadow.has_value());
    EXPECT_NEAR(shadow->x, x, 2e-3);
    EXPECT_NEAR(shadow->y, y, 2e-3);
}

using PickLockTiltTest = lumo_test::LumoTest;

TEST_F(PickLockTiltTest, ATiltTurnsTheNormalTowardsAnAxisAndMovesTheShadow) {
    zorva::lumo::XmlAttributesReader values;
    ASSERT_TRUE(values.load(std::string(LUMO_DATA_DIR) + "/logic/levels/mini_games.xml"));
    PickLockSettings s;
    s.load(values, "lock_demo");
    expect_shadow(s, 533.67209f, 554.12408f);
    const zorva::pick_lock::PickLockPlane start = s.pick_lock_plane;

    gui::tilt_plane_normal(s.pick_lock_plane, gui::PickLockScreen::inc_along_y, 0.5f);
    const auto& normal = s.pick_lock_plane.plane_normal();
    EXPECT_NEAR(normal.x, 0, 1e-5);
    EXPECT_NEAR(normal.y, -0.11433f, 1e-4);
    EXPECT_NEAR(normal.z, 0.99344f, 1e-4);
    expect_shadow(s, 506.17587f, 528.59188f);

    // From the start towards the right axis, (-1, 0, 0) for this plane.
    s.pick_lock_plane = start;
    gui::tilt_plane_normal(s.pick_lock_plane, gui::PickLockScreen::inc_along_x, 0.5f);
    EXPECT_NEAR(s.pick_lock_plane.plane_normal().x, -0.44721f, 1e-4);
    expect_shadow(s, 529.89283f, 550.61477f);
    gui::tilt_plane_normal(s.pick_lock_plane, gui::PickLockScreen::dec_along_x, 0.0f);
    EXPECT_NEAR(s.pick_lock_plane.plane_normal().x, -0.44721f, 1e-4) << "no time, no tilt";
}

} // namespace
} // namespace pick_lock_screen_test

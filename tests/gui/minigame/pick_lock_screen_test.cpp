// The lock picking's developer panel's tilt on the demo description "lock_demo": a tilt turns
// the keyhole plane's normal towards the plane's up or right axis and moves the key's shadow as
// computed by hand for the demo's plane (tilted 20° about x, the light along (0.35, 0.45, -1),
// the eye 1200 in front of the screen's centre). On the hosted demo lock, each of the panel's four
// buttons held with the mouse tilts the plane towards its axis or the opposite one, and only
// while it is held; without "debug/@cheating" the panel is hidden and does nothing.
#include "lumo/lumo_fixture.h"

#include "framework/graphics/images/MemoryImage.h"
#include "gui/minigame/PickLockScreen.h"
#include "gui/minigame/demo_mini_game_fixture.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "minigames/pick_lock/PickLock.h"
#include "minigames/pick_lock/PickLockPlane.h"
#include "minigames/pick_lock/PickLockSettings.h"
#include "platform/testing/ScriptedInput.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    // The eye's place reads the screen's size from the configuration's defaults.
    zorva::lumo::app_config().sync_values();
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

constexpr int k_type_pick_lock = 12;

float dot(const zorva::math::Vector3<float>& a, const zorva::math::Vector3<float>& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

class PickLockPanelTest : public mini_game_test::DemoMiniGameScreenTest {
protected:
    // The demo at its main menu with the lock's hint font, which the mini-games' resource nodes
    // hold and the sandbox's manifest lacks.
    void start_with_font() {
        add_start_up_resource(R"(<Font path="data/fonts/dejavu_sans_16.txt" id="PickLockFont"/>)");
        start();
    }
    // A failure to make the screen says what the log said.
    zorva::pick_lock::PickLock& pushed() {
        zorva::testing::LogCapture log;
        try {
            return DemoMiniGameScreenTest::pushed<zorva::pick_lock::PickLock>(k_type_pick_lock,
                                                                              "lock_demo");
        } catch (const std::exception&) {
            ADD_FAILURE() << log.messages();
            throw;
        }
    }
    // The demo's skin gives the panel no faces or places: the test gives each button a plain
    // face in every state, which sizes it, and lays them in a row.
    void lay_out(gui::PickLockScreen& panel) {
        m_face = std::make_shared<Lumo::MemoryImage>();
        m_face->Create(60, 40);
        for (int i = 0; i < 60 * 40; ++i)
            m_face->GetBits()[i] = 0xFF808080u;
        m_face->bits_changed();
        for (int n = 0; n < gui::PickLockScreen::tilt_count; ++n) {
            zorva::lumo::ImageTextPushButton& button =
                panel.button(static_cast<gui::PickLockScreen::Tilt>(n));
            for (int state = 0; state < 4; ++state)
                button.set_state_image(m_face.get(), state);
            button.set_position({40 + 70 * n, 80});
        }
        run_one_step();
    }
    // The face goes with the screen, before the application it was made in.
    void TearDown() override {
        m_screen_of_game.reset();
        m_face.reset();
        DemoMiniGameScreenTest::TearDown();
    }
    std::shared_ptr<Lumo::MemoryImage> m_face;
    // Pressed at its middle for that many steps, then let go.
    void hold(const zorva::lumo::Control& button, int steps) const {
        const int x = button.screen_position().x + button.dimensions().width / 2;
        const int y = button.screen_position().y + button.dimensions().height / 2;
        win::testing::ScriptedInput input(m_app->m_hwnd);
        input.move(x, y);
        run_one_step();
        input.button_down(0, x, y);
        for (int n = 0; n < steps; ++n)
            run_one_step();
        input.button_up(0, x, y);
        run_one_step();
    }
};

TEST_F(PickLockPanelTest, EachHeldButtonTiltsThePlaneTowardsItsAxisOnlyWhileHeld) {
    start_with_font();
    set_config("debug/@cheating", "true");
    zorva::pick_lock::PickLock& game = pushed();
    gui::PickLockScreen* panel = m_screen_of_game->pick_lock_screen();
    ASSERT_NE(panel, nullptr);
    lay_out(*panel);
    const zorva::pick_lock::PickLockPlane& plane = game.settings().pick_lock_plane;

    struct Row {
        gui::PickLockScreen::Tilt tilt;
        bool along_right; // else along the up axis
        float sign;       // towards the axis or away from it
    } const rows[] = {{gui::PickLockScreen::inc_along_x, true, 1},
                      {gui::PickLockScreen::dec_along_x, true, -1},
                      {gui::PickLockScreen::inc_along_y, false, 1},
                      {gui::PickLockScreen::dec_along_y, false, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tilt);
        const auto normal = plane.plane_normal();
        const auto axis = row.along_right ? plane.right_axis() : plane.up_axis();
        const auto other = row.along_right ? plane.up_axis() : plane.right_axis();
        const auto shadow = plane.shadow_point({512, 534});
        ASSERT_TRUE(shadow.has_value());
        hold(panel->button(row.tilt), 5);
        const auto tilted = plane.plane_normal();
        EXPECT_GT(row.sign * dot(tilted - normal, axis), 0.01f) << "towards the button's axis";
        EXPECT_NEAR(dot(tilted - normal, other), 0, 1e-3) << "not across it";
        EXPECT_NEAR(dot(tilted, tilted), 1, 1e-5);
        const auto moved = plane.shadow_point({512, 534});
        ASSERT_TRUE(moved.has_value());
        EXPECT_GT(std::abs(moved->x - shadow->x) + std::abs(moved->y - shadow->y), 0.5f)
            << "the key's shadow moves with the plane";
        run_one_step();
        run_one_step();
        EXPECT_EQ(plane.plane_normal(), tilted) << "let go, the plane stays";
    }
}

TEST_F(PickLockPanelTest, WithoutCheatingThePanelIsHiddenAndItsButtonsDoNothing) {
    start_with_font();
    zorva::pick_lock::PickLock& game = pushed();
    gui::PickLockScreen* panel = m_screen_of_game->pick_lock_screen();
    ASSERT_NE(panel, nullptr);
    lay_out(*panel);
    const auto normal = game.settings().pick_lock_plane.plane_normal();
    for (int n = 0; n < gui::PickLockScreen::tilt_count; ++n) {
        const auto& button = panel->button(static_cast<gui::PickLockScreen::Tilt>(n));
        EXPECT_FALSE(button.visible());
        hold(button, 5);
    }
    EXPECT_EQ(game.settings().pick_lock_plane.plane_normal(), normal);
}

} // namespace
} // namespace pick_lock_screen_test

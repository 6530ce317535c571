/*
 * Turns held buttons into small turns of the keyhole plane's normal. The constructor builds one
 * button per Tilt value, step finds the first one in the selected state, and tilt_plane_normal
 * writes the new normal straight into the plane inside the game's settings. The cheating flag
 * gates both the showing and the stepping.
 */
#include "gui/minigame/PickLockScreen.h"

#include "lumo/config/ConfigValue.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "minigames/pick_lock/PickLockPlane.h"
#include "minigames/pick_lock/PickLockSettings.h"
#include "zorva/math/Vector3.h"

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<bool> g_pick_lock_panel_cheating("debug/@cheating", false);

// Indexed by Tilt: step casts the button's index back to the enum, so a reordered entry would tilt
// the wrong way.
constexpr std::array<const char*, PickLockScreen::tilt_count> k_tilt_buttons = {
    "/plane_normal_inc_along_x", "/plane_normal_dec_along_x", "/plane_normal_inc_along_y",
    "/plane_normal_dec_along_y"};

// The button state of a held button.
constexpr int k_state_selected = 2;

} // namespace

void tilt_plane_normal(pick_lock::PickLockPlane& plane, PickLockScreen::Tilt tilt, float dt) {
    const math::Vector3<float> normal = plane.plane_normal();
    const math::Vector3<float> axis =
        tilt == PickLockScreen::inc_along_x || tilt == PickLockScreen::dec_along_x
            ? plane.right_axis()
            : plane.up_axis();
    const bool increase =
        tilt == PickLockScreen::inc_along_x || tilt == PickLockScreen::inc_along_y;
    const math::Vector3<float> target = increase ? normal + axis : normal - axis;
    if (target == normal)
        return;
    // With normal (0, 0, 1), right axis (1, 0, 0) and dt 0.1, inc_along_x gives (0.1, 0, 1) before
    // normalising. Without the normalising the vector's length would drift with each step of a
    // held button.
    plane.set_plane_normal((normal + (target - normal) * dt).normalized());
}

PickLockScreen::PickLockScreen(lumo::Control& control, const std::string& root,
                               pick_lock::PickLockSettings& settings)
    : m_settings(settings) {
    for (std::size_t n = 0; n < m_buttons.size(); ++n) {
        m_buttons[n] =
            std::make_unique<lumo::ImageTextPushButton>(&control, root + k_tilt_buttons[n]);
        // Hidden buttons are still built, so button() can dereference each slot.
        if (!g_pick_lock_panel_cheating.value())
            m_buttons[n]->hide();
    }
}

PickLockScreen::~PickLockScreen() = default;

void PickLockScreen::step(float dt) {
    if (!g_pick_lock_panel_cheating.value())
        return;
    for (std::size_t n = 0; n < m_buttons.size(); ++n)
        if (m_buttons[n]->state() == k_state_selected) {
            tilt_plane_normal(m_settings.pick_lock_plane, static_cast<Tilt>(n), dt);
            return;
        }
}

lumo::ImageTextPushButton& PickLockScreen::button(Tilt tilt) const {
    return *m_buttons[tilt];
}

} // namespace zorva::game::gui

// The mini-game screen's developer panel for the lock picking: four buttons under the screen's
// skin root that, while held, tilt the keyhole plane's normal towards the plane's right or up
// axis or their opposites, so a designer sees the key's shadow move on the lock's face. Shown
// only with "debug/@cheating". Main thread only.
#pragma once

#include <array>
#include <memory>
#include <string>

namespace zorva::lumo {
class Control;
class ImageTextPushButton;
} // namespace zorva::lumo
namespace zorva::pick_lock {
class PickLockPlane;
class PickLockSettings;
} // namespace zorva::pick_lock

namespace zorva::game::gui {

class PickLockScreen {
public:
    // The buttons in the order of their names: along x up and down, along y up and down.
    enum Tilt { inc_along_x = 0, dec_along_x, inc_along_y, dec_along_y, tilt_count };

    // The settings are the game's and outlive the panel.
    PickLockScreen(lumo::Control& control, const std::string& root,
                   pick_lock::PickLockSettings& settings);
    ~PickLockScreen();
    PickLockScreen(const PickLockScreen&) = delete;
    PickLockScreen& operator=(const PickLockScreen&) = delete;

    // Each step of the screen: the first held button tilts the normal.
    void step(float dt);

    lumo::ImageTextPushButton& button(Tilt tilt) const;

private:
    pick_lock::PickLockSettings& m_settings;
    std::array<std::unique_ptr<lumo::ImageTextPushButton>, tilt_count> m_buttons;
};

// The normal moved by dt of the way towards the tilt's direction, normalised.
void tilt_plane_normal(pick_lock::PickLockPlane& plane, PickLockScreen::Tilt tilt, float dt);

} // namespace zorva::game::gui

// The question before a level starts anew, laid out by "menu/ConfirmLevelRestartScreen": "ok"
// closes it, runs the answer callback and has the desktop restart the level; "cancel" only
// closes it. The display's restart button and the level-complete screen make one with
// create_confirm_level_restart_screen and push it as a modal screen.
#pragma once

#include "gui/screens/ModalScreenWithText.h"

#include <functional>
#include <memory>

namespace zorva::lumo {
class ImageTextPushButton;
}

namespace zorva::game::gui {

class GameDesktop;

class ConfirmLevelRestartScreen : public ModalScreenWithText {
public:
    // The desktop outlives the dialog.
    ConfirmLevelRestartScreen(ScreenSystem& system, GameDesktop& desktop);
    ~ConfirmLevelRestartScreen() override;

    // Run on confirmation, after the dialog's pop and before the restart.
    void set_callback(std::function<void()> callback) { m_callback = std::move(callback); }

    // Only while the dialog is the top screen with no screen command queued.
    void on_forward() override;
    void on_back() override;

    lumo::ImageTextPushButton& ok_button() const { return *m_ok; }
    lumo::ImageTextPushButton& cancel_button() const { return *m_cancel; }

private:
    GameDesktop* m_desktop;           // not owned
    std::function<void()> m_callback; // may be empty
    std::unique_ptr<lumo::ImageTextPushButton> m_ok;
    std::unique_ptr<lumo::ImageTextPushButton> m_cancel;
};

std::shared_ptr<ConfirmLevelRestartScreen>
create_confirm_level_restart_screen(ScreenSystem& system, GameDesktop& desktop);

} // namespace zorva::game::gui

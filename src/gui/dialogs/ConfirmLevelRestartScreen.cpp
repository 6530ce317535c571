/*
 * Asks for a yes or a no and turns the yes into a level restart. The constructor wires both
 * buttons to the virtual on_forward and on_back, so a press and a direct call take the same path.
 * Each handler runs the base handler first and then tests is_top_and_idle, so a second press while
 * the pop is queued does nothing.
 */
#include "gui/dialogs/ConfirmLevelRestartScreen.h"

#include "gui/dialogs/dialog_buttons.h"
#include "gui/level/GameDesktop.h"
#include "gui/screens/push_screen.h"
#include "lumo/controls/ImageTextPushButton.h"

namespace zorva::game::gui {

namespace {
const char* const k_confirm_level_restart_skin_path = "menu/ConfirmLevelRestartScreen";
}

ConfirmLevelRestartScreen::ConfirmLevelRestartScreen(ScreenSystem& system, GameDesktop& desktop)
    : ModalScreenWithText(system, k_confirm_level_restart_skin_path), m_desktop(&desktop) {
    m_ok = make_dialog_button(*this, "/ok", [this] { on_forward(); });
    m_cancel = make_dialog_button(*this, "/cancel", [this] { on_back(); });
    set_dialog_text(*this);
}

ConfirmLevelRestartScreen::~ConfirmLevelRestartScreen() = default;

void ConfirmLevelRestartScreen::on_forward() {
    ModalScreenWithText::on_forward();
    if (!is_top_and_idle())
        return;
    // The pop may let the dialog's last owner go at the next step; the copies outlive it.
    const std::function<void()> callback = m_callback;
    GameDesktop* desktop = m_desktop;
    pop_screen();
    if (callback)
        callback();
    // Comes after the callback: the level-complete screen's callback pops that screen, and that
    // pop is asked for before the restart begins.
    desktop->restart_level();
}

void ConfirmLevelRestartScreen::on_back() {
    ModalScreenWithText::on_back();
    if (is_top_and_idle())
        pop_screen();
}

std::shared_ptr<ConfirmLevelRestartScreen>
create_confirm_level_restart_screen(ScreenSystem& system, GameDesktop& desktop) {
    return std::make_shared<ConfirmLevelRestartScreen>(system, desktop);
}

} // namespace zorva::game::gui

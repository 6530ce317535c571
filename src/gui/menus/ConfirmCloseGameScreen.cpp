/*
 * Builds a question dialog from its skin and sends each button through the same method as its key:
 * ok with Enter, cancel with Escape. Both methods leave the closing and the callback to
 * pop_then_notify. Activation and deactivation work as a pair around the mouse cursor, with
 * m_cursor_shown carrying between them whether there is anything to undo.
 */
#include "gui/menus/ConfirmCloseGameScreen.h"

#include "Core/cursors/CursorManager.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/push_screen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/controls/StaticControls.h"
#include "zorva/log/LogChannel.h"

#include <functional>
#include <ostream>

namespace zorva::game::gui {

namespace {
const char* const k_confirm_close_game_skin_path = "menu/confirm-close-game";
}

ConfirmCloseGameScreen::ConfirmCloseGameScreen(ScreenSystem& system)
    : BasicScreen(system, k_confirm_close_game_skin_path) {
    const std::string path = k_confirm_close_game_skin_path;
    lumo::Control* root = &control();
    m_title = std::make_unique<lumo::StaticText>(root, path + "/title");
    m_ok = std::make_unique<lumo::ImageTextPushButton>(root, path + "/ok");
    m_cancel = std::make_unique<lumo::ImageTextPushButton>(root, path + "/cancel");
    m_ok->set_on_activated([this] { on_forward(); });
    m_cancel->set_on_activated([this] { on_back(); });
}

ConfirmCloseGameScreen::~ConfirmCloseGameScreen() = default;

void ConfirmCloseGameScreen::on_forward() {
    // Input that comes while the dialog is not the top, idle screen is dropped.
    if (!is_top_and_idle())
        return;
    log_info.message("ConfirmCloseGameScreen::on_forward()") << std::endl;
    // The lambda holds its own copy of the answer, so running it does not depend on the dialog
    // outliving its pop.
    const std::function<void()> answer = m_on_answer;
    pop_then_notify(*this, answer ? std::function<void()>([answer] {
        log_info.message("ConfirmCloseGameScreen::on_forward() -> m_notify()") << std::endl;
        answer();
    })
                                  : std::function<void()>());
}

void ConfirmCloseGameScreen::on_back() {
    pop_then_notify(*this, m_on_cancel);
}

void ConfirmCloseGameScreen::on_activated() {
    BasicScreen::on_activated();
    if (ScreenSystem* screens = screen_system())
        if (!screens->cursor_manager().is_visible()) {
            screens->cursor_manager().show();
            // Set only when the cursor was hidden, so a cursor that was already visible stays
            // visible on deactivation.
            m_cursor_shown = true;
        }
}

void ConfirmCloseGameScreen::on_deactivated() {
    BasicScreen::on_deactivated();
    if (!m_cursor_shown)
        return;
    m_cursor_shown = false;
    if (ScreenSystem* screens = screen_system())
        screens->cursor_manager().hide();
}

} // namespace zorva::game::gui

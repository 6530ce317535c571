/*
 * Asks a question whose buttons share the methods of Enter and Escape; both ways close the dialog
 * through pop_then_notify and differ only in the callback handed over.
 */
#include "gui/menus/ConfirmRemoveResultsScreen.h"

#include "gui/screens/ScreenSystem.h"
#include "gui/screens/push_screen.h"
#include "lumo/controls/ImageTextPushButton.h"

#include <string>

namespace zorva::game::gui {

namespace {
const char* const k_confirm_remove_results_skin_path = "menu/confirm-remove-results";
}

ConfirmRemoveResultsScreen::ConfirmRemoveResultsScreen(ScreenSystem& system)
    : ModalScreenWithText(system, k_confirm_remove_results_skin_path) {
    const std::string path = k_confirm_remove_results_skin_path;
    m_ok = std::make_unique<lumo::ImageTextPushButton>(&control(), path + "/ok");
    m_cancel = std::make_unique<lumo::ImageTextPushButton>(&control(), path + "/cancel");
    m_ok->set_on_activated([this] { on_forward(); });
    m_cancel->set_on_activated([this] { on_back(); });
}

ConfirmRemoveResultsScreen::~ConfirmRemoveResultsScreen() = default;

void ConfirmRemoveResultsScreen::on_back() {
    // The empty function means that nobody is notified of a cancel.
    pop_then_notify(*this, {});
}

void ConfirmRemoveResultsScreen::on_forward() {
    // The callback is fetched when the answer is given, so it can be set after the dialog is made.
    pop_then_notify(*this, callback());
}

} // namespace zorva::game::gui

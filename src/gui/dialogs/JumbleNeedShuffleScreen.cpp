/*
 * Shows a notice with a single button and reports when it has been acknowledged. The button calls
 * on_forward, which runs the base handler, drops the press unless the dialog is on top and idle,
 * and then pops and runs the callback held by the DialogCallback base.
 */
#include "gui/dialogs/JumbleNeedShuffleScreen.h"

#include "gui/dialogs/dialog_buttons.h"
#include "gui/screens/push_screen.h"
#include "lumo/controls/ImageTextPushButton.h"

#include <functional>

namespace zorva::game::gui {

namespace {
const char* const k_jumble_need_shuffle_skin_path = "menu/jumble_need_shuffle";
}

JumbleNeedShuffleScreen::JumbleNeedShuffleScreen(ScreenSystem& system)
    : ModalScreenWithText(system, k_jumble_need_shuffle_skin_path) {
    m_ok = make_dialog_button(*this, "/ok", [this] { on_forward(); });
}

JumbleNeedShuffleScreen::~JumbleNeedShuffleScreen() = default;

void JumbleNeedShuffleScreen::on_forward() {
    ModalScreenWithText::on_forward();
    if (!is_top_and_idle())
        return;
    // Copied before the pop, which may release the dialog; from then on no member is read.
    const std::function<void()> answer = callback();
    pop_screen();
    if (answer)
        answer();
}

std::shared_ptr<JumbleNeedShuffleScreen> create_jumble_need_shuffle_screen(ScreenSystem& system) {
    return std::make_shared<JumbleNeedShuffleScreen>(system);
}

} // namespace zorva::game::gui

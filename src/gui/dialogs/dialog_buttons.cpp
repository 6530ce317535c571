/*
 * Gives dialogs a common way to build their buttons and fill in their text from entries below
 * their own skin path.
 */
#include "gui/dialogs/dialog_buttons.h"

#include "gui/screens/ModalScreenWithText.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

namespace zorva::game::gui {

std::unique_ptr<lumo::ImageTextPushButton> make_dialog_button(ModalScreenWithText& dialog,
                                                              const std::string& suffix,
                                                              std::function<void()> on_activated) {
    // The suffix brings its own slash: "menu/TipBuyScreen" and "/ok" give "menu/TipBuyScreen/ok".
    auto button = std::make_unique<lumo::ImageTextPushButton>(&dialog.control(),
                                                              dialog.given_skin_path() + suffix);
    button->set_on_activated(std::move(on_activated));
    // The caller owns the button, and must not let it outlive what the handler captured.
    return button;
}

void set_dialog_text(ModalScreenWithText& dialog) {
    dialog.set_text(lumo::skin().text(dialog.given_skin_path() + "/@text"));
}

} // namespace zorva::game::gui

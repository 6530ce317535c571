// The buttons of the in-level dialogs: each laid out from the dialog's skin path and a suffix,
// on the dialog's control, its activation running the dialog's handler (normally on_forward or
// on_back, reached through the virtual table so that a derived dialog's answer runs).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace zorva::lumo {
class ImageTextPushButton;
}

namespace zorva::game::gui {

class ModalScreenWithText;

std::unique_ptr<lumo::ImageTextPushButton> make_dialog_button(ModalScreenWithText& dialog,
                                                              const std::string& suffix,
                                                              std::function<void()> on_activated);
// The dialog's text: the language text at its skin path + "/@text".
void set_dialog_text(ModalScreenWithText& dialog);

} // namespace zorva::game::gui

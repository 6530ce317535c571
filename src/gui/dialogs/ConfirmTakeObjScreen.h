// The question before the first take of a bonus task, laid out by "menu/ConfirmTakeObjScreen":
// the answer goes to the level game as k_confirm_take_answer with true ("ok") or false ("cancel"),
// then the dialog closes. The desktop makes one with create_confirm_take_obj_screen when the
// level game asks (k_confirm_take_request) and pushes it as a modal screen.
#pragma once

#include "gui/screens/ModalScreenWithText.h"

#include <memory>

namespace zorva::lumo {
class ImageTextPushButton;
}
namespace zorva::game::logic {
class GameActionData;
}

namespace zorva::game::gui {

class ConfirmTakeObjScreen : public ModalScreenWithText {
public:
    // The k_confirm_take_request payload is kept with the dialog; the answer needs none of it.
    ConfirmTakeObjScreen(ScreenSystem& system, std::shared_ptr<logic::GameActionData> obj_data);
    ~ConfirmTakeObjScreen() override;

    // Only while the dialog is the top screen with no screen command queued, so one answer
    // goes per dialog.
    void on_forward() override;
    void on_back() override;

    lumo::ImageTextPushButton& ok_button() const { return *m_ok; }
    lumo::ImageTextPushButton& cancel_button() const { return *m_cancel; }

private:
    void answer_(bool take);

    std::shared_ptr<logic::GameActionData> m_obj_data; // as the desktop gave it; may be empty
    std::unique_ptr<lumo::ImageTextPushButton> m_ok;
    std::unique_ptr<lumo::ImageTextPushButton> m_cancel;
};

std::shared_ptr<ConfirmTakeObjScreen>
create_confirm_take_obj_screen(ScreenSystem& system,
                               std::shared_ptr<logic::GameActionData> obj_data);

} // namespace zorva::game::gui

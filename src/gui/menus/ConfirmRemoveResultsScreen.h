// The question asked before the best results are cleared: "ok" (or Enter) pops the dialog and
// then gives the answer, "cancel" (or Escape) only pops it. Laid out by
// "menu/confirm-remove-results"; pushed as a modal screen.
#pragma once

#include "gui/screens/ModalScreenWithText.h"

#include <memory>

namespace zorva::lumo {
class ImageTextPushButton;
}

namespace zorva::game::gui {

class ConfirmRemoveResultsScreen : public ModalScreenWithText, public DialogCallback<void()> {
public:
    explicit ConfirmRemoveResultsScreen(ScreenSystem& system);
    ~ConfirmRemoveResultsScreen() override;

    void on_back() override;
    void on_forward() override;

    lumo::ImageTextPushButton& ok_button() const { return *m_ok; }
    lumo::ImageTextPushButton& cancel_button() const { return *m_cancel; }

private:
    std::unique_ptr<lumo::ImageTextPushButton> m_ok;
    std::unique_ptr<lumo::ImageTextPushButton> m_cancel;
};

} // namespace zorva::game::gui

// The in-game menu, laid out by "menu/game-break": continue, options and exit. It only reports
// the button pressed to its one answer callback (Escape reports continue); it does not close
// itself, every receiver pops it first. The level screen opens it over a running level.
#pragma once

#include "gui/screens/ModalScreenWithText.h"

#include <memory>

namespace zorva::lumo {
class ImageTextPushButton;
}

namespace zorva::game::gui {

// The menu's buttons, ahead of the class so that its callback can name them.
struct GameBreakButtons {
    enum ButtonId {
        exit = 0,
        continue_game = 1,
        options = 2,
    };
};

class GameBreakScreen : public ModalScreenWithText,
                        public GameBreakButtons,
                        public DialogCallback<void(GameBreakButtons::ButtonId)> {
public:
    explicit GameBreakScreen(ScreenSystem& system);
    ~GameBreakScreen() override;

    // Continue.
    void on_back() override;

    lumo::ImageTextPushButton& continue_button() const { return *m_continue; }
    lumo::ImageTextPushButton& options_button() const { return *m_options; }
    lumo::ImageTextPushButton& exit_button() const { return *m_exit; }

private:
    void on_button_(ButtonId id);

    std::unique_ptr<lumo::ImageTextPushButton> m_continue;
    std::unique_ptr<lumo::ImageTextPushButton> m_options;
    std::unique_ptr<lumo::ImageTextPushButton> m_exit;
};

} // namespace zorva::game::gui

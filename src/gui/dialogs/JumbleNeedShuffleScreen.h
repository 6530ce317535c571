// The notice that the match-three board has no move left and is shuffled, laid out by
// "menu/jumble_need_shuffle" with the text of its template: "ok" closes it and then runs the
// answer callback. The mini-game screen makes one with create_jumble_need_shuffle_screen and
// pushes it as a modal screen.
#pragma once

#include "gui/screens/ModalScreenWithText.h"

#include <memory>

namespace zorva::lumo {
class ImageTextPushButton;
}

namespace zorva::game::gui {

class JumbleNeedShuffleScreen : public ModalScreenWithText, public DialogCallback<void()> {
public:
    explicit JumbleNeedShuffleScreen(ScreenSystem& system);
    ~JumbleNeedShuffleScreen() override;

    // Only while the dialog is the top screen with no screen command queued.
    void on_forward() override;

    lumo::ImageTextPushButton& ok_button() const { return *m_ok; }

private:
    std::unique_ptr<lumo::ImageTextPushButton> m_ok;
};

std::shared_ptr<JumbleNeedShuffleScreen> create_jumble_need_shuffle_screen(ScreenSystem& system);

} // namespace zorva::game::gui

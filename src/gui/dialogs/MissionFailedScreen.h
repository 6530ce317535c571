// The notice that the level's mission failed, laid out by "menu/mission-failed", with one
// "restart" button. The dialog does not close itself: its answer callback receives the button
// and pops it. The level screen makes one with create_mission_failed_screen and pushes it as a
// modal screen.
#pragma once

#include "gui/screens/ModalScreenWithText.h"

#include <memory>

namespace zorva::lumo {
class ImageTextPushButton;
}

namespace zorva::game::gui {

// The dialog's buttons, ahead of the class so that its callback can name them.
struct MissionFailedButtons {
    enum ButtonId {
        restart = 0,
    };
};

class MissionFailedScreen : public ModalScreenWithText,
                            public MissionFailedButtons,
                            public DialogCallback<void(MissionFailedButtons::ButtonId)> {
public:
    explicit MissionFailedScreen(ScreenSystem& system);
    ~MissionFailedScreen() override;

    lumo::ImageTextPushButton& restart_button() const { return *m_restart; }

private:
    std::unique_ptr<lumo::ImageTextPushButton> m_restart;
};

std::shared_ptr<MissionFailedScreen> create_mission_failed_screen(ScreenSystem& system);

} // namespace zorva::game::gui

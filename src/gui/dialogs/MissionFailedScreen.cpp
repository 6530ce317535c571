/*
 * Builds the mission-failed dialog around one button, whose press is passed to the answer callback
 * as the value restart.
 */
#include "gui/dialogs/MissionFailedScreen.h"

#include "gui/screens/ScreenSystem.h"

#include "lumo/controls/ImageTextPushButton.h"

#include <string>

namespace zorva::game::gui {

namespace {
const char* const k_mission_failed_skin_path = "menu/mission-failed";
}

MissionFailedScreen::MissionFailedScreen(ScreenSystem& system)
    : ModalScreenWithText(system, k_mission_failed_skin_path),
      m_restart(std::make_unique<lumo::ImageTextPushButton>(
          &control(), std::string(k_mission_failed_skin_path) + "/restart")) {
    m_restart->set_on_activated([this] {
        // The callback is looked up at the press, so it may be set after construction; while none
        // is set, a press does nothing.
        if (callback())
            callback()(restart);
    });
}

MissionFailedScreen::~MissionFailedScreen() = default;

std::shared_ptr<MissionFailedScreen> create_mission_failed_screen(ScreenSystem& system) {
    return std::make_shared<MissionFailedScreen>(system);
}

} // namespace zorva::game::gui

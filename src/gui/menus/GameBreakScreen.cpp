#include "gui/menus/GameBreakScreen.h"

#include "gui/screens/ScreenSystem.h"

#include "lumo/controls/ImageTextPushButton.h"

#include <string>

namespace zorva::game::gui {

namespace {
const char* const k_game_break_skin_path = "menu/game-break";
}

GameBreakScreen::GameBreakScreen(ScreenSystem& system)
    : ModalScreenWithText(system, k_game_break_skin_path) {
    const std::string path = k_game_break_skin_path;
    m_continue = std::make_unique<lumo::ImageTextPushButton>(&control(), path + "/continue");
    m_options = std::make_unique<lumo::ImageTextPushButton>(&control(), path + "/options");
    m_exit = std::make_unique<lumo::ImageTextPushButton>(&control(), path + "/exit");
    m_continue->set_on_activated([this] { on_button_(continue_game); });
    m_options->set_on_activated([this] { on_button_(options); });
    m_exit->set_on_activated([this] { on_button_(exit); });
}

GameBreakScreen::~GameBreakScreen() = default;

void GameBreakScreen::on_back() {
    on_button_(continue_game);
}

void GameBreakScreen::on_button_(ButtonId id) {
    // A copy: the receiver pops the menu, which may be its last owner's doing.
    if (const std::function<void(ButtonId)> notify = callback())
        notify(id);
}

} // namespace zorva::game::gui

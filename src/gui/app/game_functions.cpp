#include "gui/app/game_functions.h"

#include "gui/app/GameApp.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/SingleSessionController.h"

namespace zorva::game {

namespace {

std::string& data_folder_() {
    static std::string folder;
    return folder;
}

} // namespace

GameApp* app() {
    return dynamic_cast<GameApp*>(lumo::app());
}

gui::ScreenSystem* screen_system() {
    GameApp* game = app();
    return game ? game->game_screen_system() : nullptr;
}

gui::SingleSessionController* session_controller() {
    gui::ScreenSystem* system = screen_system();
    return system ? system->session_controller().get() : nullptr;
}

core::Session* current_session() {
    gui::SingleSessionController* controller = session_controller();
    return controller ? &controller->session() : nullptr;
}

const std::string& base_folder() {
    return data_folder_();
}

void set_base_folder(const std::string& path) {
    std::string& folder = data_folder_();
    folder = path;
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
}

std::string in_base_folder(const std::string& relative) {
    return data_folder_() + relative;
}

} // namespace zorva::game

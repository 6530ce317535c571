// The game-wide accessors that reach the application's singletons through the one GameApp, and
// the data folder that every data file of the game is found in.
#pragma once

#include <string>

namespace zorva::game {

class GameApp;

namespace core {
class Session;
}

namespace gui {
class ScreenSystem;
class SingleSessionController;
} // namespace gui

// Null while there is no game application.
GameApp* app();
// Null before the application made its screen system.
gui::ScreenSystem* screen_system();
gui::SingleSessionController* session_controller();
// The session of the current session controller; null without one.
core::Session* current_session();

// The data folder, "Data/" unless configured; set by the application's start-up and kept with
// one trailing "/" (empty stays empty).
const std::string& base_folder();
void set_base_folder(const std::string& path);
// The data folder followed by the relative path.
std::string in_base_folder(const std::string& relative);

} // namespace zorva::game

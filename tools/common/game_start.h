// The start of the game application as the tools and the tests that start it step through it:
// the logo and the start-up loading, whose worker is waited for on the real clock, until the main
// menu is on top.
#pragma once

namespace zorva::game {
class GameApp;
}

namespace lumo_tools {

// Throws std::runtime_error when the main menu never came on top, or the loading's worker never
// ended within the thread-wait limit.
void run_to_main_menu(zorva::game::GameApp& app);

} // namespace lumo_tools

// The start of the game application as the tools and the tests that start it step through it:
// the logo and the start-up loading, whose worker is waited for on the real clock, until the main
// menu is on top.
#pragma once

#include <filesystem>
#include <string>

namespace zorva::game {
class GameApp;
}
namespace win::testing {
class Sandbox;
}

namespace lumo_tools {

// The player of the name in the profiles file, made the last logged one in the user
// configuration's fallback beside the application's ("config/config_user.cfg.xml" in the
// program folder), so that the main menu makes it current without asking; false when a file
// cannot be written.
bool seed_last_logged_player(const std::filesystem::path& program,
                             const std::filesystem::path& profiles_file, const std::string& name);

// The demo's folder of a player's files below the sandbox's application data.
std::filesystem::path demo_product_folder(const win::testing::Sandbox& sandbox);
// The player of the name seeded in the sandbox as a returning one (seed_last_logged_player over
// the demo's saves), for a start whose main menu must not ask for a player; false when a file
// cannot be written.
bool seed_returning_player(const win::testing::Sandbox& sandbox, const std::string& name);

// Throws std::runtime_error when the main menu never came on top, or the loading's worker never
// ended within the thread-wait limit.
void run_to_main_menu(zorva::game::GameApp& app);

} // namespace lumo_tools

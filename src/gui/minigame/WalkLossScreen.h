// The stealth walk's loss dialog: once a sighting's loss effect has played, the walk's settings
// call it (their loss notifier, which the mini-game screen sets): a dialog on "menu/WalkLossScreen"
// with its title, its text and one button "ok", which closes it and starts the walk again.
#pragma once

namespace zorva::walk {
class Walk;
}

namespace zorva::game::gui {

class ScreenSystem;

inline constexpr const char* k_walk_loss_screen_path = "menu/WalkLossScreen";

// Pushed as a modal screen through the current session controller; nothing without one.
void push_walk_loss_screen(ScreenSystem& screens, walk::Walk& game);

} // namespace zorva::game::gui

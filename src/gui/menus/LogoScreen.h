// The makers' logos, faded in and out one after another when a playing session starts; then the
// screen hands over to the session controller, which goes on with the start-up loading screen.
// The unit's record of the current logo screen is its one owner: the screen goes when the
// controller destroys it, not when it is popped.
#pragma once

#include <functional>

namespace zorva::lumo {
class LogoFaderScreen;
}

namespace zorva::game::gui {

class ScreenSystem;

// Builds the logo screen, records it as the current one (a logo screen recorded before goes
// first) and queues its push straight onto the stack. The hand-over runs once the logos are
// done, with the screen on top and no screen command queued, after the screen's pop was queued.
void show_logo_screen(ScreenSystem& system, std::function<void()> hand_over);
// Null when none is recorded; the close request lets the program go at once over it.
lumo::LogoFaderScreen* current_logo_screen();
// Deletes the current logo screen, which leaves the stack if it is still there, and clears the
// record.
void destroy_logo_screen();

} // namespace zorva::game::gui

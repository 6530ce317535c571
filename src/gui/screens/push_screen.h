// Pushing and popping the game's screens through the current session controller of the
// application's screen system, which keeps each pushed screen alive until it has left the stack
// and tells the screens a pop brings into view.
#pragma once

#include <memory>

namespace zorva::game::gui {

class BasicScreen;

// Each does nothing while the application has no session controller.
void push_screen(std::shared_ptr<BasicScreen> screen);
void push_modal_screen(std::shared_ptr<BasicScreen> screen);
void pop_screen();

} // namespace zorva::game::gui

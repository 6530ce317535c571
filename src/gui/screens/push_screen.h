// Pushing and popping the game's screens through the current session controller of the
// application's screen system, which keeps each pushed screen alive until it has left the stack
// and tells the screens a pop brings into view.
#pragma once

#include <functional>
#include <memory>

namespace zorva::game::gui {

class BasicScreen;

// Each does nothing while the application has no session controller.
void push_screen(std::shared_ptr<BasicScreen> screen);
void push_modal_screen(std::shared_ptr<BasicScreen> screen);
void pop_screen();
// The answer of a dialog that closes itself: when the dialog is the top screen and no command
// waits, pops it, then calls the callback (a copy: the pop may end the dialog's last owner);
// false, nothing done, otherwise, so a second press before the pop has run answers nothing.
bool pop_then_notify(const BasicScreen& dialog, std::function<void()> notify);

} // namespace zorva::game::gui

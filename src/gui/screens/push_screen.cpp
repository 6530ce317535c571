/*
 * Forwards pushes and pops to the session controller, looked up again on each call.
 */
#include "gui/screens/push_screen.h"

#include "gui/app/game_functions.h"
#include "gui/screens/BasicScreen.h"
#include "gui/screens/SessionControllerBase.h"

namespace zorva::game::gui {

void push_screen(std::shared_ptr<BasicScreen> screen) {
    if (SessionControllerBase* controller = session_controller())
        controller->push_screen(std::move(screen));
}

void push_modal_screen(std::shared_ptr<BasicScreen> screen) {
    if (SessionControllerBase* controller = session_controller())
        controller->push_modal_screen(std::move(screen));
}

void pop_screen() {
    if (SessionControllerBase* controller = session_controller())
        controller->pop_screen();
}

bool pop_then_notify(const BasicScreen& dialog, std::function<void()> notify) {
    // The dialog is asked before the pop and not touched afterwards, since the pop may end its
    // last owner; notify is this function's own parameter.
    if (!dialog.is_top_and_idle())
        return false;
    pop_screen();
    if (notify)
        notify();
    return true;
}

} // namespace zorva::game::gui

#include "gui/screens/push_screen.h"

#include "gui/app/game_functions.h"
#include "gui/screens/SingleSessionController.h"

namespace zorva::game::gui {

void push_screen(std::shared_ptr<lumo::BasicScreen> screen) {
    if (SingleSessionController* controller = session_controller())
        controller->push_screen(std::move(screen));
}

void push_modal_screen(std::shared_ptr<lumo::BasicScreen> screen) {
    if (SingleSessionController* controller = session_controller())
        controller->push_modal_screen(std::move(screen));
}

void pop_screen() {
    if (SingleSessionController* controller = session_controller())
        controller->pop_screen();
}

} // namespace zorva::game::gui

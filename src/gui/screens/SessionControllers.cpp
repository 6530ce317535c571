/*
 * Fetches the single-session controller from the system's registry, so repeated calls return the
 * same object.
 */
#include "gui/screens/SessionControllers.h"

#include "gui/screens/ScreenSystem.h"
#include "gui/screens/SingleSessionController.h"

namespace zorva::game::gui {

std::shared_ptr<SingleSessionController> single_session_controller(ScreenSystem& system) {
    return system.controllers().create<SingleSessionController>();
}

} // namespace zorva::game::gui

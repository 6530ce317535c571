#include "gui/tutor/TutorManager.h"

namespace zorva::game {

TutorManager::TutorManager(gui::SessionControllerBase* controller, gui::GameDesktop& desktop)
    : m_controller(controller), m_desktop(&desktop) {}

TutorManager::TutorManager(gui::SessionControllerBase* controller, gui::BasicScreen& screen)
    : m_controller(controller), m_screen(&screen) {}

void TutorManager::show_due_lesson() {}

} // namespace zorva::game

// The tutorial lessons of one owner and the choice of when one is shown. The level desktop
// builds one with its session controller and asks it every frame, while the level runs, to show
// a lesson that is due. So far the level has no lessons: none is ever due.
#pragma once

namespace zorva::game::gui {
class GameDesktop;
class SessionControllerBase;
} // namespace zorva::game::gui

namespace zorva::game {

class TutorManager {
public:
    // Neither is owned; both outlive the manager.
    TutorManager(gui::SessionControllerBase* controller, gui::GameDesktop& desktop);
    TutorManager(const TutorManager&) = delete;
    TutorManager& operator=(const TutorManager&) = delete;

    void show_due_lesson();

    gui::SessionControllerBase* controller() const { return m_controller; }
    gui::GameDesktop* desktop() const { return m_desktop; }

private:
    gui::SessionControllerBase* m_controller; // of the owner's screens; may be null
    gui::GameDesktop* m_desktop;              // the level owner
};

} // namespace zorva::game

// The tutorial lessons of one owner and the choice of when one is shown. The level desktop and
// the mini-game screen each build one with their session controller and ask it every frame,
// while their game runs, to show a lesson that is due. So far there are no lessons: none is ever
// due.
#pragma once

namespace zorva::game::gui {
class BasicScreen;
class GameDesktop;
class SessionControllerBase;
} // namespace zorva::game::gui

namespace zorva::game {

class TutorManager {
public:
    // Neither is owned; both outlive the manager.
    TutorManager(gui::SessionControllerBase* controller, gui::GameDesktop& desktop);
    // The lessons of a screen of its own, without a level (the mini-game screen's).
    TutorManager(gui::SessionControllerBase* controller, gui::BasicScreen& screen);
    TutorManager(const TutorManager&) = delete;
    TutorManager& operator=(const TutorManager&) = delete;

    void show_due_lesson();

    gui::SessionControllerBase* controller() const { return m_controller; }
    // Null for a screen's lessons.
    gui::GameDesktop* desktop() const { return m_desktop; }
    // Null for a level's lessons.
    gui::BasicScreen* screen() const { return m_screen; }

private:
    gui::SessionControllerBase* m_controller; // of the owner's screens; may be null
    gui::GameDesktop* m_desktop = nullptr;    // the level owner
    gui::BasicScreen* m_screen = nullptr;     // the screen owner
};

} // namespace zorva::game

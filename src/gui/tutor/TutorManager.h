// The tutorial lessons of one owner and the choice of when one is shown. Three owners build one:
// the level desktop, the mini-game screen and the trophy screen; each asks it at every step,
// while its play runs, to show a lesson that is due. The lessons' order is their priority. A due
// lesson's tooltips go on a modal overlay (EmptyScreen) that holds the owner's play until it
// closes and tells the manager.
#pragma once

#include "zorva/refs/VitalityInformer.h"

#include <memory>
#include <vector>

namespace zorva::game::core {
class CampaignPlayer;
class Session;
} // namespace zorva::game::core

namespace zorva::game::lib {
class MiniGameBase;
} // namespace zorva::game::lib

namespace zorva::game::logic {
class Game;
} // namespace zorva::game::logic

namespace zorva::lumo {
class Control;
} // namespace zorva::lumo

namespace zorva::screens {
class Screen;
} // namespace zorva::screens

namespace zorva::game::gui {
class BasicScreen;
class GameDesktop;
class MiniGameScreen;
class SessionControllerBase;
} // namespace zorva::game::gui

namespace zorva::game {

class TutorLesson;

using TutorLessons = std::vector<std::shared_ptr<TutorLesson>>;

// The overlay and the tooltips keep a token of it: an owner may end while its lesson is up.
class TutorManager : public VitalityInformer {
public:
    // Neither is owned; both outlive the manager. Each builds its owner's list and attaches it.
    TutorManager(gui::SessionControllerBase* controller, gui::GameDesktop& desktop);
    TutorManager(gui::SessionControllerBase* controller, gui::MiniGameScreen& screen);
    // The trophy room's screen.
    TutorManager(gui::SessionControllerBase* controller, gui::BasicScreen& trophy_screen);
    // For the tests: a level's or the trophy room's kind of owner with lessons of the test's
    // own.
    TutorManager(gui::SessionControllerBase* controller, gui::GameDesktop& desktop,
                 TutorLessons lessons);
    TutorManager(gui::SessionControllerBase* controller, gui::BasicScreen& trophy_screen,
                 TutorLessons lessons);
    ~TutorManager() override;
    TutorManager(const TutorManager&) = delete;
    TutorManager& operator=(const TutorManager&) = delete;

    void show_due_lesson();
    // From the overlay as it closes.
    void on_lesson_closed();

    // Seconds of the owner's clock: level game time, mini-game elapsed time, 0 in the trophy
    // room.
    float owner_time() const;
    // 0 while a lesson is shown.
    float time_since_last_lesson() const;
    void lock_owner();
    void unlock_owner();
    // For a level, the first pushed game screen of this desktop; null when there is none.
    screens::Screen* owner_screen() const;
    lumo::Control* owner_control() const;
    // Null without a mini-game owner.
    lib::MiniGameBase* mini_game() const;
    int mini_game_type() const;
    // Needs a level owner.
    logic::Game& game() const;
    core::Session* session() const;
    // Empty without a player or without campaign data.
    std::shared_ptr<core::CampaignPlayer> campaign_player() const;
    static bool tutor_enabled();

    gui::SessionControllerBase* controller() const { return m_controller; }
    // Null for a screen's lessons.
    gui::GameDesktop* desktop() const { return m_desktop; }
    gui::MiniGameScreen* mini_game_screen() const { return m_mini_game_screen; }
    gui::BasicScreen* trophy_screen() const { return m_trophy_screen; }
    const TutorLessons& lessons() const { return m_lessons; }
    float last_lesson_end() const { return m_last_lesson_end; }
    bool lesson_shown() const { return m_lesson_shown; }

private:
    static TutorLessons create_level_lessons();
    static TutorLessons create_trophy_room_lessons();
    static TutorLessons create_mini_game_lessons();
    void attach_lessons();

    gui::SessionControllerBase* m_controller;          // of the owner's screens; may be null
    gui::GameDesktop* m_desktop = nullptr;             // a level owner
    gui::MiniGameScreen* m_mini_game_screen = nullptr; // a mini-game owner
    gui::BasicScreen* m_trophy_screen = nullptr;       // the trophy room
    TutorLessons m_lessons;                            // in priority order
    float m_last_lesson_end;                           // owner time; -infinity at first
    bool m_lesson_shown = false;                       // from the push to the close
};

} // namespace zorva::game

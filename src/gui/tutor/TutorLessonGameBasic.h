// The base of the level's lessons: they teach only while the level accepts clicks on its scene,
// switch themselves off under an owner without a level, and reach the level's game and desktop
// through the manager.
#pragma once

#include "gui/tutor/TutorLesson.h"

namespace zorva::game::logic {
class Game;
} // namespace zorva::game::logic

namespace zorva::game::gui {
class GameDesktop;
} // namespace zorva::game::gui

namespace zorva::game {

class TutorLessonGameBasic : public TutorLesson {
public:
    explicit TutorLessonGameBasic(int id);
    ~TutorLessonGameBasic() override;

    bool can_teach() override;
    void start() override;

    // Off for this owner only; the player's records stay as they are.
    void disable();
    // Both need a level owner.
    logic::Game& game() const;
    gui::GameDesktop* desktop() const;
};

} // namespace zorva::game

/*
 * Binds lessons to a level's desktop: start() checks once, on attaching, that there is one, while
 * can_teach() asks it at each poll whether it takes input.
 */
#include "gui/tutor/TutorLessonGameBasic.h"

#include "gui/level/GameDesktop.h"
#include "gui/tutor/TutorManager.h"

namespace zorva::game {

TutorLessonGameBasic::TutorLessonGameBasic(int id) : TutorLesson(id) {}

TutorLessonGameBasic::~TutorLessonGameBasic() = default;

bool TutorLessonGameBasic::can_teach() {
    const gui::GameDesktop* level = desktop();
    return level && level->game_input_enabled();
}

void TutorLessonGameBasic::start() {
    // attach() sets m_may_teach just before calling this, so the change lasts.
    if (!desktop())
        disable();
}

void TutorLessonGameBasic::disable() {
    m_may_teach = false;
}

logic::Game& TutorLessonGameBasic::game() const {
    return m_manager->game();
}

gui::GameDesktop* TutorLessonGameBasic::desktop() const {
    return m_manager ? m_manager->desktop() : nullptr;
}

} // namespace zorva::game

/*
 * Sets up a lesson under its id that adds nothing to the tooltip list.
 */
#include "gui/tutor/lessons/TutorLesson_CompoundObj.h"

namespace zorva::game {

TutorLesson_CompoundObj::TutorLesson_CompoundObj() : TutorLessonGameBasic(k_id) {}

TutorLesson_CompoundObj::~TutorLesson_CompoundObj() = default;

void TutorLesson_CompoundObj::tooltips(TooltipList&) {}

} // namespace zorva::game

// The clock: once the level's game time reaches "time_to_teach", a pointer at the clock box;
// taught when closed.
#pragma once

#include "gui/tutor/TutorLessonGameBasic.h"

namespace zorva::game {

class TutorLesson_Time : public TutorLessonGameBasic {
public:
    TutorLesson_Time();
    ~TutorLesson_Time() override;

    // Nothing: the lesson listens to nothing and lives only in a level's tutor.
    void start() override;
    void tooltips(TooltipList& out) override;
    void make_tooltips(TooltipList& out);
};

} // namespace zorva::game

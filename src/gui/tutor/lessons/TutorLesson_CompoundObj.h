// Holds its place and record in the level's list; it never has anything to show.
#pragma once

#include "gui/tutor/TutorLessonGameBasic.h"

namespace zorva::game {

class TutorLesson_CompoundObj : public TutorLessonGameBasic {
public:
    static constexpr int k_id = 23;

    TutorLesson_CompoundObj();
    ~TutorLesson_CompoundObj() override;

    void tooltips(TooltipList& out) override;
};

} // namespace zorva::game

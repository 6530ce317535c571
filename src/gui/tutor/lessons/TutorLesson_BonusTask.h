// The bonus-task panel, pointed at while it is active; taught when the player closes it.
#pragma once

#include "gui/tutor/TutorLessonGameBasic.h"

namespace zorva::game {

class TutorLesson_BonusTask : public TutorLessonGameBasic {
public:
    static constexpr int k_id = 33;

    TutorLesson_BonusTask();
    ~TutorLesson_BonusTask() override;

    void tooltips(TooltipList& out) override;
    void make_tooltips(TooltipList& out);
};

} // namespace zorva::game

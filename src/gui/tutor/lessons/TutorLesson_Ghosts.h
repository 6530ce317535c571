// The ghosts counter of the heads-up display, pointed at once the level has run a while; taught
// when the player closes it, so a level left with it open shows it again later.
#pragma once

#include "gui/tutor/TutorLessonGameBasic.h"

namespace zorva::game {

class TutorLesson_Ghosts : public TutorLessonGameBasic {
public:
    static constexpr int k_id = 29;

    TutorLesson_Ghosts();
    ~TutorLesson_Ghosts() override;

    void start() override;
    void tooltips(TooltipList& out) override;
    // Nothing while the display has no ghosts counter.
    void make_tooltips(TooltipList& out);
};

} // namespace zorva::game

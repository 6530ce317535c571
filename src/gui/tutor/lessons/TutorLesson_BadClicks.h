// The warning before a bad-click foul: once the level's error comes within one click of a foul,
// further bad clicks do not count until the warning has been shown, over the whole level, and
// the level stays paused while it is up.
#pragma once

#include "gui/tutor/TutorLessonGameBasic.h"

namespace zorva::game {

class TutorLesson_BadClicks : public TutorLessonGameBasic {
public:
    static constexpr int k_id = 0;

    TutorLesson_BadClicks();
    ~TutorLesson_BadClicks() override;

    // Also while the scene takes no clicks.
    bool can_teach() override;
    void tooltips(TooltipList& out) override;
    virtual void make_tooltips(TooltipList& out);

    // Whether the level's bad click just made adds to its error.
    bool click_counts() const;

private:
    bool within_a_click_of_foul_() const;
};

} // namespace zorva::game

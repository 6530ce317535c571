// The trophy room's one lesson: on a player's first visit, one boxed tooltip centred over the
// room explains it; closing it teaches the lesson for good.
#pragma once

#include "gui/tutor/TutorLesson.h"

#include <string>

namespace zorva::game {

class TutorLesson_TrophyRoom : public TutorLesson {
public:
    TutorLesson_TrophyRoom();
    ~TutorLesson_TrophyRoom() override;

    void start() override;
    void tooltips(TooltipList& out) override;
    virtual std::wstring text();
    virtual void make_tooltips(TooltipList& out);
};

} // namespace zorva::game

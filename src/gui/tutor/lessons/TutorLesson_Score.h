// The score: from its own "time_to_teach" of game time on, a pointer at the score box; taught
// when closed. Without that value in the common skin the lesson stays silent for the level.
#pragma once

#include "gui/tutor/TutorLessonGameBasic.h"

#include <string>

namespace zorva::game {

class TutorLesson_Score : public TutorLessonGameBasic {
public:
    // Reads "time_to_teach" once; a missing one is logged and keeps the lesson from showing.
    TutorLesson_Score();
    ~TutorLesson_Score() override;

    void start() override;
    void tooltips(TooltipList& out) override;
    virtual std::wstring text() const;
    virtual void make_tooltips(TooltipList& out);

    float time_to_teach() const { return m_time_to_teach; }

private:
    float m_time_to_teach; // game time; +infinity when the skin has none
};

} // namespace zorva::game

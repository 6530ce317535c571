// The task-list panel's hint picture: a pointer at the box where the hovered entry's picture is
// shown, at once when the mouse rests on an entry, else "time_to_teach" after the level start
// or the last take; taught when closed.
#pragma once

#include "gui/tutor/TutorLessonGameBasic.h"
#include "logic/actions/GamePacketClient.h"

namespace zorva::game {

class TutorLesson_TaskElementHintImage : public TutorLessonGameBasic {
public:
    TutorLesson_TaskElementHintImage();
    ~TutorLesson_TaskElementHintImage() override;

    void start() override;
    void tooltips(TooltipList& out) override;
    void make_tooltips(TooltipList& out);

    void on_take();
    float due_time() const { return m_due_time; }

private:
    logic::GamePacketClient m_packet_client;
    float m_due_time; // game time
};

} // namespace zorva::game

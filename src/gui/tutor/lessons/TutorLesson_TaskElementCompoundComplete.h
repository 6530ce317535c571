// A task entry that asks for a compound object to be completed: once such an entry has fully
// appeared, a pointer at it with the spot lit on the level; the later of two such entries wins.
// Taught when closed.
#pragma once

#include "gui/tutor/TutorLessonGameBasic.h"
#include "logic/actions/GamePacketClient.h"

namespace zorva::game::logic {
class GameAction;
} // namespace zorva::game::logic

namespace zorva::game {

class TutorLesson_TaskElementCompoundComplete : public TutorLessonGameBasic {
public:
    TutorLesson_TaskElementCompoundComplete();
    ~TutorLesson_TaskElementCompoundComplete() override;

    void start() override;
    void tooltips(TooltipList& out) override;
    void make_tooltips(TooltipList& out);

    void on_element_appeared(logic::GameAction& action);

    float due_time() const { return m_due_time; }
    int element_index() const { return m_element_index; }

private:
    logic::GamePacketClient m_packet_client;
    float m_due_time;         // game time; +infinity until a compound entry appeared
    int m_element_index = -1; // of the level's task list
};

} // namespace zorva::game

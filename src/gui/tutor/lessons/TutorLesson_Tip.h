// The tip button: a pointer at it a while after the level's objects were made and again after
// each take, used tip or close; without a tip button, a box when a click on a task entry gives
// the tip instead. Taught once it has been shown "teach_times" times, counted over all levels
// in the player's records.
#pragma once

#include "gui/tutor/TutorLessonGameBasic.h"
#include "logic/actions/GamePacketClient.h"

namespace zorva::game {

class TutorLesson_Tip : public TutorLessonGameBasic {
public:
    TutorLesson_Tip();
    ~TutorLesson_Tip() override;

    void start() override;
    void tooltips(TooltipList& out) override;
    void make_tooltips(TooltipList& out);

    void on_level_objects_created();
    // Also what a closed tooltip does.
    void on_take();
    void on_tip_used();

    float due_time() const { return m_due_time; }

private:
    logic::GamePacketClient m_packet_client;
    float m_due_time = 0.0f; // game time
};

} // namespace zorva::game

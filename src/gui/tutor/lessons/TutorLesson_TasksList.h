// The task list of one play mode: a pointer at the panel a while after the level started, once
// its first entry has fully appeared, again after each close, until the player takes an object
// in a level of that mode.
#pragma once

#include "gui/tutor/TutorLessonGameBasic.h"
#include "logic/actions/GamePacketClient.h"

#include <string>

namespace zorva::game {

class TutorLesson_TasksList : public TutorLessonGameBasic {
public:
    // Ids 1 to 4, for the play modes 0 to 3; the mode is argument - 1 for 1 to 5, else -1.
    explicit TutorLesson_TasksList(int argument);
    ~TutorLesson_TasksList() override;

    void start() override;
    void tooltips(TooltipList& out) override;
    void make_tooltips(TooltipList& out);

    void on_level_started();
    void on_take();
    void postpone();
    std::wstring mode_text() const;

    int play_mode() const { return m_play_mode; }
    float due_time() const { return m_due_time; }

private:
    int m_play_mode;
    logic::GamePacketClient m_packet_client;
    float m_due_time = 0.0f; // game time
};

} // namespace zorva::game

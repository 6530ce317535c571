// A lesson that speaks once a game action of one kind has been sent: one boxed tooltip with a
// fixed text over the whole owner control, taught when the player closes it. The action's
// payload is not read.
#pragma once

#include "gui/tutor/TutorLesson.h"
#include "logic/actions/GamePacketClient.h"

#include <string>

namespace zorva::game::logic {
class GameAction;
} // namespace zorva::game::logic

namespace zorva::game {

class TutorLessonByEvent : public TutorLesson {
public:
    // Teaches at once: no gap after a previous lesson.
    TutorLessonByEvent(int id, int event_kind, std::string text_path);
    ~TutorLessonByEvent() override;

    void start() override;
    void tooltips(TooltipList& out) override;
    virtual void make_tooltips(TooltipList& out);

    void on_event(logic::GameAction& action);
    bool fired() const { return m_fired; }

private:
    logic::GamePacketClient m_packet_client;
    int m_event_kind;
    std::string m_text_path; // in the language skin
    bool m_fired = false;
};

} // namespace zorva::game

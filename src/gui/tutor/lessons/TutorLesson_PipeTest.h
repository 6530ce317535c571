// The pipe assembly's test button: once the player has tested pipes that do not join yet, a box
// says what the button does; taught when it is closed.
#pragma once

#include "gui/tutor/TutorLesson.h"
#include "logic/actions/GamePacketClient.h"

namespace zorva::game {

class TutorLesson_PipeTest : public TutorLesson {
public:
    TutorLesson_PipeTest();
    ~TutorLesson_PipeTest() override;

    void start() override;
    void tooltips(TooltipList& out) override;
    virtual void make_tooltips(TooltipList& out);

    void on_test_failed() { m_test_failed = true; }
    bool test_failed() const { return m_test_failed; }

private:
    logic::GamePacketClient m_packet_client;
    bool m_test_failed = false;
};

} // namespace zorva::game

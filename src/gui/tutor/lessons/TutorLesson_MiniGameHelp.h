// The running mini-game's rules on demand: one showing per press of the host's help button. It
// is never taught, so every press counts one more showing in the player's records.
#pragma once

#include "gui/tutor/TutorLesson.h"
#include "logic/actions/GamePacketClient.h"

namespace zorva::game {

class TutorLesson_MiniGameHelp : public TutorLesson {
public:
    TutorLesson_MiniGameHelp();
    ~TutorLesson_MiniGameHelp() override;

    void start() override;
    void tooltips(TooltipList& out) override;
    void make_tooltips(TooltipList& out);

    void on_help_requested() { m_requested = true; }
    bool requested() const { return m_requested; }

private:
    logic::GamePacketClient m_packet_client;
    bool m_requested = false;
};

} // namespace zorva::game

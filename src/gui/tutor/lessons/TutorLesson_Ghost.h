// The ghost foul, explained once the first ghost has come: shown although the scene takes no
// clicks while the ghost runs.
#pragma once

#include "gui/tutor/TutorLessonGameBasic.h"
#include "logic/actions/GamePacketClient.h"

namespace zorva::game {

class TutorLesson_Ghost : public TutorLessonGameBasic {
public:
    static constexpr int k_id = 20;

    TutorLesson_Ghost();
    ~TutorLesson_Ghost() override;

    bool can_teach() override;
    void start() override;
    void tooltips(TooltipList& out) override;
    virtual void make_tooltips(TooltipList& out);

    bool ghost_seen() const { return m_ghost_seen; }

private:
    logic::GamePacketClient m_packet_client; // kind 13
    bool m_ghost_seen = false;
};

} // namespace zorva::game

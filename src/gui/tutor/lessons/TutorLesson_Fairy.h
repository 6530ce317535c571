// The fairy hint, shown the first time a fairy is wholly on the screen: a pointer at the fairy
// with its glow left undimmed.
#pragma once

#include "gui/tutor/TutorLessonGameBasic.h"
#include "logic/actions/GamePacketClient.h"

#include <memory>

namespace zorva::game::gui {
class FairyRenderer;
} // namespace zorva::game::gui

namespace zorva::game {

class TutorLesson_Fairy : public TutorLessonGameBasic {
public:
    static constexpr int k_id = 30;

    TutorLesson_Fairy();
    ~TutorLesson_Fairy() override;

    bool can_teach() override;
    void start() override;
    void tooltips(TooltipList& out) override;
    virtual void make_tooltips(TooltipList& out);

private:
    logic::GamePacketClient m_packet_client; // kind 29
    std::weak_ptr<gui::FairyRenderer> m_fairy;
};

} // namespace zorva::game

// The radio's transmitting stage in three steps, "text", "alphabet" and "switch", each a pointer
// at its part of the panel shown after the previous one closed; taught after the third. Once
// started it does not start again while the lesson lives.
#pragma once

#include "gui/tutor/TutorLesson.h"
#include "gui/tutor/TutorTooltip.h"
#include "logic/actions/GamePacketClient.h"

#include <string>

namespace zorva::game {

class TutorLesson_RadioTransmitting : public TutorLesson {
public:
    TutorLesson_RadioTransmitting();
    ~TutorLesson_RadioTransmitting() override;

    void start() override;
    void tooltips(TooltipList& out) override;
    void make_tooltips(TooltipList& out);

    void on_step_closed();
    // 0 "text", 1 "alphabet", 2 "switch", else empty.
    static std::string step_name(int step);
    gui::TutorRegion step_region() const;
    std::wstring step_text() const;
    math::Point2<int> step_target() const;

    int step() const { return m_step; }
    bool showing() const { return m_showing; }
    bool started() const { return m_started; }

private:
    logic::GamePacketClient m_packet_client; // subscribes to nothing: the radio's stage is asked
    int m_step = 0;
    bool m_showing = false;
    bool m_started = false;
};

} // namespace zorva::game

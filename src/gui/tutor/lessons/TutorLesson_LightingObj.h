// In a dark level a light source is lit by a click: the first one that needs no particular
// lighter is pointed at a while after the level's objects are made, and again after each
// closing, until any object is lit.
#pragma once

#include "gui/tutor/TutorLessonGameBasic.h"
#include "logic/actions/GamePacketClient.h"

#include <memory>

namespace zorva::game::logic {
class MaterialObj;
} // namespace zorva::game::logic

namespace zorva::game {

class TutorLesson_LightingObj : public TutorLessonGameBasic {
public:
    static constexpr int k_id = 27;

    TutorLesson_LightingObj();
    ~TutorLesson_LightingObj() override;

    void start() override;
    void tooltips(TooltipList& out) override;
    // Nothing while the target is gone or hidden.
    void make_tooltips(TooltipList& out);

    const std::weak_ptr<logic::MaterialObj>& target() const { return m_target; }
    float due_time() const { return m_due_time; }

private:
    void on_level_objs_created_();
    void on_light_source_change_(logic::GameAction& action);

    logic::GamePacketClient m_packet_client;    // kinds 2 and 1
    std::weak_ptr<logic::MaterialObj> m_target; // the light source to light
    float m_due_time;                           // game time from which it may show
};

} // namespace zorva::game

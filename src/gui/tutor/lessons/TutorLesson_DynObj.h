// Dynamic objects open on a click: pointed at once the objects still to find lie inside them,
// and again a while after each closing of the tooltip, until any dynamic object changes state.
#pragma once

#include "gui/tutor/TutorLessonGameBasic.h"
#include "logic/actions/GamePacketClient.h"

#include <memory>

namespace zorva::game::logic {
class DynamicObj;
} // namespace zorva::game::logic

namespace zorva::game {

class TutorLesson_DynObj : public TutorLessonGameBasic {
public:
    static constexpr int k_id = 22;

    TutorLesson_DynObj();
    ~TutorLesson_DynObj() override;

    void start() override;
    void tooltips(TooltipList& out) override;
    virtual void make_tooltips(TooltipList& out);
    // Scheduled when elements first wait inside dynamic objects or when all of them do;
    // unscheduled while the level is edited or when none does.
    void update_schedule();

    const std::weak_ptr<logic::DynamicObj>& target() const { return m_target; }
    float due_time() const { return m_due_time; }

private:
    void on_level_objs_created_();
    void on_dyn_obj_enabled_(logic::GameAction& action);

    logic::GamePacketClient m_packet_client;   // kinds 2, 45, 14 and 12
    std::weak_ptr<logic::DynamicObj> m_target; // the object pointed at
    float m_due_time;                          // game time from which it may show
    int m_total = 0;                           // task elements at the last check
    int m_inside = 0;                          // of them, those inside dynamic objects
};

} // namespace zorva::game

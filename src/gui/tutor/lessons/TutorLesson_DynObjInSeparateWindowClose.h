// A dynamic object shown open in the separate window is closed again by a click: the player is
// reminded once nothing still to find lies inside it, until such a window closes.
#pragma once

#include "gui/tutor/TutorLessonGameBasic.h"
#include "logic/actions/GamePacketClient.h"

#include <memory>

namespace zorva::game::logic {
class DynamicObj;
} // namespace zorva::game::logic

namespace zorva::game {

class TutorLesson_DynObjInSeparateWindowClose : public TutorLessonGameBasic {
public:
    static constexpr int k_id = 44;

    TutorLesson_DynObjInSeparateWindowClose();
    ~TutorLesson_DynObjInSeparateWindowClose() override;

    void start() override;
    void tooltips(TooltipList& out) override;
    virtual void make_tooltips(TooltipList& out);
    // Due once the window has been open "time_to_teach" seconds when nothing remaining is in
    // it, a while after the first elements leave it otherwise; never while it holds them all.
    void update_schedule();

    const std::weak_ptr<logic::DynamicObj>& target() const { return m_target; }
    float due_time() const { return m_due_time; }

private:
    void on_dyn_obj_change_state_(logic::GameAction& action);

    logic::GamePacketClient m_packet_client;   // kinds 2, 45 and 12
    std::weak_ptr<logic::DynamicObj> m_target; // the object whose window opened last
    float m_open_time = 0.0f;                  // game time at which that window opened
    float m_due_time;                          // game time from which it may show
    int m_total = 0;                           // task elements at the last check
    int m_outside = 0;                         // of them, those the window cannot complete
};

} // namespace zorva::game

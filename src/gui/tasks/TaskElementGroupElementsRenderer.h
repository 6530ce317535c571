// The level screen's picture of one group element: it shows each member as the member becomes
// available (kind 35) and fades a completed member out (kind 34) before the group may complete,
// holding the group's completion (kind 36) while a fade-out runs. It forgets the group once the
// group completed (kind 37). The drawing itself comes with the renderers' looks.
#pragma once

#include "logic/actions/GamePacketClient.h"

#include <map>
#include <set>

namespace zorva::game::logic {
class GameAction;
class TaskElementGroupElementsManager;
} // namespace zorva::game::logic

namespace zorva::game::gui {

class TaskElementGroupElementsRenderer {
public:
    TaskElementGroupElementsRenderer(logic::GamePacketSender& sender,
                                     const logic::TaskElementGroupElementsManager& manager,
                                     float fade_out_time);
    TaskElementGroupElementsRenderer(const TaskElementGroupElementsRenderer&) = delete;
    TaskElementGroupElementsRenderer& operator=(const TaskElementGroupElementsRenderer&) = delete;

    // Runs the fade-outs down by the frame time.
    void update(float frame_time);

    // Null once the group completed.
    const logic::TaskElementGroupElementsManager* manager() const { return m_manager; }
    bool member_shown(unsigned member_index) const { return m_shown.count(member_index) != 0; }
    bool fading_out() const { return !m_fading_out.empty(); }

private:
    void on_member_completed_(logic::GameAction& action);
    void on_member_available_(logic::GameAction& action);
    void on_can_complete_(logic::GameAction& action);
    void on_complete_(logic::GameAction& action);

    logic::GamePacketClient m_client;
    const logic::TaskElementGroupElementsManager* m_manager; // the group; not owned
    float m_fade_out_time;                                   // seconds a member takes to go
    std::set<unsigned> m_shown;                              // members on screen
    std::map<unsigned, float> m_fading_out;                  // member → fade-out time left
};

} // namespace zorva::game::gui

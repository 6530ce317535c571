// The level screen's picture of the parts of a compound-complete element: once the last part is
// set and the element asks to complete (kind 36), the parts still show for a while, and the
// completion waits for them. It forgets the element once it completed (kind 37). The drawing
// itself comes with the renderers' looks.
#pragma once

#include "logic/actions/GamePacketClient.h"

namespace zorva::game::logic {
class GameAction;
class TaskElementManagerBase;
} // namespace zorva::game::logic

namespace zorva::game::gui {

class CompoundObjItemsRenderer {
public:
    CompoundObjItemsRenderer(logic::GamePacketSender& sender,
                             const logic::TaskElementManagerBase& manager, float show_out_time);
    CompoundObjItemsRenderer(const CompoundObjItemsRenderer&) = delete;
    CompoundObjItemsRenderer& operator=(const CompoundObjItemsRenderer&) = delete;

    // Runs the show-out down by the frame time.
    void update(float frame_time);

    // Null once the element completed.
    const logic::TaskElementManagerBase* manager() const { return m_manager; }
    bool showing_out() const { return m_show_out_started && m_show_out_left > 0.0f; }

private:
    void on_can_complete_(logic::GameAction& action);
    void on_complete_(logic::GameAction& action);

    logic::GamePacketClient m_client;
    const logic::TaskElementManagerBase* m_manager; // the element's manager; not owned
    float m_show_out_left;                          // seconds the parts still show
    bool m_show_out_started = false;                // the last part is set
};

} // namespace zorva::game::gui

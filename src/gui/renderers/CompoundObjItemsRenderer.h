// The level screen's picture of the parts of a compound-complete element, made by the desktop
// when the element's entry appears in the task list and its parts are drawn with it: once the
// last part is set and the element asks to complete (kind 36), the parts still show for a
// while, and the completion waits for them. It is finished once the element completed (kind
// 37). The drawing itself comes with the renderers' looks.
#pragma once

#include "gui/renderers/BasicRenderer.h"
#include "logic/actions/GamePacketClient.h"

#include <memory>

namespace zorva::game::logic {
class GameAction;
struct TaskElementBase;
} // namespace zorva::game::logic

namespace zorva::game::gui {

class CompoundObjItemsRenderer : public BasicGameRenderer {
public:
    // On the desktop session's sender; show_out_time is how long the parts still show.
    CompoundObjItemsRenderer(GameDesktop& desktop, std::shared_ptr<logic::TaskElementBase> element,
                             float show_out_time = 0.0f);

    bool is_finished() override { return !m_element; }
    void draw(Lumo::Graphics&) override {}
    void draw_under(Lumo::Graphics&) override {}
    // Runs the show-out down by the frame time.
    void update(float frame_time) override;
    bool visible_when_locked() const override { return true; }

    // Null once the element completed.
    const std::shared_ptr<logic::TaskElementBase>& element() const { return m_element; }
    bool showing_out() const { return m_show_out_started && m_show_out_left > 0.0f; }

private:
    void on_can_complete_(logic::GameAction& action);
    void on_complete_(logic::GameAction& action);

    logic::GamePacketClient m_client;
    std::shared_ptr<logic::TaskElementBase> m_element; // the compound-complete element served
    float m_show_out_left;                             // seconds the parts still show
    bool m_show_out_started = false;                   // the last part is set
};

} // namespace zorva::game::gui

// An invisible control that lets a screen go on: a select press, or the space bar, runs its
// handler. The in-level message and pause dialogs lay one over their whole control.
#pragma once

#include "lumo/controls/Control.h"

#include <functional>

namespace zorva::game::gui {

class DummyAnyKeyScreenControl : public lumo::Control {
public:
    // Joins the parent (none for null).
    explicit DummyAnyKeyScreenControl(lumo::Control* parent);

    // Select presses and every key event.
    bool accepts(const lumo::events::Event& event) override;
    // Captures a select press or a press of the space bar and runs the handler; other keys go
    // on to the next control.
    bool handle(const lumo::events::Event& event) override;

    void set_handler(std::function<void()> handler) { m_handler = std::move(handler); }

private:
    std::function<void()> m_handler; // empty until set
};

} // namespace zorva::game::gui

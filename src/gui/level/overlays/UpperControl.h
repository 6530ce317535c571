// An empty control the size of the screen, drawn above its parent: its owner gives it a drawing
// function, which runs after the control's own drawing. The level desktop draws through it what
// must lie above the heads-up display.
#pragma once

#include "lumo/controls/Control.h"

#include <functional>

namespace zorva::game::gui {

class UpperControl : public lumo::Control {
public:
    using DrawFunction = std::function<void(Lumo::Graphics& g)>;

    // Joins the parent (none for null) at (0, 0) with the size "screen/@lx" by "screen/@ly".
    explicit UpperControl(lumo::Control* parent);
    ~UpperControl() override;

    // Replaces the one given before; an empty one draws nothing.
    void set_draw_function(DrawFunction draw_function);

protected:
    void on_draw(Lumo::Graphics& g) override;

private:
    DrawFunction m_draw_function;
};

} // namespace zorva::game::gui

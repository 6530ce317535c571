// What the screen system asks of a tooltip it shows as the widget manager's popup: the offset
// it takes off the place it chose, and the call when it hides the tooltip. The framed and text
// tooltips build on it.
#pragma once

#include "zorva/lumo/controls/Control.h"

namespace zorva::lumo {

class Tooltip : public Control {
public:
    Tooltip() = default;
    ~Tooltip() override;

    // Appended after the control's operations: the screen system hid the shown tooltip.
    virtual void on_tooltip_hidden();

    // Subtracted from the point at which the screen system places the tooltip.
    math::Point2<int> offset() const { return m_offset; }
    void set_offset(const math::Point2<int>& offset) { m_offset = offset; }

private:
    math::Point2<int> m_offset; // (0, 0) unless the tooltip wants to sit elsewhere
};

} // namespace zorva::lumo

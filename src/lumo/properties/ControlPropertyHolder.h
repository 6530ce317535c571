// The rectangle holders of a control: "position" and "dimensions" bound to the control's
// setters. ControlPropertyHolder serves the control base (fallback rectangle, shown while the
// control is visually editable, visible and on the top screen); PropertyControlHolder serves
// tooltips (the control's own rectangle first, shown while visible and on the top screen).
#pragma once

#include "lumo/properties/RectanglePropertyHolder.h"

#include <string>

namespace zorva::lumo {

class Control;

class ControlPropertyHolder : public RectanglePropertyHolder {
public:
    // The control is not owned.
    ControlPropertyHolder(Control* control, const std::string& name, const std::string& manager_id);
    ~ControlPropertyHolder() override;

    // The control's own current size.
    math::Dimensions2<int> dimensions() override;
    math::Point2<int> screen_position() override;
    bool is_shown() override;

private:
    Control* m_control;
};

class PropertyControlHolder : public RectanglePropertyHolder {
public:
    // The control is not owned; a width or height of 0 or less of its rectangle becomes 50.
    PropertyControlHolder(Control* control, const std::string& name, bool common);
    ~PropertyControlHolder() override;

    math::Point2<int> screen_position() override;
    bool is_shown() override;

private:
    Control* m_control;
};

} // namespace zorva::lumo

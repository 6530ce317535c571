/*
 * Ties a control's stored position and dimensions to its setters, and answers where the control's
 * frame lies and whether it is shown. Both constructors register their updaters through one
 * helper, so stored values can already move or resize the control while its holder is being
 * constructed. Later queries read the control live through the raw pointer, so the control must
 * outlive its holder.
 */
#include "lumo/properties/ControlPropertyHolder.h"

#include "lumo/controls/Control.h"
#include "lumo/properties/PropertyValueUpdater.h"
#include "lumo/properties/property_values.h"

namespace zorva::lumo {

namespace {

void bind_rectangle_(properties::PropertyHolder& holder, Control& control) {
    // The current position is passed along as the value to start from; the updater captures the
    // control by reference and must not run once it is gone.
    point_value(holder, "position", control.position(),
                make_updater(control, &Control::set_position));
    dimensions_value(holder, "dimensions", control.dimensions(),
                     make_updater(control, &Control::set_dimensions));
}

} // namespace

ControlPropertyHolder::ControlPropertyHolder(Control* control, const std::string& name,
                                             const std::string& manager_id)
    : RectanglePropertyHolder(name, manager_id), m_control(control) {
    bind_rectangle_(*this, *control);
}

ControlPropertyHolder::~ControlPropertyHolder() = default;

math::Dimensions2<int> ControlPropertyHolder::dimensions() {
    return m_control->dimensions();
}

math::Point2<int> ControlPropertyHolder::screen_position() {
    return m_control->screen_position();
}

bool ControlPropertyHolder::is_shown() {
    return m_control->is_visually_editable() && m_control->visible() &&
           is_control_on_active_screen(*m_control);
}

PropertyControlHolder::PropertyControlHolder(Control* control, const std::string& name, bool common)
    : RectanglePropertyHolder(name, control->position(), control->dimensions(), common),
      m_control(control) {
    bind_rectangle_(*this, *control);
}

PropertyControlHolder::~PropertyControlHolder() = default;

math::Point2<int> PropertyControlHolder::screen_position() {
    return m_control->screen_position();
}

bool PropertyControlHolder::is_shown() {
    return m_control->visible() && is_control_on_active_screen(*m_control);
}

} // namespace zorva::lumo

/*
 * Lets stored properties place a spot, and reports the spot's frame relative to the control it is
 * drawn in. The constructor binds the spot's setters, while the screen queries read spot and owner
 * afresh on each call, so a moved owner carries the frame along.
 */
#include "lumo/properties/PropertySpotHolder.h"

#include "lumo/controls/Control.h"
#include "lumo/properties/PropertyValueUpdater.h"
#include "lumo/properties/property_values.h"
#include "lumo/spots/BasicSpot.h"

namespace zorva::lumo {

PropertySpotHolder::PropertySpotHolder(BasicSpot* spot, Control* owner, const std::string& name,
                                       bool position_only, const std::string& manager_id)
    : RectanglePropertyHolder(name, manager_id), m_spot(spot), m_owner(owner) {
    point_value(*this, "position", spot->position(), make_updater(*spot, &BasicSpot::set_position));
    if (!position_only)
        dimensions_value(*this, "dimensions", spot->dimensions(),
                         make_updater(*spot, &BasicSpot::set_dimensions));
}

PropertySpotHolder::~PropertySpotHolder() = default;

math::Point2<int> PropertySpotHolder::screen_position() {
    const math::Point2<int> at = m_spot->position();
    if (!m_owner)
        return at;
    // With the owner at (100, 50) and the spot at (10, 5), the frame starts at (110, 55).
    const math::Point2<int> owner = m_owner->screen_position();
    return {owner.x + at.x, owner.y + at.y};
}

bool PropertySpotHolder::is_shown() {
    return m_owner && is_control_on_active_screen(*m_owner);
}

} // namespace zorva::lumo

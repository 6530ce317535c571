/*
 * Publishes a spot's rectangle as named properties: each value starts from the spot's present
 * state and is paired with an updater made from the matching setter.
 */
#include "zorva/lumo/properties/PropertySpotHolder.h"

#include "zorva/lumo/properties/PropertyValueUpdater.h"
#include "zorva/lumo/properties/property_values.h"
#include "zorva/lumo/spots/BasicSpot.h"

namespace zorva::lumo {

PropertySpotHolder::PropertySpotHolder(BasicSpot* spot, Control* owner, const std::string& name,
                                       bool position_only, const std::string& manager_id)
    : RectanglePropertyHolder(name, manager_id), m_spot(spot), m_owner(owner) {
    // The spot is dereferenced here, so it must not be null; with position_only no dimensions
    // property exists.
    point_value(*this, "position", spot->position(), make_updater(*spot, &BasicSpot::set_position));
    if (!position_only)
        dimensions_value(*this, "dimensions", spot->dimensions(),
                         make_updater(*spot, &BasicSpot::set_dimensions));
}

PropertySpotHolder::~PropertySpotHolder() = default;

} // namespace zorva::lumo

// The two answers of a spot holder that ask its owner control, standing in until the control
// base exists: its unit defines them (the owner's window position plus the spot's; the owner on
// the top screen), and this file goes. Here a spot holder has no owner and lies at the spot.
#include "zorva/lumo/properties/PropertySpotHolder.h"
#include "zorva/lumo/spots/BasicSpot.h"

namespace zorva::lumo {

math::Point2<int> PropertySpotHolder::screen_position() {
    return spot()->position();
}

bool PropertySpotHolder::is_shown() {
    return true;
}

} // namespace zorva::lumo

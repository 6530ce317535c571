// The rectangle holder of a spot: "position" (and, unless position-only, "dimensions") bound to
// the spot's setters, so the spot takes the stored values at once and follows every edit. Its
// frame lies in the owner control's area. The spot's owner keeps the holder and destroys it no
// later than the spot.
#pragma once

#include "lumo/properties/RectanglePropertyHolder.h"

#include <string>

namespace zorva::lumo {

class BasicSpot;
class Control;

class PropertySpotHolder : public RectanglePropertyHolder {
public:
    // Neither the spot nor the owner is owned.
    PropertySpotHolder(BasicSpot* spot, Control* owner, const std::string& name, bool position_only,
                       const std::string& manager_id);
    ~PropertySpotHolder() override;

    // The owner control's window position plus the spot's position; shown while the owner is on
    // the top screen. Without an owner the frame lies at the spot and is not shown.
    math::Point2<int> screen_position() override;
    bool is_shown() override;

    BasicSpot* spot() const { return m_spot; }
    Control* owner() const { return m_owner; }

private:
    BasicSpot* m_spot;
    Control* m_owner; // in whose area the spot is drawn
};

} // namespace zorva::lumo

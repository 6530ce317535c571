// The campaign map, laid out by "menu/campaign": one control per location the player can go
// to, named by the location's level id, with a title text for its tooltip; going to a location
// makes it the current one. The level's change-location manager finds the map among the
// session controller's screens and walks its locations as a ring. So far the map draws nothing
// of its own and its locations are given by its owner.
#pragma once

#include "gui/screens/BasicScreen.h"
#include "lumo/controls/Control.h"
#include "zorva/text/BasicStrDup.h"

#include <memory>
#include <string>
#include <vector>

namespace zorva::game::gui {

// One location of the map.
class LocationControl : public lumo::Control {
public:
    LocationControl(lumo::Control* parent, BasicStrDup name);

    const BasicStrDup& location_name() const { return m_name; }

private:
    BasicStrDup m_name; // the location's level id
};

class CampaignScreen : public BasicScreen {
public:
    explicit CampaignScreen(ScreenSystem& system);
    ~CampaignScreen() override;

    // Appended to the list; a name already listed adds nothing.
    void add_location(const BasicStrDup& name);
    const std::vector<std::shared_ptr<LocationControl>>& location_controls() const {
        return m_locations;
    }
    // The language text "menu/campaign/levels/" + name + "/tooltip".
    std::wstring location_title(const LocationControl& location) const;
    // Nothing for a name the map does not list.
    void go_to_location(const BasicStrDup& name);
    // Empty until the player went somewhere.
    const BasicStrDup& current_location() const { return m_current; }

private:
    std::vector<std::shared_ptr<LocationControl>> m_locations; // in the map's order
    BasicStrDup m_current;
};

} // namespace zorva::game::gui

#include "gui/menus/CampaignScreen.h"

#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

namespace zorva::game::gui {

namespace {
const char* const k_campaign_skin_path = "menu/campaign";
}

LocationControl::LocationControl(lumo::Control* parent, BasicStrDup name)
    : m_name(std::move(name)) {
    if (parent)
        parent->add_control(this);
}

CampaignScreen::CampaignScreen(ScreenSystem& system) : BasicScreen(system, k_campaign_skin_path) {}

CampaignScreen::~CampaignScreen() = default;

void CampaignScreen::add_location(const BasicStrDup& name) {
    for (const auto& location : m_locations)
        if (location->location_name() == name)
            return;
    m_locations.push_back(std::make_shared<LocationControl>(&control(), name));
}

std::wstring CampaignScreen::location_title(const LocationControl& location) const {
    return lumo::skin().text(std::string(k_campaign_skin_path) + "/levels/" +
                             location.location_name().str() + "/tooltip");
}

void CampaignScreen::go_to_location(const BasicStrDup& name) {
    for (const auto& location : m_locations)
        if (location->location_name() == name)
            m_current = name;
}

} // namespace zorva::game::gui

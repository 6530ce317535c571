// The way out of a campaign level to a neighbouring location without the map: when the cursor
// rests in a strip along the left or right edge of the playing field, a tooltip names the
// previous or next location of the campaign map and the cursor turns into an arrow; a click
// there leaves the level and selects that location on the map. A strip along the bottom edge
// leads back to the map. The desktop builds one for every level that has a level id and
// updates it while the game runs; it is switched on by the common skin's "left_right_offset" at
// "menu/game/ChangeLocationManager" and a campaign map among the session's screens.
#pragma once

#include "logic/actions/GamePacketClient.h"
#include "zorva/text/BasicStrDup.h"

#include <memory>
#include <string>

namespace zorva::game::logic {
class GameAction;
class TooltipExpiredCallback;
class TooltipHideCallback;
} // namespace zorva::game::logic

namespace zorva::game::gui {

class CampaignScreen;
class GameDesktop;
class LocationControl;

class ChangeLocationManager {
public:
    enum Side { k_none = 0, k_left = 1, k_right = 2, k_down = 3 };

    explicit ChangeLocationManager(GameDesktop& desktop);
    // The hide handle, the tooltip's owner, the map and the packet client go, in that order.
    ~ChangeLocationManager();
    ChangeLocationManager(const ChangeLocationManager&) = delete;
    ChangeLocationManager& operator=(const ChangeLocationManager&) = delete;

    // The strip under the cursor and its tooltip, while game input is on; the tooltip goes
    // while it is off.
    void update();
    // The cursor the strip under the mouse asks for; -1 for none.
    int cursor_index() const;

    bool enabled() const { return m_enabled; }
    int side() const { return m_side; }
    // The location the side leads to; empty for none (side 1 or 2 only).
    BasicStrDup neighbour(int side) const;
    // The strip under the mouse now.
    int zone() const;

private:
    const LocationControl* neighbour_control_(int side) const;
    // The campaign button of the display, enabled; false without a display.
    bool campaign_button_enabled_() const;
    // The text of the campaign button's text tooltip; empty without one.
    std::wstring campaign_button_tooltip_text_() const;
    // The display's campaign action; true when it ran.
    bool run_campaign_action_() const;
    void hide_tooltip_();
    void refresh_tooltip_();
    // k_bad_click.
    void on_click_(logic::GameAction& action);

    GameDesktop* m_desktop; // not owned
    logic::GamePacketClient m_packet_client;
    std::weak_ptr<CampaignScreen> m_campaign_screen;                  // the first among the screens
    std::shared_ptr<logic::TooltipExpiredCallback> m_tooltip_manager; // of the tooltip shown last
    std::weak_ptr<logic::TooltipHideCallback> m_tooltip_hide;         // the tooltip's own
    bool m_enabled = false;
    int m_left_right_offset = 10; // width of the side strips, pixels
    int m_down_offset = 10;       // height of the bottom strip, pixels
    int m_side = k_none;          // the strip under the cursor
};

} // namespace zorva::game::gui

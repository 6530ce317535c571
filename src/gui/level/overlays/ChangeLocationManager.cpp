/*
 * Turns the mouse position into a side of the playing field, and the side into a tooltip, a cursor
 * and a click action. update() finds the side through zone() and rebuilds the tooltip only when it
 * changes; cursor_index() and on_click_() read that stored side, not the mouse. Neighbours are
 * looked up on demand in the campaign screen's list, and the screen is held weakly, so once it is
 * gone no side leads to a neighbour. A click leaves through the display's campaign action, then
 * asks the campaign screen for the chosen location.
 */
#include "gui/level/overlays/ChangeLocationManager.h"

#include "Core/session/Session.h"
#include "gui/app/game_functions.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/interface/Interface.h"
#include "gui/menus/CampaignScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/SessionControllerBase.h"
#include "lib/converters/vector_strings.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/objdata/TooltipCallbacks.h"
#include "lumo/controls/Tooltip.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <vector>

namespace zorva::game::gui {

namespace {

const std::string k_change_location_skin_path = "menu/game/ChangeLocationManager";

logic::GamePacketSender* session_sender() {
    // Without a current session the packet client is built on a null sender.
    core::Session* session = current_session();
    return session ? &session->packet_sender() : nullptr;
}

// The desktop is still being built: the screens are the application's.
std::shared_ptr<CampaignScreen> first_campaign_screen() {
    const ScreenSystem* screens = screen_system();
    if (!screens)
        return nullptr;
    if (const std::shared_ptr<SessionControllerBase>& controller = screens->session_controller())
        for (const std::shared_ptr<BasicScreen>& screen : controller->screens())
            if (auto campaign = std::dynamic_pointer_cast<CampaignScreen>(screen))
                return campaign;
    return nullptr;
}

const char* side_path(int side) {
    switch (side) {
    case ChangeLocationManager::k_left:
        return "/tooltip_left";
    case ChangeLocationManager::k_right:
        return "/tooltip_right";
    default:
        // This branch also takes k_none, but refresh_tooltip_() returns on an empty text before it
        // asks for a path without a side.
        return "/tooltip_down";
    }
}

} // namespace

ChangeLocationManager::ChangeLocationManager(GameDesktop& desktop)
    : m_desktop(&desktop), m_packet_client(session_sender()),
      m_campaign_screen(first_campaign_screen()) {
    lumo::Skin& skin = lumo::skin_common();
    // Both conditions are settled once, here. When either fails, no click handler is subscribed
    // and update() never looks for a side.
    m_enabled = skin.attribute_exist(k_change_location_skin_path, "left_right_offset") &&
                !m_campaign_screen.expired();
    if (!m_enabled)
        return;
    // The handler keeps a plain this. The client is a member and the manager can't be copied, so
    // the pointer stays right for as long as the client exists.
    m_packet_client.subscribe(logic::k_bad_click,
                              [this](logic::GameAction& action) { on_click_(action); });
    m_left_right_offset =
        skin.int_value_or_default(k_change_location_skin_path, "left_right_offset", 10);
    m_down_offset = skin.int_value_or_default(k_change_location_skin_path, "down_offset", 10);
}

ChangeLocationManager::~ChangeLocationManager() {
    m_tooltip_hide.reset();
    m_tooltip_manager.reset();
    m_campaign_screen.reset();
}

// The result is a plain pointer into the campaign screen's list, and the lock taken here ends on
// return. Use it at once and don't store it.
const LocationControl* ChangeLocationManager::neighbour_control_(int side) const {
    const std::shared_ptr<CampaignScreen> campaign = m_campaign_screen.lock();
    if (!campaign || (side != k_left && side != k_right))
        return nullptr;
    const std::vector<std::shared_ptr<LocationControl>>& locations = campaign->location_controls();
    // With a single location the wrap-around below would name the current level as its own
    // neighbour.
    if (locations.size() < 2)
        return nullptr;
    const BasicStrDup& here = m_desktop->level_id();
    for (std::size_t i = 0; i < locations.size(); ++i) {
        if (!(locations[i]->location_name() == here))
            continue;
        const std::size_t n = locations.size();
        // The list is a ring. Of 4 locations, left of index 0 is (0 + 4 - 1) % 4 = 3 and right of
        // index 3 is 0; adding n before subtracting keeps the unsigned index from wrapping below
        // zero. With 2 locations both sides lead to the same one.
        return locations[side == k_left ? (i + n - 1) % n : (i + 1) % n].get();
    }
    return nullptr;
}

BasicStrDup ChangeLocationManager::neighbour(int side) const {
    const LocationControl* location = neighbour_control_(side);
    return location ? location->location_name() : BasicStrDup();
}

// The side strips are tested before the bottom one, so they own the lower corners. A side strip
// without a neighbour answers k_none there and does not fall through to k_down. For a field from x
// = 0 to 800 and an offset of 10, left is 0 to 9 and right is 790 to 799.
int ChangeLocationManager::zone() const {
    const math::Box2<int> r = m_desktop->playfield_rect();
    const math::Point2<int> mouse = mouse_position(*m_desktop);
    const bool in_rows = r.top <= mouse.y && mouse.y < r.bottom;
    if (r.left <= mouse.x && mouse.x < r.left + m_left_right_offset && in_rows)
        return neighbour(k_left).empty() ? k_none : k_left;
    if (r.right - m_left_right_offset <= mouse.x && mouse.x < r.right && in_rows)
        return neighbour(k_right).empty() ? k_none : k_right;
    if (r.left <= mouse.x && mouse.x < r.right && r.bottom - m_down_offset <= mouse.y &&
        mouse.y < r.bottom && campaign_button_enabled_())
        return k_down;
    return k_none;
}

void ChangeLocationManager::update() {
    if (m_enabled && m_desktop->game_input_enabled()) {
        const int side = zone();
        // Acting only on a change keeps the tooltip where the mouse entered the strip; otherwise
        // it would be hidden and created again at each update.
        if (side != m_side) {
            m_side = side;
            refresh_tooltip_();
        }
        return;
    }
    hide_tooltip_();
}

void ChangeLocationManager::hide_tooltip_() {
    // The handle is weak because the tooltip can vanish on its own; then there is nothing to hide.
    if (const std::shared_ptr<logic::TooltipHideCallback> hide = m_tooltip_hide.lock())
        (*hide)();
}

void ChangeLocationManager::refresh_tooltip_() {
    // The old tooltip goes first, since its handle is overwritten below and could not be reached
    // afterwards.
    hide_tooltip_();
    std::wstring text;
    if (m_side == k_left || m_side == k_right) {
        const std::shared_ptr<CampaignScreen> campaign = m_campaign_screen.lock();
        if (const LocationControl* location = neighbour_control_(m_side); campaign && location)
            text = campaign->location_title(*location);
    } else if (m_side == k_down) {
        text = campaign_button_tooltip_text_();
    }
    // An empty text means no side, a neighbour that can't be found, or a campaign button without a
    // text tooltip. The old tooltip stays hidden and no new one is made.
    if (text.empty())
        return;
    const std::string path = k_change_location_skin_path + side_path(m_side);
    lumo::Skin& skin = lumo::skin_common();
    // The absolute offset is read per cursor kind, for instance from
    // "offset_absolute_custom_cursor", while the relative one is shared by both.
    const std::string cursor_kind =
        m_desktop->screen_system_of().custom_cursors() ? "_custom_cursor" : "_system_cursor";
    const lib::Vector2I absolute = lib::vector2i_from_string(
        skin.string_value(path, "offset_absolute" + cursor_kind, "0; 0"), true);
    const lib::Vector2F relative =
        lib::vector2f_from_string(skin.string_value(path, "offset_relative", "0; 0"), true);
    const math::Point2<int> mouse = mouse_position(*m_desktop);
    // Assigning here also releases this manager's hold on the previous tooltip's callback.
    m_tooltip_manager = std::make_shared<logic::TooltipExpiredCallback>([] {});
    auto payload = std::make_shared<logic::GameActionCreateTooltip>(
        k_change_location_skin_path + "/tooltip",
        math::Point2<int>{mouse.x + absolute.x, mouse.y + absolute.y}, m_tooltip_manager);
    payload->text = text;
    payload->offset = {relative.x, relative.y};
    m_desktop->on_game_action(
        std::make_shared<logic::GameAction>(logic::k_create_tooltip, payload));
    // Read only after the desktop has been given the action, so that a handle put into the payload
    // during handling is the one hide_tooltip_() later locks.
    m_tooltip_hide = payload->tooltip_interface;
}

void ChangeLocationManager::on_click_(logic::GameAction&) {
    if (m_side == k_left || m_side == k_right) {
        // The name is taken before the campaign action runs, because the lookup depends on the
        // current level's id and the action leaves that level.
        const BasicStrDup to = neighbour(m_side);
        if (to.empty() || !m_desktop->interface() || m_campaign_screen.expired())
            return;
        // The location is chosen only if the action ran. The campaign screen is locked after it,
        // not before, so a screen that went away meanwhile is simply skipped.
        if (run_campaign_action_())
            if (const std::shared_ptr<CampaignScreen> campaign = m_campaign_screen.lock())
                campaign->go_to_location(to);
    } else if (m_side == k_down && m_desktop->interface()) {
        run_campaign_action_();
    }
}

int ChangeLocationManager::cursor_index() const {
    switch (m_side) {
    case k_left:
        return 19;
    case k_right:
        return 20;
    case k_down:
        return 21;
    default:
        return -1;
    }
}

bool ChangeLocationManager::campaign_button_enabled_() const {
    const Interface* display = m_desktop->interface();
    return display && display->campaign_button() && display->campaign_button()->enabled();
}

std::wstring ChangeLocationManager::campaign_button_tooltip_text_() const {
    const Interface* display = m_desktop->interface();
    if (!display || !display->campaign_button())
        return {};
    // A tooltip of another kind fails the cast and counts as having no text.
    const auto text =
        std::dynamic_pointer_cast<lumo::TextTooltip>(display->campaign_button()->tooltip());
    return text ? text->text() : std::wstring();
}

bool ChangeLocationManager::run_campaign_action_() const {
    Interface* display = m_desktop->interface();
    return display && display->on_campaign();
}

} // namespace zorva::game::gui

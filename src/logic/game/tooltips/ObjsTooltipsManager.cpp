/*
 * Each update compares the cursor with the last position seen, then either turns to the object it
 * rests on or tests whether the present tooltip must go. show_tooltip does the turning: it hides
 * the old tooltip, sends the create action and keeps the hide callback that comes back in the
 * payload. Updates, bad clicks and expiry share m_tooltip_obj, and an object already held there is
 * not asked for again.
 */
#include "logic/game/tooltips/ObjsTooltipsManager.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/fixed_texts.h"
#include "logic/game/attach_game_client.h"
#include "logic/game/game/Game.h"
#include "logic/objdata/TooltipCallbacks.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/placement/ObjsMap.h"
#include "logic/objects/records/ObjReaction.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace zorva::game::logic {

namespace {

constexpr std::uint8_t k_tooltips_manager_version = 0;

// The object map's search square; declared here too, where the tooltips' search comes from.
lumo::ConfigValueReadOnly<float> g_tooltips_objs_box_search_size("game/@objs_box_search_size",
                                                                 5.0f);

float tooltips_skin_setting(const char* key, float default_value) {
    return lumo::skin_common().float_value_or_default(k_objs_tooltips_manager_skin_path, key,
                                                      default_value);
}

// Never set, or emptied on purpose, as opposed to an object that has gone.
bool tooltip_obj_never_set(const std::weak_ptr<MaterialObj>& obj) {
    // An expired weak pointer still has its old place in the ownership order, so it differs from
    // an empty one although lock() gives null for both.
    const std::weak_ptr<MaterialObj> empty;
    return !obj.owner_before(empty) && !empty.owner_before(obj);
}

// Compares what the pointers lock to, so an expired pointer equals an empty one. That is why
// show_tooltip({}) does nothing for an object that has gone and on_update hides that tooltip
// itself.
bool same_tooltip_obj(const std::weak_ptr<MaterialObj>& a, const std::weak_ptr<MaterialObj>& b) {
    return a.lock() == b.lock();
}

} // namespace

bool has_tooltip_reaction(const MaterialObj& obj) {
    const std::vector<ObjReaction>& reactions = obj.reactions_at_curr_state();
    return std::any_of(reactions.begin(), reactions.end(), [](const ObjReaction& reaction) {
        return reaction.action.type() == ObjActionId::tooltip;
    });
}

ObjsTooltipsManager::ObjsTooltipsManager(const ObjsTooltipsManager& other)
    : Obj(other), m_client(other.m_client), m_hide_callback(other.m_hide_callback),
      m_tooltip_pos(other.m_tooltip_pos), m_tooltip_obj(other.m_tooltip_obj),
      m_cursor_pos(other.m_cursor_pos), m_cursor_move_time(other.m_cursor_move_time) {}

void ObjsTooltipsManager::write(io::OStream& stream) const {
    Obj::write(stream);
    stream << k_tooltips_manager_version;
}

void ObjsTooltipsManager::read(io::IStream& stream) {
    Obj::read(stream);
    std::uint8_t version = 0;
    // Read to keep the stream in step with write(); nothing depends on the value.
    stream >> version;
}

void ObjsTooltipsManager::on_game_set() {
    if (!attach_game_client(m_game, m_client))
        return;
    m_client.subscribe(k_bad_click, [this](GameAction& action) { on_bad_click(action); });
}

std::weak_ptr<MaterialObj> ObjsTooltipsManager::obj_under_cursor_() const {
    return m_game->objs_map().find_obj(*m_game, m_game->cursor_position());
}

void ObjsTooltipsManager::on_update(float /*frame_time*/) {
    if (!m_game)
        return;
    const math::Point2<float> cursor = m_game->cursor_position();
    if (cursor.x != m_cursor_pos.x || cursor.y != m_cursor_pos.y) {
        m_cursor_pos = cursor;
        // Restarts the rest time. It begins at infinity, so the test below cannot pass until a
        // cursor position has been recorded.
        m_cursor_move_time = m_game->game_time();
    }
    const std::weak_ptr<MaterialObj> under = obj_under_cursor_();
    const std::shared_ptr<MaterialObj> obj = under.lock();
    // With the default of 3 seconds and a cursor last moved at 10, this first passes at game time
    // 13. An object with a tooltip reaction of its own goes on to the hide tests instead.
    if (obj &&
        static_cast<double>(tooltips_skin_setting("time_for_tooltip", 3.0f)) +
                static_cast<double>(m_cursor_move_time) <=
            static_cast<double>(m_game->game_time()) &&
        !has_tooltip_reaction(*obj)) {
        show_tooltip(under);
        return;
    }
    const std::shared_ptr<MaterialObj> tooltip_obj = m_tooltip_obj.lock();
    if (!tooltip_obj) {
        // The object went (taken and removed): its tooltip must not stay over nothing.
        if (tooltip_obj_never_set(m_tooltip_obj))
            return;
        if (const std::shared_ptr<TooltipHideCallback> hide = m_hide_callback.lock()) {
            // Cleared before the call, because m_tooltip_obj stays expired and later updates come
            // here again: they must find nothing left to hide.
            m_hide_callback.reset();
            (*hide)();
        }
        return;
    }
    // The cursor is over nothing or over another object; the other one has to pass the rest test
    // on a later update.
    if (obj != tooltip_obj) {
        show_tooltip({});
        return;
    }
    const float distance = tooltips_skin_setting("tooltip_hide_distance", 20.0f);
    const float dx = m_cursor_pos.x - m_tooltip_pos.x;
    const float dy = m_cursor_pos.y - m_tooltip_pos.y;
    // Squares are compared, so no root is needed: with the default 20, an offset of (12, 16) gives
    // 400 and the tooltip stays, while (12, 17) gives 433 and it goes.
    if (dx * dx + dy * dy > distance * distance)
        show_tooltip({});
}

void ObjsTooltipsManager::show_tooltip(const std::weak_ptr<MaterialObj>& obj) {
    if (same_tooltip_obj(obj, m_tooltip_obj))
        return;
    // The old tooltip goes first, since a new request below replaces the callback that reaches it.
    if (const std::shared_ptr<TooltipHideCallback> hide = m_hide_callback.lock())
        (*hide)();
    std::string title;
    if (const std::shared_ptr<MaterialObj> shown = obj.lock())
        if (const std::shared_ptr<PresentationData> presentation = shown->presentation_data_curr())
            title = presentation->title_key.str();
    const math::Point2<float> cursor =
        m_game ? m_game->cursor_position() : math::Point2<float>(0.0f, 0.0f);
    if (!title.empty() && m_game) {
        m_expired_callback =
            std::make_shared<TooltipExpiredCallback>([this] { on_tooltip_expired(); });
        auto payload = std::make_shared<GameActionCreateTooltip>(
            std::string(k_objs_tooltips_manager_skin_path) + "/tooltip",
            math::Point2<int>(static_cast<int>(cursor.x), static_cast<int>(cursor.y)),
            m_expired_callback);
        payload->title_key = title;
        m_game->do_action(std::make_shared<GameAction>(k_create_tooltip, payload));
        // Read only after do_action, when a handler has had its chance to fill the shared payload.
        m_hide_callback = payload->tooltip_interface;
    }
    // Also for an untitled object, so that the hide test measures from where it was met.
    m_tooltip_pos = cursor;
    m_tooltip_obj = obj;
}

void ObjsTooltipsManager::on_bad_click(GameAction& /*action*/) {
    if (!m_game)
        return;
    const std::weak_ptr<MaterialObj> clicked = obj_under_cursor_();
    if (same_tooltip_obj(clicked, m_tooltip_obj))
        return;
    // Hiding comes before the reaction test, so a click on nothing, or on an object with a tooltip
    // reaction, still ends the old tooltip.
    show_tooltip({});
    const std::shared_ptr<MaterialObj> obj = clicked.lock();
    if (obj && !has_tooltip_reaction(*obj))
        show_tooltip(clicked);
}

void ObjsTooltipsManager::on_tooltip_expired() {
    // An emptied pointer counts as never set, so on_update does not hide again what has ended, and
    // the same object can be shown anew.
    m_tooltip_obj.reset();
}

} // namespace zorva::game::logic

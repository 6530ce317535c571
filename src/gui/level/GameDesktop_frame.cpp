// The desktop's four per-frame steps (the cursor speed, the scrolling of the scene, the cursor
// shape and the need-item hint over an object) and the small accessors the level gui reads.
#include "gui/level/GameDesktop.h"
#include "gui/level/GameDesktop_Impl_.h"

#include "Core/cursors/CursorManager.h"
#include "Core/session/FoulParams.h"
#include "Core/session/Session.h"
#include "framework/app/LumoAppBase.h"
#include "framework/app/app_pointer.h"
#include "gui/app/game_functions.h"
#include "gui/level/interface/Interface.h"
#include "gui/level/overlays/ChangeLocationManager.h"
#include "gui/renderers/characters/GhostRenderer.h"
#include "gui/screens/ScreenSystem.h"
#include "lib/converters/cursor_names.h"
#include "lib/drawing/tooltip_fitting.h"
#include "logic/objdata/candle_lighter_obj_name.h"
#include "logic/objdata/level/BadClicks.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/placement/ObjsMap.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/controls/Tooltip.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zorva::game::gui {

namespace {

// Carries the state that lasts from one frame to the next: the smoothed cursor speed, a camera
// move under way, the cursor to put back and the hint now shown. Each step reads the mouse afresh
// and can be called on its own, but reset_frame_steps has to clear this state before another level
// uses it. A camera move is started elsewhere by setting its flag and remaining distance, and
// update_scrolling then works it off. update_cursor lets several sources name the cursor, the
// later ones overriding the earlier.
lumo::ConfigValueReadOnly<float> g_frame_camera_speed("game/@camera_speed", 100.0f);
lumo::ConfigValueReadOnly<unsigned int> g_frame_scrolling_zone_width("game/@scrolling_zone_width",
                                                                     200u);
lumo::ConfigValueReadOnly<float> g_frame_ghost_kick_time("game/@ghost_kick_time", 0.5f);
// The error sum at which cursor_hide_alpha makes the cursor fully transparent.
lumo::ConfigValueReadOnly<float> g_frame_error_for_foul("bad_clicks/@error_for_foul", 5.0f);

constexpr const char* k_need_item_tooltip_path = "menu/tutor/tooltip";
constexpr const char* k_need_candle_text = "menu/tips/need_candle";
constexpr const char* k_need_match_text = "menu/tips/need_match";
constexpr const char* k_ghost_kicking_cursor = "ghost_kicking";
constexpr const char* k_ghost_aiming_cursor = "ghost_aiming";
// The game's marking mode while the level editor edits it.
constexpr std::int32_t k_frame_editing_mode = 1;

} // namespace

// --- The steps.

void GameDesktop::Impl_::reset_frame_steps() {
    m_input.release_scroll_keys();
    m_camera_moving = false;
    m_camera_remaining = 0.0f;
    m_last_mouse_position = {};
    m_cursor_speed = 0.0f;
    // Forgets the saved cursor without putting it back; a caller that wants it back has to call
    // reset_cursor first.
    m_cursor_saved = false;
    // Until note_ghost_kick stores a game time, update_cursor measures the kicking period from
    // this value.
    m_last_ghost_kick_time = -k_never;
    drop_need_item_hint_();
    m_candle_names.reset();
    // Clearing the flag along with the names makes candle_names look them up again for the next
    // level.
    m_candle_names_asked = false;
}

void GameDesktop::Impl_::measure_cursor_speed(float dt) {
    const math::Point2<int> mouse = mouse_position(*m_desktop);
    const auto dx = static_cast<float>(mouse.x - m_last_mouse_position.x);
    const auto dy = static_cast<float>(mouse.y - m_last_mouse_position.y);
    const float distance = std::sqrt(dx * dx + dy * dy);
    // Settles at distance / dt for a steady movement; a step of no time counts as 0.01 s.
    const float step = dt == 0.0f ? 0.01f : dt;
    // Each step adds the new distance and then shrinks the total a little, so a jerk fades out
    // over several frames. At 10 pixels per step of 0.02 s the first value is 10 / 1.02, about
    // 9.8, and the speed climbs towards 500, where (500 + 10) / 1.02 gives 500 again.
    m_cursor_speed = (m_cursor_speed + distance) / (1.0f + std::fabs(step));
    m_last_mouse_position = mouse;
}

// The area includes its left and top edges but not its right and bottom ones, and a mouse outside
// it hits no zone. For an area from 0 to 1024 and a zone of 200, the left zone is x below 200 and
// the right one starts at 824. In an area narrower than two zones both can be hit at once.
ScrollZones scroll_zones_hit(const math::Box2<int>& area, const math::Point2<int>& mouse,
                             int zone_width) {
    ScrollZones zones;
    if (mouse.x < area.left || area.right <= mouse.x || mouse.y < area.top ||
        area.bottom <= mouse.y)
        return zones;
    zones.left = mouse.x < area.left + zone_width;
    zones.right = area.right - zone_width <= mouse.x;
    return zones;
}

void GameDesktop::Impl_::update_scrolling(bool running, float dt) {
    if (!running) {
        // Lets go of the scroll keys, so one held when the game stops does not go on scrolling
        // afterwards. A camera move is only paused: its remaining distance is kept.
        m_input.release_scroll_keys();
        return;
    }
    // The distance for this frame: a speed of 100 and a dt of 0.02 give 2.
    const float step = g_frame_camera_speed.value() * dt;
    if (m_camera_moving) {
        // The last step takes what is left, so the move ends exactly.
        if (step > std::fabs(m_camera_remaining)) {
            // With 5 left and a step of 2 the camera moves 2, 2 and then the remaining 1. If the
            // step equals what is left, the branch below brings the rest to 0 and the next frame
            // with a positive step ends the move here.
            m_game.scroll_planes(m_camera_remaining);
            m_camera_remaining = 0.0f;
            m_camera_moving = false;
        } else {
            // The remaining distance carries the direction, negative for the left, while the step
            // is a plain length.
            const float amount = m_camera_remaining < 0.0f ? -step : step;
            m_game.scroll_planes(amount);
            m_camera_remaining -= amount;
        }
        // Keys and edge zones are not consulted while the camera moves by itself, so the player
        // cannot pull it off its target.
        return;
    }
    const ScrollZones zones =
        scroll_zones_hit(m_desktop->playfield_rect(), mouse_position(*m_desktop),
                         static_cast<int>(g_frame_scrolling_zone_width.value()));
    // Key and zone together still scroll by one step. Left and right are tested separately, so
    // when both apply the game gets two opposite scrolls.
    if (m_input.scroll_left_key() || zones.left)
        m_game.scroll_planes(-step);
    if (m_input.scroll_right_key() || zones.right)
        m_game.scroll_planes(step);
}

// Fades in proportion to the error: with a limit of 5, an error of 0 gives 255, 2.5 gives 127 and
// 5 or more gives 0. A limit of zero or less would make the division meaningless, so there any
// error at all hides the cursor.
int cursor_hide_alpha(float error, float error_for_foul) {
    if (error_for_foul <= 0.0f)
        return error > 0.0f ? 0 : 255;
    const float alpha = (1.0f - error / error_for_foul) * 255.0f;
    return static_cast<int>(std::clamp(alpha, 0.0f, 255.0f));
}

// The saved flag stays set, so this can be called every frame and restores the same cursor each
// time.
void GameDesktop::Impl_::reset_cursor() {
    if (m_cursor_saved && Lumo::g_app)
        Lumo::g_app->set_cursor(m_saved_cursor_id);
}

void GameDesktop::Impl_::update_cursor(bool running) {
    if (!running) {
        reset_cursor();
        return;
    }
    CursorManager& cursor = m_screen_system->cursor_manager();
    std::string name;
    // With game input off the name starts out empty, but the sources below may still supply one.
    if (m_desktop->game_input_enabled())
        name = m_game.cursor_id();
    // An index of -1 means that the display has no wish of its own. The location change is asked
    // after it and so wins over both the display and the game.
    if (m_interface && m_interface->cursor_index() != -1)
        name = lib::cursor_type_to_string(m_interface->cursor_index());
    if (m_change_location_manager && m_change_location_manager->cursor_index() != -1)
        name = lib::cursor_type_to_string(m_change_location_manager->cursor_index());

    bool any_ghost = false;
    bool aimed_at = false;
    const math::Point2<int> mouse = mouse_position(*m_desktop);
    for (const std::weak_ptr<GhostRenderer>& entry : m_renderer_list.ghosts())
        if (const std::shared_ptr<GhostRenderer> ghost = entry.lock()) {
            any_ghost = true;
            // Once one vulnerable ghost is under the mouse, the remaining ones are no longer
            // hit-tested.
            aimed_at = aimed_at || (ghost->is_vulnerable() && ghost->hit(mouse));
        }
    if (any_ghost) {
        // The kick goes before the aim: after a kick at 10.0 with a period of 0.5, the kicking
        // cursor stays up to and including 10.5 wherever the mouse is. If neither applies, the
        // name chosen above stands.
        if (m_game.game_time() <= m_last_ghost_kick_time + g_frame_ghost_kick_time.value())
            name = k_ghost_kicking_cursor;
        else if (aimed_at)
            name = k_ghost_aiming_cursor;
    }

    if (!name.empty()) {
        // Has to happen before the first set_cursor, which would replace the cursor to be
        // remembered. It is done once only, or one of the game's own cursors would later be taken
        // for the original.
        if (!m_cursor_saved && Lumo::g_app) {
            m_saved_cursor_id = Lumo::g_app->get_cursor();
            m_cursor_saved = true;
        }
        // A cursor the skin does not describe is reported once, not at every frame.
        if (name != cursor.current_id() && name != m_unknown_cursor) {
            cursor.set_cursor(name);
            // If the manager did not take the name over, it is remembered and not tried again
            // while it stays the wanted one; a name that was accepted clears the memory.
            m_unknown_cursor = cursor.current_id() == name ? std::string() : name;
        }
    } else {
        reset_cursor();
    }

    // Under any other type of foul the alpha is not touched here.
    if (m_session->foul_cursor_hide_params().type == core::foul_type_cursor_hide)
        cursor.set_alpha(
            cursor_hide_alpha(m_game.bad_clicks().sum(), g_frame_error_for_foul.value()));
}

void GameDesktop::Impl_::drop_need_item_hint_() {
    if (!m_need_item_hint)
        return;
    // The desktop was given a bare pointer to the tooltip, so the tooltip must leave its parent
    // before the reference held here is released.
    m_need_item_hint->remove_from_parent();
    m_need_item_hint.reset();
}

std::shared_ptr<const logic::CandleLighterObjName> GameDesktop::Impl_::candle_names() {
    // Found once per level: a level without the candle puzzle reports it only the first time.
    if (!m_candle_names_asked && m_objs_data_manager) {
        m_candle_names = logic::candle_lighter_obj_name(*m_objs_data_manager);
        // Set even when nothing was found, so an empty answer is remembered too. Without a data
        // manager the flag stays false and a later call tries again.
        m_candle_names_asked = true;
    }
    return m_candle_names;
}

void GameDesktop::Impl_::update_need_item_hint() {
    const std::shared_ptr<logic::MaterialObj> obj = m_desktop->obj_under_cursor();
    if (!obj)
        return;
    std::string wanted;
    if (const std::shared_ptr<const logic::CandleLighterObjName> candle = candle_names()) {
        const logic::CandleLighterObjName& names = *candle;
        const std::string presentation = obj->presentation_curr_name().str();
        // An empty candlestick asks for a candle only while the campaign has none.
        if (!presentation.empty() && presentation == names.empty_candlestick_presentation &&
            !m_game.campaign_has_obj(names.candle))
            wanted = k_need_candle_text;
        else if (!presentation.empty() && presentation == names.lit_candlestick_presentation &&
                 !obj->lighting_is_on() && !m_game.campaign_has_obj(names.match))
            wanted = k_need_match_text;
    }
    if (wanted.empty()) {
        drop_need_item_hint_();
        return;
    }
    const std::wstring text = lumo::skin().text(wanted);
    // The tooltip is rebuilt only when its text changes; otherwise the one on display is kept and
    // merely moved.
    if (!m_need_item_hint || m_need_item_hint->text() != text) {
        drop_need_item_hint_();
        m_need_item_hint = std::make_shared<lumo::TextTooltip>(k_need_item_tooltip_path, text);
        m_desktop->add_control(m_need_item_hint.get());
    }
    const math::Point2<int> mouse = mouse_position(*m_desktop);
    const math::Box2<int> screen =
        Lumo::g_app ? math::Box2<int>(0, 0, Lumo::g_app->m_width, Lumo::g_app->m_height)
                    : math::Box2<int>();
    // Done at every update with an object that needs the hint, so the tooltip follows the mouse.
    lib::place_tooltip(*m_need_item_hint, mouse.x, mouse.y, 0, screen);
}

// --- The accessors.

bool GameDesktop::game_locked() const {
    return m->m_game.is_locked();
}

bool GameDesktop::has_level() const {
    return !level_id().empty();
}

bool GameDesktop::is_playing_level() const {
    // A level open in the editor counts as loaded but not as played.
    return has_level() && m->m_game.marking_mode() != k_frame_editing_mode;
}

std::shared_ptr<logic::MaterialObj> GameDesktop::obj_under_cursor() const {
    // The map's answer is a weak reference, so the result is null when there is no object or it is
    // already gone.
    return m->m_game.objs_map().find_obj(m->m_game, mouse_position_f(*this)).lock();
}

std::shared_ptr<const logic::CandleLighterObjName> GameDesktop::candle_names() {
    return m->candle_names();
}

bool GameDesktop::tooltips_allowed() const {
    // A count rather than a flag, so several holders can block at once and tooltips return only
    // when the last one lets go.
    return m->m_tooltip_block_count <= 0;
}

bool GameDesktop::tutor_allowed() const {
    return m->m_tutor_block_count <= 0;
}

void GameDesktop::note_ghost_kick() {
    // Opens the period in which update_cursor shows the kicking cursor; another kick within it
    // starts the period again.
    m->m_last_ghost_kick_time = game_time();
}

bool GameDesktop::is_active() const {
    return m->m_active;
}

} // namespace zorva::game::gui

// The side of the level desktop that the level game reaches and that reaches the level game:
// the set-up of a level from its prepared data, the way in of the game actions, the per-frame
// hooks and the level's finish.
#include "gui/level/GameDesktop.h"
#include "gui/level/GameDesktop_Impl_.h"

#include "Core/cursors/CursorManager.h"
#include "Core/session/Session.h"
#include "gui/app/game_functions.h"
#include "gui/dialogs/ConfirmTakeObjScreen.h"
#include "gui/dialogs/GameMessageScreen.h"
#include "gui/level/interface/Interface.h"
#include "gui/renderers/AnimationRenderer.h"
#include "gui/renderers/ObjRenderer.h"
#include "gui/screen_data/GameScreenData.h"
#include "gui/screen_data/ScreenDataRequests.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/SessionControllerBase.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/game/GameMessage.h"
#include "logic/game/Obj.h"
#include "logic/objdata/LevelLighting.h"
#include "logic/objdata/TooltipCallbacks.h"
#include "logic/objects/MaterialObj.h"
#include "lumo/controls/Tooltip.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/input/events.h"
#include "zorva/log/LogChannel.h"

#include <cmath>

namespace zorva::game::gui {

namespace {

constexpr const char* k_desktop_tip_tooltip_skin = "menu/tutor/tooltip_with_pointer";

} // namespace

// --- The level's set-up and finish.

void GameDesktop::set_up_level(GameScreenData& screen_data) {
    Impl_& d = *m;
    d.m_renderers.clear();
    d.m_upper_renderers.clear();
    d.m_ghost_renderers.clear();
    d.m_coins_drawer.reset();
    d.m_game_input_enabled = true;
    d.reset_frame_steps();
    d.m_complete_screen_shown = false;
    d.m_complete_dialog_started = false;
    d.m_failure_handled = false;
    d.m_results_recorded = false;
    d.m_locked_for_completion = false;
    d.m_complete_effect.reset();
    d.m_level_start_time = -k_never;
    d.m_last_draw_time = -k_never;
    d.m_time_stamps[0] = d.m_time_stamps[1] = -k_never;
    GameScreenData::LevelObjects& level_objects = screen_data.level_objects();
    d.m_objs_data_manager = level_objects.objs_data_manager;
    d.m_objs_data_reader = level_objects.reader;
    d.m_images_cache.merge(screen_data.images_cache());
    // A saved game of the level is restored with the level's saves.
    d.m_game_creator.create_new_game();
    d.take_prepared_drawers(screen_data);
    logic::LevelLighting level_lighting;
    level_lighting.read_level_xml(d.m_level.path() + ".xml");
    d.m_lighting.set_level_lighting(level_lighting);
    d.m_opening_dialog_pending = true;
    d.m_foul_blot.reset_count();
    d.m_foul_cursor_take_away.reset();
    logic::GameAction set_up(k_desktop_level_set_up);
    d.m_session->packet_sender().send_packet(set_up);
    start_level();
}

void GameDesktop::finish() {
    m->finish_();
}

void GameDesktop::Impl_::finish_() {
    m_game.reset();
    m_level_start_time = k_never;
    m_level_started = false;
    m_screen_data_requests->cancel_all();
    m_images_cache.clear();
}

void GameDesktop::campaign_request() {}

void GameDesktop::show_tip_tooltip() {
    const math::Point2<int> at = mouse_position(*this);
    screen_system_of().show_tooltip(
        std::make_shared<lumo::TextTooltip>(k_desktop_tip_tooltip_skin, L"menu/game/tip/tooltip"),
        at.x, at.y);
}

void GameDesktop::use_hint(const std::vector<logic::TaskElementAction>& task_elements) {
    if (m->m_on_use_hint)
        m->m_on_use_hint(task_elements);
}

void GameDesktop::use_hint(const std::vector<std::shared_ptr<logic::MaterialObj>>&) {}

void GameDesktop::save_level_game_if_running() {}

void GameDesktop::start_mini_game(logic::DynamicObj&) {}

// --- The game actions.

void GameDesktop::on_game_action(const std::shared_ptr<logic::GameAction>& action) {
    if (!action) {
        ZORVA_EXPECT(action);
        return;
    }
    m->on_game_action(action);
}

void GameDesktop::Impl_::on_free_animation_(logic::GameAction& action) {
    const auto payload = action.data<logic::GameActionAnimation>();
    if (!payload) {
        ZORVA_EXPECT_MSG(false, "game_action.data<GameActionAnimation>()");
        return;
    }
    if (auto renderer = AnimationRenderer::create(*m_desktop, BasicStrDup(payload->animation_name),
                                                  payload->position, payload->animation_time))
        m_desktop->add_renderer(renderer);
}

// --- The mouse.

namespace {

// The game screen system of the nearest screen among the control and its ancestors, else the
// application's.
ScreenSystem* screen_system_of_control(const lumo::Control& control) {
    for (const lumo::Control* c = &control; c; c = c->parent())
        if (const screens::Screen* screen = lumo::screen_of(*c))
            return dynamic_cast<ScreenSystem*>(screen->screen_system());
    return zorva::game::screen_system();
}

} // namespace

math::Point2<int> mouse_position(const lumo::Control& control) {
    const ScreenSystem* system = screen_system_of_control(control);
    return system ? system->mouse_position() : math::Point2<int>();
}

math::Point2<float> mouse_position_f(const lumo::Control& control) {
    const math::Point2<int> point = mouse_position(control);
    return {static_cast<float>(point.x), static_cast<float>(point.y)};
}

void set_mouse_position(const lumo::Control& control, const math::Point2<int>& point) {
    if (ScreenSystem* system = screen_system_of_control(control))
        system->set_mouse_position(point);
}

} // namespace zorva::game::gui

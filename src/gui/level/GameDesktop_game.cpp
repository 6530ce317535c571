// The side of the level desktop that the level game reaches and that reaches the level game:
// the way in of the game actions, the per-frame hooks and the level's finish.
#include "gui/level/GameDesktop.h"
#include "gui/level/GameDesktop_Impl_.h"

#include "Core/cursors/CursorManager.h"
#include "Core/session/Session.h"
#include "gui/app/game_functions.h"
#include "gui/dialogs/ConfirmTakeObjScreen.h"
#include "gui/dialogs/GameMessageScreen.h"
#include "gui/level/interface/Interface.h"
#include "gui/renderers/objects/AnimationRenderer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/screen_data/GameScreenData.h"
#include "gui/screen_data/ScreenDataRequests.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/SessionControllerBase.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/game/Obj.h"
#include "logic/game/reactions/GameMessage.h"
#include "logic/objdata/TooltipCallbacks.h"
#include "logic/objects/material/MaterialObj.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/input/events.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/small_helpers.h"

#include <cmath>

namespace zorva::game::gui {

// --- The level's finish.

void GameDesktop::finish() {
    m->finish_();
}

void GameDesktop::Impl_::finish_() {
    end_level();
    m_screen_data_requests->cancel_all();
    m_images_cache.clear();
}

void GameDesktop::campaign_request() {
    save_level_game_if_running();
}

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
    return math::to_point2f(mouse_position(control));
}

void set_mouse_position(const lumo::Control& control, const math::Point2<int>& point) {
    if (ScreenSystem* system = screen_system_of_control(control))
        system->set_mouse_position(point);
}

} // namespace zorva::game::gui

// The desktop's side of a hint: the targets the level game names glow, a place that waits for
// its object starts its stars, the hint sound plays and the camera brings the targets to the
// middle of the screen; a hint asked for before it has recharged shows why not.
#include "gui/level/GameDesktop.h"
#include "gui/level/GameDesktop_Impl_.h"

#include "gui/actions/gui_game_actions.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/renderers/task_elements/TaskPlaceObjectRenderer.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/placement/Shape.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/sound/sound_functions.h"

#include <algorithm>
#include <cmath>

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<int> g_hint_screen_lx("screen/@lx", 1024);

constexpr const char* k_hint_tooltip_skin = "menu/game/tip/tooltip";

// The box of the object's hit shape; false for an object without one or whose shape shows
// nothing yet.
bool hint_shape_box(const logic::MaterialObj& obj, math::Box2<float>& box) {
    const std::shared_ptr<logic::Shape>& shape = obj.shape();
    if (!shape || !shape->exists())
        return false;
    box = shape->box();
    return std::isfinite(box.left) && std::isfinite(box.right);
}

} // namespace

const char* const GameDesktop::Impl_::k_hint_sound = "data/sound/game/tip";

void GameDesktop::show_hint(const std::vector<logic::TaskElementAction>& targets) {
    if (targets.empty())
        return;
    for (const logic::TaskElementAction& target : targets) {
        if (const auto renderer =
                std::dynamic_pointer_cast<ObjRenderer>(renderer_of(target.obj.get())))
            renderer->show_tip();
        if (target.kind != logic::TaskElementAction::move || !target.obj)
            continue;
        auto asked = std::make_shared<GameAction_GetTaskPlaceObjRenderer>(
            BasicStrDup(), target.obj->obj_data_id());
        logic::GameAction action(logic::k_get_task_place_obj_renderer, asked);
        m->m_packet_client.send_packet(action);
        if (const std::shared_ptr<TaskPlaceObjectRenderer> place = asked->renderer.lock())
            place->start_tip();
    }
    lumo::play_sound(Impl_::k_hint_sound, false, false);

    float x_min = std::numeric_limits<float>::infinity();
    float x_max = -std::numeric_limits<float>::infinity();
    for (const logic::TaskElementAction& target : targets) {
        math::Box2<float> box;
        if (target.obj && hint_shape_box(*target.obj, box)) {
            x_min = std::min(x_min, box.left);
            x_max = std::max(x_max, box.right);
        }
    }
    // Without a single box the middle would be no number, and the scrolling would carry it.
    if (!std::isfinite(x_min) || !std::isfinite(x_max))
        return;
    m->m_camera_moving = true;
    m->m_camera_remaining =
        (x_max + x_min) / 2.0f - static_cast<float>(g_hint_screen_lx.value()) / 2.0f;
}

void GameDesktop::show_tip_tooltip() {
    auto tooltip = std::make_shared<logic::GameActionCreateTooltip>(
        k_hint_tooltip_skin, mouse_position(*this), std::weak_ptr<logic::TooltipExpiredCallback>());
    tooltip->text = lumo::skin().text(std::string(k_hint_tooltip_skin) + "/not_avail");
    on_game_action(std::make_shared<logic::GameAction>(logic::k_create_tooltip, tooltip));
}

void GameDesktop::use_hint(const std::vector<logic::TaskElementAction>& task_elements) {
    if (m->m_on_use_hint)
        m->m_on_use_hint(task_elements);
    show_hint(task_elements);
}

void GameDesktop::use_hint(const std::vector<std::shared_ptr<logic::MaterialObj>>& objs) {
    std::vector<logic::TaskElementAction> targets;
    for (const std::shared_ptr<logic::MaterialObj>& obj : objs)
        if (obj)
            targets.push_back({obj, logic::TaskElementAction::take});
    show_hint(targets);
}

} // namespace zorva::game::gui

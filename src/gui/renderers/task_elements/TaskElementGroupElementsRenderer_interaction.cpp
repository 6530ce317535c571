// The player's side of the group panel: the clicks on the base object and on the slots, the
// cursors, the tooltips of picture slots and the clicks and hit tests the panel keeps from the
// scene below it.
#include "gui/renderers/task_elements/TaskElementGroupElementsRenderer.h"
#include "gui/renderers/task_elements/TaskElementGroupElementsRenderer_Impl.h"

#include "gui/level/GameDesktop.h"
#include "lib/converters/cursor_names.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/game/task_elements/task_element_actions.h"
#include "logic/marking/presentation_lookups.h"
#include "logic/objdata/TooltipCallbacks.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/elements/TaskElementObjByImage.h"
#include "logic/tasks/managers/TaskElementGroupElementsManager.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <memory>
#include <string>
#include <utility>

namespace zorva::game::gui {

namespace {

using GroupPointPermission = logic::GameActionData_Value<std::pair<math::Point2<float>, bool>>;

std::string group_item_tooltip_path() {
    return std::string(k_group_elements_skin) + "/item_tooltip";
}

} // namespace

// Both the press and the slot cursor go through here, so a completed slot behaves like empty panel
// space for them. While the slot list and the completion flags differ in length, every point
// answers -1, because an index from the panel could not be trusted to mean the same member in
// both.
int TaskElementGroupElementsRenderer::Impl::item_at(const math::Point2<float>& point) const {
    if (items.size() != completed.size())
        return -1;
    const int item = panel.item_at(point);
    if (item < 0 || static_cast<std::size_t>(item) >= completed.size() ||
        completed[static_cast<std::size_t>(item)])
        return -1;
    return item;
}

void TaskElementGroupElementsRenderer::Impl::update_cursor() {
    const std::shared_ptr<logic::MaterialObj> base = base_obj.lock();
    // The show or hide cursor needs a living manager and an unfinished group, the same conditions
    // under which on_obj_click reacts, so the cursor offers a toggle only where a click performs
    // it.
    if (base && desktop().obj_under_cursor() == base && !group_completed && !manager.expired())
        game().set_cursor_id(panel.all_visible() ? lib::cursor_obj_items_hide
                                                 : lib::cursor_obj_items_show);
    // Tested second, so where a slot lies over the base object the hint cursor is the one set
    // last.
    if (item_at(mouse_position_f(desktop())) >= 0)
        game().set_cursor_id(game().tip_ready() ? lib::cursor_hint : lib::cursor_hint_not_avail);
}

void TaskElementGroupElementsRenderer::Impl::update_tooltip() {
    const float now = desktop().game_time();
    const math::Point2<float> mouse = mouse_position_f(desktop());
    // Any movement restarts the rest clock. With the default start_time of 3, a mouse that last
    // moved at 10.0 earns a tooltip from 13.0 on.
    if (mouse.x != last_mouse.x || mouse.y != last_mouse.y) {
        last_mouse = mouse;
        last_move_time = now;
    }
    lumo::Skin& skin = lumo::skin_common();
    const std::string path = group_item_tooltip_path();
    const float start_time = skin.float_value_or_default(path, "start_time", 3.0f);
    const float hide_distance = skin.float_value_or_default(path, "hide_distance", 20.0f);
    int item = panel.item_at(last_mouse);
    const bool wanted = item >= 0 && static_cast<std::size_t>(item) < completed.size() &&
                        !completed[static_cast<std::size_t>(item)] &&
                        last_move_time + start_time <= now;
    // A small movement resets the clock and makes the tooltip unwanted for a while, yet one
    // already open stays as long as the mouse is on its slot and within hide_distance of where it
    // opened. With the default 20, a shift of (12, 16) gives 144 + 256 = 400 and keeps it, while
    // (13, 16) closes it.
    if (!wanted) {
        if (tooltip_item < 0)
            return;
        const float dx = last_mouse.x - tooltip_origin.x;
        const float dy = last_mouse.y - tooltip_origin.y;
        if (item == tooltip_item && dx * dx + dy * dy <= hide_distance * hide_distance)
            return;
        // The index -1 makes show_tooltip close the open tooltip without opening another.
        item = -1;
    }
    show_tooltip(item);
}

void TaskElementGroupElementsRenderer::Impl::show_tooltip(int index) {
    // update_tooltip calls this repeatedly while the mouse rests, so an unchanged index must not
    // rebuild the tooltip.
    if (index == tooltip_item)
        return;
    if (const std::shared_ptr<logic::TooltipHideCallback> hide = tooltip_hide.lock())
        (*hide)();
    tooltip_hide.reset();
    std::string key;
    if (index >= 0 && static_cast<std::size_t>(index) < items.size()) {
        const auto* by_image = dynamic_cast<const logic::TaskElementObjByImage*>(
            sub_element(items[static_cast<std::size_t>(index)].element_index).get());
        const std::shared_ptr<logic::ObjsDataManager>& data = game().objs_data_manager();
        // Slots that are not picture elements leave the key empty: the old tooltip is closed and
        // no new one is opened.
        if (by_image && by_image->type == logic::k_obj_by_image && data)
            key = logic::presentation_title_key(*data, by_image->presentation_data_id);
    }
    if (!key.empty()) {
        tooltip_expired =
            std::make_shared<logic::TooltipExpiredCallback>([this] { tooltip_item = -1; });
        auto payload = std::make_shared<logic::GameActionCreateTooltip>(
            group_item_tooltip_path(), mouse_position(desktop()), tooltip_expired);
        payload->title_key = key;
        desktop().on_game_action(
            std::make_shared<logic::GameAction>(logic::k_create_tooltip, payload));
        // The interface is read back from the payload, so this must follow the dispatch of the
        // action that carries it.
        tooltip_hide = payload->tooltip_interface;
        tooltip_origin = mouse_position_f(desktop());
    }
    // Recorded even when no tooltip was created, which spares a slot without a title a fresh
    // lookup on each update. It is assigned last so that the reset in an expiry callback cannot
    // overwrite the new index.
    tooltip_item = index;
}

void TaskElementGroupElementsRenderer::Impl::on_press() {
    const int item = item_at(mouse_position_f(desktop()));
    if (item < 0)
        return;
    if (!game().tip_ready()) {
        desktop().show_tip_tooltip();
        return;
    }
    if (const std::shared_ptr<logic::TaskElementBase> element =
            sub_element(items[static_cast<std::size_t>(item)].element_index))
        desktop().use_hint(logic::hint_actions_for_element(game(), element));
}

// The answer is only ever lowered to false, so a refusal already given by another listener stands.
void TaskElementGroupElementsRenderer::Impl::on_click_allowed(logic::GameAction& action) {
    const auto allowed = action.data<logic::GameActionData_Value<bool>>();
    if (allowed && panel.takes_click_at(mouse_position_f(desktop())))
        allowed->value = false;
}

void TaskElementGroupElementsRenderer::Impl::on_obj_click(logic::GameAction& action) {
    const auto click = action.data<logic::GameActionData_ObjClick>();
    const std::shared_ptr<logic::MaterialObj> base = base_obj.lock();
    if (!click || !base || click->obj != base.get() || group_completed || manager.expired())
        return;
    // A partly visible panel counts as hidden here: the click completes its appearance, and only
    // the next click hides it.
    if (panel.all_visible())
        panel.disappear_all();
    else
        panel.appear_all();
    click->handled = true;
}

void TaskElementGroupElementsRenderer::Impl::on_point_allowed(logic::GameAction& action) {
    const auto question = action.data<GroupPointPermission>();
    if (question && question->value.second && panel.hides_point(question->value.first))
        question->value.second = false;
}

} // namespace zorva::game::gui

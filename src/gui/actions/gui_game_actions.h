// The level gui's own game-action payloads, for gui parts that do not know each other and talk
// over the session's sender: the look-ups of the renderer that draws a task element or a compound
// part, or of the panel entry that shows an element; the veto of a compound part's completion
// while its flight runs, and of an entry's leaving; and the notices of a fairy and of a trophy.
// Their kinds are named in logic/actions/action_kinds.h. An asker builds the payload with empty
// answers, sends it and reads the answers once the send returns; the answer helpers below hold
// the rule of each kind, so that every responder answers alike.
#pragma once

#include "Core/campaign/TrophyItemInfo.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "zorva/math/Point2.h"
#include "zorva/text/BasicStrDup.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace zorva::game::logic {
class MaterialObj;
class TaskElementManagerBase;
} // namespace zorva::game::logic

namespace zorva::game::gui {

class CompoundObjItemsRenderer;
class FairyRenderer;
class TaskElementGroupElementsRenderer;
class TaskElementInterface;
class TaskPlaceObjectRenderer;

// The first live answer stands: the responder answers only while nobody has, or while the
// earlier answer has expired. True when it answered.
template <class T>
bool answer_if_empty(std::weak_ptr<T>& answer, const std::weak_ptr<T>& responder) {
    if (!answer.expired())
        return false;
    answer = responder;
    return true;
}

// The last answer stands: every concerned responder overwrites what came before.
template <class T>
void answer_always(std::weak_ptr<T>& answer, const std::weak_ptr<T>& responder) {
    answer = responder;
}

// k_compound_obj_part_placed: may the compound part's item show as placed now. A flight still
// carrying the part clears `value`; the item waits for a later update then.
class GameAction_CompoundObjPart_Bool : public logic::GameActionData {
public:
    GameAction_CompoundObjPart_Bool(const logic::MaterialObj* obj_, std::int32_t part_index_,
                                    bool value_)
        : obj(obj_), part_index(part_index_), value(value_) {}

    const logic::MaterialObj* obj; // the compound object; not owned
    std::int32_t part_index;
    bool value; // the senders start it true
};

// k_fairy_added: a fairy was just added to the desktop's renderers.
class GameActionData_Fairy : public logic::GameActionData {
public:
    explicit GameActionData_Fairy(std::weak_ptr<FairyRenderer> renderer_)
        : renderer(std::move(renderer_)) {}

    std::weak_ptr<FairyRenderer> renderer;
};

// k_find_group_renderer_item: which group renderer shows the task element of the manager, and with
// which item.
class GameAction_GetTaskElementGroupRendererItem : public logic::GameActionData {
public:
    explicit GameAction_GetTaskElementGroupRendererItem(
        const logic::TaskElementManagerBase* manager_)
        : manager(manager_) {}

    // The first renderer that can give the element an item answers; a negative item never
    // does. True when this responder answered.
    bool answer(const std::weak_ptr<TaskElementGroupElementsRenderer>& responder,
                std::int32_t item);

    const logic::TaskElementManagerBase* manager; // not owned
    std::weak_ptr<TaskElementGroupElementsRenderer> renderer;
    std::int32_t item_index = -1; // meaningful only while `renderer` is live
};

// k_get_compound_obj_items_renderer: which items renderer shows the part of the compound object,
// and with which item.
class GameAction_GetCompoundObjItemsRenderer : public logic::GameActionData {
public:
    GameAction_GetCompoundObjItemsRenderer(const logic::MaterialObj* obj_, std::int32_t part_index_)
        : obj(obj_), part_index(part_index_) {}

    // The renderer of the compound object answers whatever came before.
    void answer(const std::weak_ptr<CompoundObjItemsRenderer>& responder, std::int32_t item);

    const logic::MaterialObj* obj; // the compound object; not owned
    std::int32_t part_index;
    std::weak_ptr<CompoundObjItemsRenderer> renderer;
    std::int32_t item_index = -1; // meaningful only while `renderer` is live
};

// k_get_task_place_obj_renderer: which place-object renderer serves the object and its place, or,
// when the object's name is empty, whose place lies under `point`.
class GameAction_GetTaskPlaceObjRenderer : public logic::GameActionData {
public:
    // An asker by point passes an empty object name and sets `point` itself.
    GameAction_GetTaskPlaceObjRenderer(BasicStrDup place_name_, BasicStrDup obj_name_)
        : place_name(place_name_), obj_name(obj_name_) {}

    bool by_point() const { return obj_name.empty(); }
    // Asked by name: the object's name is the one asked for, and so is the place's unless no
    // place was named. The pooled names compare by their entries.
    bool names_match(const BasicStrDup& element_place, const BasicStrDup& element_obj) const;
    // By name the last match stands, by point the first. True when this responder answered.
    bool answer(const std::weak_ptr<TaskPlaceObjectRenderer>& responder);

    BasicStrDup place_name; // may be empty
    BasicStrDup obj_name;   // empty when asked by point
    math::Point2<float> point{0.0f, 0.0f};
    std::weak_ptr<TaskPlaceObjectRenderer> renderer;
};

// k_find_task_element_view: the task-list panel's view of the manager's task element.
class GameAction_GetTaskElementInterface : public logic::GameActionData {
public:
    explicit GameAction_GetTaskElementInterface(const logic::TaskElementManagerBase* manager_)
        : manager(manager_) {}

    const logic::TaskElementManagerBase* manager; // not owned
    std::weak_ptr<TaskElementInterface> element_interface;
};

// k_trophy_appeared and k_trophy_hovered.
// k_task_list_element_may_disappear: the entry asking and the flag, sent true.
using TaskListElementMayDisappear =
    logic::GameActionData_Value<std::pair<const TaskElementInterface*, bool>>;

class GameActionData_Trophy : public logic::GameActionData {
public:
    explicit GameActionData_Trophy(const core::TrophyItemInfo& trophy_) : trophy(trophy_) {}

    core::TrophyItemInfo trophy; // a copy of the room's record
};

} // namespace zorva::game::gui

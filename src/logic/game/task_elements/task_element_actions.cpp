/*
 * Works out what the player would have to do to complete a task element, for hints and for
 * completing an element by click. The result is a list of variants: each variant is a set of
 * actions that belong together, and different variants are alternatives. task_list_element_actions
 * picks the search by list type and, for a titles list, goes on to task_element_actions, which
 * picks it by element type and calls itself for group members. The hint functions then pass the
 * variants to choose_actions, which draws one and cuts it down by the hint mode. Completing by
 * click skips that draw and carries out the first variant.
 */
#include "logic/game/task_elements/task_element_actions.h"

#include "logic/game/game/Game.h"
#include "logic/game/modes/ModeSearchDifferences.h"
#include "logic/game/modes/ModeSearchPairs.h"
#include "logic/game/random_subset.h"
#include "logic/game/task_elements/takeable_objects.h"
#include "logic/marking/presentation_lookups.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/elements/TaskElementChangeObjState.h"
#include "logic/tasks/elements/TaskElementCompoundComplete.h"
#include "logic/tasks/elements/TaskElementGroupElements.h"
#include "logic/tasks/elements/TaskElementObjByImage.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/elements/TaskElementObjsByKeys.h"
#include "logic/tasks/elements/TaskElementPlaceObjects.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "logic/tasks/lists/TasksListGroups.h"
#include "logic/tasks/lists/TasksListImages.h"
#include "logic/tasks/lists/TasksListPairs.h"
#include "logic/tasks/lists/task_list_type.h"
#include "logic/tasks/managers/TaskElementManagerBase.h"
#include "lumo/config/ConfigValue.h"
#include "platform/core/codepage.h"
#include "platform/crt/stdlib.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <functional>

namespace zorva::game::logic {

namespace {

using Objs = std::vector<std::shared_ptr<MaterialObj>>;

// Off by default; read only through complete_task_element_by_click().
lumo::ConfigValueReadOnly<bool>
    g_complete_task_element_by_click("debug/@complete_task_element_by_click", false);

// The game's material objects, in list order.
Objs material_objs(const Game& game) {
    Objs objs;
    for (const std::shared_ptr<Obj>& obj : game.objs())
        if (auto material = std::dynamic_pointer_cast<MaterialObj>(obj))
            objs.push_back(std::move(material));
    return objs;
}

// The objects that pass the test, in list order.
Objs matching_objs(const Game& game, const std::function<bool(const MaterialObj&)>& test) {
    Objs objs = material_objs(game);
    // The erase keeps the order of the remaining objects, which matters to callers that take the
    // first one or two.
    std::erase_if(objs, [&](const std::shared_ptr<MaterialObj>& obj) { return !test(*obj); });
    return objs;
}

// One variant of one action per object.
TaskElementActionsVariants one_action_each(const Objs& objs, std::int32_t kind) {
    TaskElementActionsVariants variants;
    // Each object is an alternative by itself: three objects give three variants of one action,
    // not one variant of three.
    for (const std::shared_ptr<MaterialObj>& obj : objs)
        variants.push_back({{obj, kind}});
    return variants;
}

std::shared_ptr<PresentationData> presentation_of(const ObjsDataManager* manager,
                                                  const BasicStrDup& id) {
    // Null when there is no manager or the id is unknown, so callers need a single test.
    return manager && manager->presentation_exists(id) ? manager->presentation_data(id) : nullptr;
}

// Every object-data test runs before the current presentation's one.
std::shared_ptr<ObjData> data_of(const ObjsDataManager* manager, const MaterialObj& obj) {
    return manager && manager->exist(obj.obj_data_id()) ? manager->obj_data(obj.obj_data_id())
                                                        : nullptr;
}

// With current_only an object counts only by the title it shows now; without it, an object whose
// data holds another presentation with that title counts too. Each match is a variant, as taking
// one object is enough.
TaskElementActionsVariants by_title(const Game& game, const TaskElementObjByTitle& element,
                                    bool current_only) {
    const ObjsDataManager* manager = game.objs_data_manager().get();
    const BasicStrDup title_key(element.title_key);
    return one_action_each(
        matching_objs(game,
                      [&](const MaterialObj& obj) {
                          if (!manager)
                              return false;
                          // A miss here does not reject the object: the presentation it shows now
                          // is still tested below.
                          if (!current_only)
                              if (auto data = data_of(manager, obj))
                                  if (has_presentation_with_title(*manager, *data, title_key))
                                      return true;
                          return presentation_title_key(*manager, obj.presentation_curr_name()) ==
                                 element.title_key;
                      }),
        TaskElementAction::take);
}

TaskElementActionsVariants by_image(const Game& game, const TaskElementObjByImage& element,
                                    bool current_only) {
    const ObjsDataManager* manager = game.objs_data_manager().get();
    const BasicStrDup& id = element.presentation_data_id;
    return one_action_each(
        matching_objs(game,
                      [&](const MaterialObj& obj) {
                          // As for titles, a match among the data's presentation names is enough,
                          // and a miss falls through to the current one.
                          if (!current_only)
                              if (auto data = data_of(manager, obj)) {
                                  // Held in a local so that begin and end come from the same
                                  // sequence.
                                  const auto names = data->presentations_names();
                                  if (std::find(names.begin(), names.end(), id) != names.end())
                                      return true;
                              }
                          return obj.presentation_curr_name() == id;
                      }),
        TaskElementAction::take);
}

// Unlike titles and images, the element needs several objects, so the matches become one variant
// of num takes. With num 3 and five matching objects, three of the five are picked; with two
// matching objects the shortage is reported and nothing is returned.
TaskElementActionsVariants by_keys(const Game& game, const TaskElementObjsByKeys& element,
                                   bool current_only) {
    const ObjsDataManager* manager = game.objs_data_manager().get();
    Objs objs = matching_objs(game, [&](const MaterialObj& obj) {
        if (!current_only)
            if (auto data = data_of(manager, obj))
                if (has_presentation_with_keys(*manager, *data, element.keys))
                    return true;
        auto presentation = presentation_of(manager, obj.presentation_curr_name());
        // The presentation must carry the full set of the element's keys; extra keys of its own do
        // no harm.
        return presentation && presentation->keys.contains_all(element.keys);
    });
    if (objs.size() < element.num) {
        ZORVA_EXPECT_MSG(false, "task_element_actions.size() >= task_element_.num");
        return {};
    }
    TaskElementActions picked;
    // The subset is random, so two calls for the same element may name different objects.
    for (std::shared_ptr<MaterialObj>& obj : random_subset(std::move(objs), element.num))
        picked.push_back({std::move(obj), TaskElementAction::take});
    return {picked};
}

// Clicks the objects that set the missing parts, in part order, as a single variant. With three
// parts of which the second is set, that is two clicks.
TaskElementActionsVariants compound(const Game& game, const TaskElementCompoundComplete& element) {
    CompoundCompleteObjs objs = compound_complete_objs(game, element);
    if (!objs.compound_obj)
        return {};
    TaskElementActions actions;
    // An entry without object is a part already set and needs no click.
    for (const CompoundCompleteObjs::Part& part : objs.parts)
        if (part.obj)
            actions.push_back({part.obj, TaskElementAction::click});
    // Nothing is left to click when the parts are all set, or when the part counts disagree and no
    // parts were listed. An empty list means no variant, rather than a variant without actions.
    if (actions.empty())
        return {};
    return {actions};
}

// All the items have to be placed, so their moves form one variant in item order. Items whose
// moving object is missing are left out, and an element with none left is reported.
TaskElementActionsVariants place(const Game& game, const TaskElementPlaceObjects& element) {
    TaskElementActions actions;
    for (std::shared_ptr<MaterialObj>& obj : place_objects_moving_objs(game, element))
        actions.push_back({std::move(obj), TaskElementAction::move});
    if (actions.empty()) {
        ZORVA_EXPECT_MSG(false, "!task_element_actions.empty()");
        return {};
    }
    return {actions};
}

// Completing a group means completing its members, so their actions are joined into one variant in
// member order. A member may itself be a group, since the call goes back through
// task_element_actions.
TaskElementActionsVariants group(const Game& game, const TaskElementGroupElements& element,
                                 bool current_only) {
    TaskElementActions actions;
    for (const std::shared_ptr<TaskElementBase>& member : element.elements) {
        TaskElementActionsVariants variants = task_element_actions(game, member, current_only);
        // Alternatives are not combined: a member with several variants, such as a title shown by
        // two objects, is reported and its first variant is used.
        if (variants.size() > 1) {
            // Static, so these fixed pieces of the message are converted once, on the first
            // report.
            static const std::string k_head =
                win::utf8_to_cp1251("Для элемента TaskElementGroupElements (");
            static const std::string k_tail =
                win::utf8_to_cp1251(" )\n несколько вариантов выполнения.\n"
                                    "Сейчас такая ситуация не поддержана");
            ZORVA_EXPECT_MSG(false, k_head + element.dump() + " )\n, element ( " +
                                        (member ? member->dump() : std::string()) + k_tail);
        }
        // A member without variants, a null one included, adds nothing, and the rest of the group
        // still counts.
        if (!variants.empty())
            actions.insert(actions.end(), variants.front().begin(), variants.front().end());
    }
    if (actions.empty())
        return {};
    return {actions};
}

TaskElementActionsVariants change_state(const Game& game,
                                        const TaskElementChangeObjState& element) {
    std::shared_ptr<MaterialObj> obj = game.find_obj(element.obj_data_id);
    if (!obj) {
        ZORVA_EXPECT(obj);
        return {};
    }
    // The braces nest as variants, variant, action: one variant with a single click.
    return {{{obj, TaskElementAction::click}}};
}

// Catches the two marker values that name no kind. Other values outside the known kinds pass
// quietly and end in the caller's default branch.
bool wrong_element_type(task_element_type type) {
    if (type != -1 && type != k_task_element_types_num)
        return false;
    ZORVA_EXPECT_MSG(false, "Wrong task_element.type");
    return true;
}

// The element as its kind's class; null for an element whose class does not match its type.
template <class T>
const T* as(const TaskElementBase& element) {
    return dynamic_cast<const T*>(&element);
}

// The list as its kind's class; null, after the check's report, for a list of another class.
template <class T>
const T* list_as(const TaskList& task_list, const char* check) {
    const auto* list = dynamic_cast<const T*>(&task_list);
    if (!list)
        ZORVA_EXPECT_MSG(false, check);
    return list;
}

// In titles mode the index selects a title and the answer is at most one variant. In num mode the
// index is not consulted: each pair found on the level is a variant of its own.
TaskElementActionsVariants pairs_actions(const Game& game, const TasksListPairs& list,
                                         std::uint32_t element_index) {
    const ObjsDataManager* manager = game.objs_data_manager().get();
    if (list.mode() == TasksListPairs::titles) {
        if (element_index >= list.pair_titles().size()) {
            ZORVA_EXPECT_MSG(false, "element_index < tasks_list.titles().size()");
            return {};
        }
        const std::string& title = list.pair_titles()[element_index];
        // Without a manager no object matches, so the result is empty.
        Objs objs = matching_objs(game, [&](const MaterialObj& obj) {
            return manager &&
                   presentation_title_key(*manager, obj.presentation_curr_name()) == title;
        });
        // A pair needs two objects; with more than two of the same title, the first two in list
        // order are used.
        if (objs.size() < 2)
            return {};
        return {{{objs[0], TaskElementAction::take}, {objs[1], TaskElementAction::take}}};
    }
    if (list.mode() != TasksListPairs::num)
        return {};
    TaskElementActionsVariants variants;
    const Objs objs = material_objs(game);
    for (std::size_t a = 0; a < objs.size(); ++a) {
        Objs partners;
        // Starting after a keeps an object from pairing with itself and lists each pair once. With
        // four objects where 0 pairs with 2 and 1 with 3, a = 0 and a = 1 give a variant each,
        // while a = 2 and a = 3 find no partner.
        for (std::size_t b = a + 1; b < objs.size(); ++b)
            if (ModeSearchPairs::is_pair(objs[a].get(), objs[b].get(), TasksListPairs::num))
                partners.push_back(objs[b]);
        if (partners.empty())
            continue;
        // More than one partner is reported, but the first is still used.
        ZORVA_EXPECT_MSG(partners.size() == 1, "objs.size() == 2");
        variants.push_back(
            {{objs[a], TaskElementAction::take}, {partners[0], TaskElementAction::take}});
    }
    return variants;
}

// Every object without a twin in the other window is a difference of its own.
TaskElementActionsVariants differences_actions(const Game& game) {
    // The variants below hold one object each, which fits only the rule that taking one object
    // settles a difference.
    ZORVA_EXPECT_MSG(ModeSearchDifferences::take_one_obj_if_two_difference(),
                     "ModeSearchDifferences::take_one_obj_if_two_difference()");
    TaskElementActionsVariants variants;
    for (const std::shared_ptr<MaterialObj>& obj : material_objs(game)) {
        ZORVA_EXPECT_MSG(game.windows().size() == 2, "game.windows().size() == 2");
        // 1 - m_window turns window 0 into 1 and 1 into 0, which is why exactly two windows are
        // expected above. An object with a twin there at its position and with the same data id is
        // no difference.
        if (!has_twin(game, 1 - obj->position().m_window, obj->position(), obj->obj_data_id()))
            variants.push_back({{obj, TaskElementAction::take}});
    }
    return variants;
}

} // namespace

// current_only matters to the title, image and keys kinds, and is handed down through groups; the
// compound, place and change-state kinds do not use it.
TaskElementActionsVariants
task_element_actions(const Game& game, const std::shared_ptr<TaskElementBase>& task_element,
                     bool current_only) {
    if (!task_element)
        return {};
    const TaskElementBase& element = *task_element;
    if (wrong_element_type(element.type))
        return {};
    // Where the element's class does not fit its type, the cast gives null and the case breaks out
    // to the empty result at the end.
    switch (element.type) {
    case k_obj_by_title:
        if (const auto* by = as<TaskElementObjByTitle>(element))
            return by_title(game, *by, current_only);
        break;
    case k_obj_by_image:
        if (const auto* by = as<TaskElementObjByImage>(element))
            return by_image(game, *by, current_only);
        break;
    case k_objs_by_keys:
        if (const auto* by = as<TaskElementObjsByKeys>(element))
            return by_keys(game, *by, current_only);
        break;
    case k_compound_complete:
        if (const auto* by = as<TaskElementCompoundComplete>(element))
            return compound(game, *by);
        break;
    case k_place_objects:
        if (const auto* by = as<TaskElementPlaceObjects>(element))
            return place(game, *by);
        break;
    case k_group_elements:
        if (const auto* by = as<TaskElementGroupElements>(element))
            return group(game, *by, current_only);
        break;
    case k_change_obj_state:
        if (const auto* by = as<TaskElementChangeObjState>(element))
            return change_state(game, *by);
        break;
    default:
        break;
    }
    return {};
}

// For titles, images and groups the index is checked against the list's size before use, and a bad
// one is reported and gives no variants. current_only reaches only the titles branch; the other
// lists go by what the objects show now.
TaskElementActionsVariants task_list_element_actions(const Game& game, const TaskList& task_list,
                                                     std::uint32_t element_index,
                                                     bool current_only) {
    const ObjsDataManager* manager = game.objs_data_manager().get();
    switch (task_list.type()) {
    case task_list_type_titles: {
        const auto* list =
            list_as<TaskListTitles>(task_list, "dynamic_cast<const TaskListTitles*>(&task_list)");
        if (!list)
            return {};
        if (element_index >= list->elements().size()) {
            ZORVA_EXPECT_MSG(false, "element_index < elements.size()");
            return {};
        }
        return task_element_actions(game, list->elements()[element_index].data, current_only);
    }
    case task_list_type_pairs: {
        const auto* list =
            list_as<TasksListPairs>(task_list, "dynamic_cast<const TasksListPairs*>(&task_list)");
        if (!list)
            return {};
        return pairs_actions(game, *list, element_index);
    }
    case task_list_type_differences:
        // A differences list has no element to look up, so the index plays no part and the
        // variants cover the whole level.
        return differences_actions(game);
    case task_list_type_images: {
        const auto* list =
            list_as<TasksListImages>(task_list, "dynamic_cast<const TasksListImages*>(&task_list)");
        if (!list)
            return {};
        if (element_index >= list->images().size()) {
            ZORVA_EXPECT_MSG(false, "element_index < items.size()");
            return {};
        }
        // A reference into the list, used by the test below while the list is still at hand.
        const BasicStrDup& id = list->images()[element_index].presentation_id;
        return one_action_each(
            matching_objs(
                game, [&](const MaterialObj& obj) { return obj.presentation_curr_name() == id; }),
            TaskElementAction::take);
    }
    case task_list_type_groups: {
        const auto* list =
            list_as<TasksListGroups>(task_list, "dynamic_cast<const TasksListGroups*>(&task_list)");
        if (!list)
            return {};
        if (element_index >= list->groups().size()) {
            ZORVA_EXPECT_MSG(false, "element_index < tasks_list.groups().size()");
            return {};
        }
        const KeysHolder& keys = list->group(element_index).keys;
        return one_action_each(matching_objs(game,
                                             [&](const MaterialObj& obj) {
                                                 auto presentation = presentation_of(
                                                     manager, obj.presentation_curr_name());
                                                 // An object whose current presentation is unknown is
                                                 // reported and left out; the search goes on with the
                                                 // others.
                                                 if (!presentation) {
                                                     ZORVA_EXPECT_MSG(false, "presentation_data");
                                                     return false;
                                                 }
                                                 return presentation->keys.contains_all(keys);
                                             }),
                               TaskElementAction::take);
    }
    default:
        return {};
    }
}

TaskElementActions choose_actions(const TaskElementActionsVariants& variants, std::int32_t mode) {
    // Must come before the draw, which would otherwise take a remainder by zero.
    if (variants.empty())
        return {};
    // The remainder keeps the index in range: with 3 variants a draw of 7 gives index 1. The draw
    // happens before the mode is looked at, so a number is used up even when the mode yields
    // nothing.
    const TaskElementActions& actions =
        variants[static_cast<std::size_t>(win::rand()) % variants.size()];
    switch (mode) {
    // Shows just the start of the variant: for an objects-by-keys element that needs three takes,
    // the hint names the first one.
    case hint_actions_first:
        if (actions.empty()) {
            ZORVA_EXPECT(!actions.empty());
            return {};
        }
        return {actions.front()};
    case hint_actions_all:
        return actions;
    default:
        return {};
    }
}

// Every real kind hints one action at a time; the two marker values are reported and give no hint.
std::int32_t hint_actions_mode(const TaskElementBase& task_element) {
    if (wrong_element_type(task_element.type))
        return hint_actions_none;
    return task_element.type >= 0 && task_element.type < k_task_element_types_num
               ? hint_actions_first
               : hint_actions_none;
}

// Must agree with task_list_element_actions on what a variant holds: pairs put two takes in one
// variant and need hint_actions_all, while the other lists make do with the first action.
std::int32_t hint_actions_mode_of_task_list_element(const Game& /*game*/, const TaskList& task_list,
                                                    std::uint32_t element_index) {
    switch (task_list.type()) {
    case task_list_type_titles: {
        const auto* list =
            list_as<TaskListTitles>(task_list, "dynamic_cast<const TaskListTitles*>(&task_list)");
        if (!list)
            return hint_actions_none;
        if (element_index >= list->elements().size()) {
            ZORVA_EXPECT_MSG(false, "task_element_id < elements.size()");
            return hint_actions_none;
        }
        const std::shared_ptr<TaskElementBase>& element = list->elements()[element_index].data;
        // An empty element gives no hint and no report, matching the empty variants
        // task_element_actions returns for it.
        return element ? hint_actions_mode(*element) : hint_actions_none;
    }
    case task_list_type_pairs:
        return hint_actions_all; // both objects of the pair
    case task_list_type_differences:
    case task_list_type_images:
    case task_list_type_groups:
        return hint_actions_first;
    // The value one past the groups type is reported as naming no list; further unknown values
    // give no hint quietly.
    case task_list_type_groups + 1:
        ZORVA_EXPECT_MSG(false, "Wrong task_list.type");
        return hint_actions_none;
    default:
        return hint_actions_none;
    }
}

TaskElementActions hint_actions_for_element(const Game& game,
                                            const std::shared_ptr<TaskElementBase>& task_element) {
    if (!task_element)
        return {};
    // Passing true limits title, image and keys matches to objects that show the wanted
    // presentation now, so a hint does not point at one that would have to change first.
    return choose_actions(task_element_actions(game, task_element, true),
                          hint_actions_mode(*task_element));
}

TaskElementActions hint_actions_for_task_list_element(const Game& game, const TaskList& task_list,
                                                      std::uint32_t element_index) {
    // The variants and the mode are worked out from the same list and index, so the cut fits the
    // kind of variant drawn.
    return choose_actions(task_list_element_actions(game, task_list, element_index, true),
                          hint_actions_mode_of_task_list_element(game, task_list, element_index));
}

bool complete_task_element_by_click() {
    return g_complete_task_element_by_click.value();
}

// Carries out the first variant, with no random draw. Takes are performed; a click or a move is
// only reported, with the name of the object the player has to act on.
void complete_task_list_element_by_taking(Game& game, const TaskList& task_list,
                                          std::uint32_t element_index) {
    // The actions are gathered in full before the first take, so a take that changes the level's
    // objects does not disturb the loop below.
    const TaskElementActionsVariants variants =
        task_list_element_actions(game, task_list, element_index, true);
    if (variants.empty()) {
        ZORVA_EXPECT_MSG(false, win::utf8_to_cp1251("Не найдены объекты, взятие которых выполнит "
                                                    "заданный элемент задания"));
        return;
    }
    for (const TaskElementAction& action : variants.front()) {
        if (!action.obj)
            continue;
        switch (action.kind) {
        case TaskElementAction::take:
            // The element's own manager goes along with each take, looked up again by index for
            // every action.
            game.try_take(action.obj.get(), task_list.element_manager(element_index).get());
            break;
        case TaskElementAction::click:
            ZORVA_EXPECT_MSG(false, win::utf8_to_cp1251("Не поддерживаемый тип элемента задания. "
                                                        "Кликните по объекту name = ") +
                                        action.obj->obj_data_id().str());
            break;
        // Moves arrive here, as from a place-objects element; the remaining actions are still gone
        // through.
        default:
            ZORVA_EXPECT_MSG(false, win::utf8_to_cp1251("Не поддерживаемый тип элемента задания. "
                                                        "Переместите объект с name = ") +
                                        action.obj->obj_data_id().str());
            break;
        }
    }
}

} // namespace zorva::game::logic

/*
 * Answers questions about a level's objects by scanning the game's object list and, for taking, by
 * sending an action whose payload carries the answer back. For a compound, the element's
 * presentation id leads to the first object showing it, then each part is matched with an object
 * whose state reaction sets that part. compound_task_element_parts gives that raw match;
 * compound_complete_objs refines it with the parts already set and drops the answer if an unset
 * part cannot be supplied. Searches take the first match, so the order of the game's list decides
 * between equal candidates.
 */
#include "logic/game/task_elements/takeable_objects.h"
#include "logic/actions/action_kinds.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/records/ObjActionData.h"
#include "logic/tasks/elements/TaskElementCompoundComplete.h"
#include "logic/tasks/lists/TaskList.h"
#include "platform/core/codepage.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <string>
#include <utility>

namespace zorva::game::logic {

namespace {

// The game's objects that are material ones, in list order.
template <class Visit>
void for_each_material_obj(const Game& game, Visit&& visit) {
    // The visitor returns true to go on and false to stop the scan; other kinds of object are
    // passed over.
    for (const std::shared_ptr<Obj>& obj : game.objs())
        if (auto material = std::dynamic_pointer_cast<MaterialObj>(obj))
            if (!visit(material))
                return;
}

// The first object, in list order, with a state reacting by setting that part into the named
// compound object; the state index beside it.
CompoundCompleteObjs::Part part_setter(const Game& game, const ObjsDataManager& manager,
                                       const BasicStrDup& compound_name, std::int32_t part_index) {
    // Stays as it is when nothing matches: no object and state index 0, so test obj before using
    // the index.
    CompoundCompleteObjs::Part found;
    for_each_material_obj(game, [&](const std::shared_ptr<MaterialObj>& obj) {
        if (!manager.exist(obj->obj_data_id()))
            return true;
        std::shared_ptr<ObjData> data = manager.obj_data(obj->obj_data_id());
        if (!data)
            return true;
        for (std::size_t state = 0; state < data->states.size(); ++state)
            for (const ObjReaction& reaction : data->states[state].reactions) {
                // The cast gives null for other kinds of reaction and for a reaction without an
                // action, hence the test of set_part before its fields are read.
                const auto* set_part =
                    dynamic_cast<const ObjActionDataCompoundSetPart*>(reaction.action.data().get());
                if (set_part && set_part->compound_obj_name == compound_name &&
                    set_part->part_index == part_index) {
                    // Both the compound's name and the part number must match. If the reaction
                    // sits in the object's second state, state_index becomes 1. Returning false
                    // ends the whole scan, not just this object.
                    found.obj = obj;
                    found.state_index = static_cast<std::int32_t>(state);
                    return false;
                }
            }
        return true;
    });
    return found;
}

} // namespace

bool is_obj_item(const MaterialObj& obj) {
    const ObjData* data = obj.obj_data();
    return data && data->item;
}

bool take_allowed(Game& game, MaterialObj* obj, TaskElementManagerBase* manager) {
    // Kept in a local so that the flag can be read back after do_action returns.
    auto payload = std::make_shared<GameActionBeforeTakeObj>(obj, manager);
    game.do_action(std::make_shared<GameAction>(k_before_take_obj, payload));
    return payload->allowed;
}

bool is_obj_in_takeable_state(const MaterialObj& obj) {
    ProfileScope scope("is_obj_in_takeable_state()");
    // Refused before k_obj_takeable is sent, so listeners are not asked about an unfinished
    // compound.
    if (is_obj_out_compound(obj) && !is_compound_complete(obj))
        return false;
    Game* game = obj.game();
    if (!game) {
        ZORVA_EXPECT(obj.game());
        return true;
    }
    // The answer starts as true and is read back from the same payload, so without a listener that
    // changes it the object is takeable.
    auto takeable = std::make_shared<GameActionData_Value<std::pair<const MaterialObj*, bool>>>(
        std::pair<const MaterialObj*, bool>(&obj, true));
    game->do_action(std::make_shared<GameAction>(k_obj_takeable, takeable));
    return takeable->value.second;
}

namespace {

// Empty when the objects data does not know the presentation.
std::shared_ptr<PresentationData> known_presentation(const Game& game, const BasicStrDup& id) {
    const std::shared_ptr<ObjsDataManager>& manager = game.objs_data_manager();
    if (!manager || !manager->presentation_exists(id))
        return nullptr;
    return manager->presentation_data(id);
}

// The element's compound presentation and the first object showing it; both empty when the
// objects data does not know the presentation.
std::pair<std::shared_ptr<PresentationData>, std::shared_ptr<MaterialObj>>
compound_of_element(const Game& game, const TaskElementCompoundComplete& task_element) {
    std::shared_ptr<PresentationData> presentation =
        known_presentation(game, task_element.presentation_data_id);
    if (!presentation)
        return {};
    return {presentation, find_obj_with_presentation(game, task_element)};
}

// Compares the object's live part flags with the presentation's part list. Code that walks both by
// one index relies on the sizes being equal.
bool parts_agree(const MaterialObj& compound, const PresentationData& presentation) {
    if (compound.presentation_curr_stats().compound_parts_stats.size() ==
        presentation.compound_out_data.parts.size())
        return true;
    ZORVA_EXPECT_MSG(false, "presentation_stats.compound_parts_stats.size() == "
                            "compound_presentation_data->compound_out_data.parts.size()");
    return false;
}

} // namespace

CompoundCompleteObjs compound_task_element_parts(const Game& game,
                                                 const TaskElementCompoundComplete& element) {
    CompoundCompleteObjs result;
    auto [presentation, compound] = compound_of_element(game, element);
    result.compound_obj = compound;
    // The compound object is already in the result, so a caller can tell a count mismatch (object,
    // no parts) from a missing object (neither).
    if (!compound || !parts_agree(*compound, *presentation))
        return result;
    const std::size_t parts_num = presentation->compound_out_data.parts.size();
    result.parts.resize(parts_num);
    // Each part costs a fresh scan of the object list. The setters are looked up by the compound's
    // object data id, not by its presentation id.
    for (std::size_t part = 0; part < parts_num; ++part)
        result.parts[part] = part_setter(game, *game.objs_data_manager(), compound->obj_data_id(),
                                         static_cast<std::int32_t>(part));
    return result;
}

CompoundCompleteObjs compound_complete_objs(const Game& game,
                                            const TaskElementCompoundComplete& task_element) {
    CompoundCompleteObjs result = compound_task_element_parts(game, task_element);
    const BasicStrDup& id = task_element.presentation_data_id;
    if (!result.compound_obj) {
        // Only a known presentation with no object showing it is reported; an unknown one gives
        // the empty result quietly.
        if (known_presentation(game, id))
            ZORVA_EXPECT_MSG(false, win::utf8_to_cp1251("Не найден объект для "
                                                        "task_element_compound_complete с "
                                                        "presentation_data_id = ") +
                                        id.str());
        return {};
    }
    // Empty when the part counts disagree; otherwise one entry per part of the presentation.
    const std::vector<bool>& parts_set =
        result.compound_obj->presentation_curr_stats().compound_parts_stats;
    for (std::size_t part = 0; part < result.parts.size(); ++part) {
        // Blanked even if an object that could set the part was found, so that callers see nothing
        // left to do for it. The index is in range because parts is filled only when the counts
        // agree.
        if (parts_set[part]) {
            result.parts[part] = {};
            continue;
        }
        // One unset part without a setter voids the whole answer. With three parts, the first set,
        // the second with a setter and the third without, the caller gets an empty result, not one
        // click that cannot finish the compound.
        if (!result.parts[part].obj) {
            ZORVA_EXPECT_MSG(false, win::utf8_to_cp1251("Не найден объект который выставит для "
                                                        "compound_out presentation_data_id = ") +
                                        id.str() + " part_index = " + std::to_string(part));
            return {};
        }
    }
    return result;
}

bool is_compound_of_task_elements(const TaskList* task_list, const MaterialObj& obj) {
    if (!task_list)
        return false;
    // Output groups hold indices into the list's elements, not the elements themselves, so each is
    // resolved through element_data.
    for (std::uint32_t group = 0; group < TaskList::output_groups_num(); ++group)
        for (std::uint32_t index : task_list->output_group(group)) {
            std::shared_ptr<TaskElementBase> task_element = task_list->element_data(index);
            if (!task_element || task_element->type != k_compound_complete)
                continue;
            const auto* compound =
                dynamic_cast<const TaskElementCompoundComplete*>(task_element.get());
            if (!compound) {
                ZORVA_EXPECT_MSG(
                    false, "dynamic_cast<const TaskElementCompoundComplete*>(task_element.get())");
                continue;
            }
            // Compared with what the object shows now, so the answer can change when the object
            // changes its presentation.
            if (compound->presentation_data_id == obj.presentation_curr_name())
                return true;
        }
    return false;
}

PlaceItemObjs place_item_objs(const Game& game, const TaskElementPlaceObjects::Item& item) {
    return {game.find_obj(item.obj_appear_data_id), game.find_obj(item.obj_moving_data_id)};
}

std::vector<std::shared_ptr<MaterialObj>>
place_objects_moving_objs(const Game& game, const TaskElementPlaceObjects& task_element) {
    std::vector<std::shared_ptr<MaterialObj>> res;
    for (const TaskElementPlaceObjects::Item& item : task_element.items) {
        PlaceItemObjs objs = place_item_objs(game, item);
        if (!objs.obj_moving) {
            ZORVA_EXPECT(objs.obj_moving);
            continue;
        }
        // Skipped items leave no gap, so an index into the result need not be the index of the
        // item.
        res.push_back(std::move(objs.obj_moving));
    }
    // A missing object is thus reported twice, for its item and for the total: three items with
    // one missing give 2 against 3. The shorter list is still returned.
    ZORVA_EXPECT(res.size() == task_element.items.size());
    return res;
}

std::shared_ptr<MaterialObj>
find_obj_with_presentation(const Game& game, const TaskElementCompoundComplete& task_element) {
    const std::shared_ptr<ObjsDataManager>& manager = game.objs_data_manager();
    if (!manager || !manager->presentation_exists(task_element.presentation_data_id))
        return nullptr;
    std::shared_ptr<MaterialObj> found;
    for_each_material_obj(game, [&](const std::shared_ptr<MaterialObj>& obj) {
        // Tests the presentation shown now, not the others the object's data may list.
        if (obj->presentation_curr_name() != task_element.presentation_data_id)
            return true;
        found = obj;
        return false;
    });
    return found;
}

} // namespace zorva::game::logic

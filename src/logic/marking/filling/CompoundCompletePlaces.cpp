/*
 * Finds the compound object first and then, part by part, the places whose object has a state that
 * sets that part. The order matters, since a setter is recognised by the name of the compound
 * object found before it. The list version does the searching; the PlacesManager version runs it
 * on a filtered list and translates the positions. The indexes mean something only when success is
 * set.
 */
#include "logic/marking/filling/CompoundCompletePlaces.h"

#include "logic/marking/filling/PlacesManager.h"
#include "logic/marking/presentation_lookups.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/placement/Place.h"
#include "logic/objects/records/ObjActionData.h"
#include "logic/tasks/elements/TaskElementCompoundComplete.h"
#include "platform/core/codepage.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

namespace zorva::game::logic {

namespace {

// Whether some action of the state sets that part of the compound object.
bool state_sets_part_(const ObjState& state, const BasicStrDup& compound_obj_name,
                      std::size_t part_index) {
    for (const ObjReaction& reaction : state.reactions) {
        const auto set_part =
            std::dynamic_pointer_cast<ObjActionDataCompoundSetPart>(reaction.action.data());
        // The sign is tested before the cast, because -1 would otherwise become a huge unsigned
        // number; a negative index matches no part.
        if (set_part && set_part->compound_obj_name == compound_obj_name &&
            set_part->part_index >= 0 &&
            static_cast<std::size_t>(set_part->part_index) == part_index)
            return true;
    }
    return false;
}

} // namespace

CompoundCompletePlaces get_compound_complete_objs_places(const ObjsDataManager& manager,
                                                         const TaskElementCompoundComplete& element,
                                                         const std::vector<Place>& places) {
    ProfileScope scope("get_compound_complete_objs_places(const vector<Place>&)");
    static const std::string k_no_compound = win::utf8_to_cp1251(
        "Не найден объект для task_element_compound_complete с presentation_data_id = ");
    static const std::string k_no_setter = win::utf8_to_cp1251(
        "Не найден объект который выставит для compound_out presentation_data_id = ");
    CompoundCompletePlaces result;
    result.presentation_data_id = element.presentation_data_id;
    const BasicStrDup& id = element.presentation_data_id;
    if (!manager.presentation_exists(id))
        return result;
    const std::shared_ptr<PresentationData> presentation = manager.presentation_data(id);
    BasicStrDup compound_name;
    // The first match in list order wins, and the setters below must name this very object; a
    // later object with the same presentation is not considered.
    for (std::size_t i = 0; i < places.size(); ++i) {
        const BasicStrDup& name = places[i].m_obj_creation_data.obj_name;
        if (!name.empty() && has_presentation_of(manager, name, id)) {
            compound_name = name;
            result.compound_place_index = i;
            result.success = true;
            break;
        }
    }
    if (!result.success) {
        ZORVA_EXPECT_MSG(false, k_no_compound + id.str());
        return result;
    }
    const std::size_t parts = presentation->compound_out_data.parts.size();
    // With the compound at position 0 and the setters of parts 0 and 1 at positions 2 and 3, the
    // result is 0 and {2, 3}. A presentation without parts succeeds with an empty list.
    for (std::size_t k = 0; k < parts; ++k) {
        bool found = false;
        for (std::size_t i = 0; i < places.size(); ++i) {
            const BasicStrDup& name = places[i].m_obj_creation_data.obj_name;
            if (name.empty() || !manager.exist(name))
                continue;
            for (const ObjState& state : manager.obj_data(name)->states)
                if (state_sets_part_(state, compound_name, k)) {
                    result.part_places_indexes.push_back(i);
                    found = true;
                }
        }
        // One part without a setter fails the whole element, though positions gathered for earlier
        // parts stay in the result.
        if (!found) {
            ZORVA_EXPECT_MSG(false, k_no_setter + id.str() + " part_index = " + std::to_string(k));
            result.success = false;
            return result;
        }
    }
    return result;
}

CompoundCompletePlaces get_compound_complete_objs_places(const ObjsDataManager& manager,
                                                         const TaskElementCompoundComplete& element,
                                                         const PlacesManager& places_manager) {
    ProfileScope scope("get_compound_complete_objs_places(const PlacesManager&)");
    // Both calls must take the same flags, so that entry i of indexes belongs to entry i of the
    // searched list.
    const std::vector<std::size_t> indexes = places_manager.place_indexes(k_flag_any, k_flag_set);
    CompoundCompletePlaces result = get_compound_complete_objs_places(
        manager, element, places_manager.places(k_flag_any, k_flag_set));
    if (!result.success)
        return result;
    // With indexes {1, 4, 5, 7}, compound 0 becomes 1 and parts {2, 3} become {5, 7}. A failed
    // result has left before this, as its default 0 need not exist in indexes.
    result.compound_place_index = indexes[result.compound_place_index];
    for (std::size_t& index : result.part_places_indexes)
        index = indexes[index];
    return result;
}

} // namespace zorva::game::logic

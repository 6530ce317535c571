/*
 * Answers which places a task element could use, then marks one such answer on the working copy of
 * the places. Listing is a read of the places but a write to the pool: claimed objects leave it
 * while the variants are built, before any variant is drawn. The builders look at the free flag
 * and not at the used flag, so places taken by earlier elements can turn up again. Applying then
 * sets used flags, hides first positions and copies the picture's orientation into a by-image
 * element. Lookups of placed objects and of their presentations are cached in the manager, because
 * each element walks the same places.
 */
#include "logic/marking/filling/PlacesManager.h"

#include "logic/game/random_subset.h"
#include "logic/marking/filling/CompoundCompletePlaces.h"
#include "logic/marking/task_element_infos.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/tasks/elements/TaskElementChangeObjState.h"
#include "logic/tasks/elements/TaskElementCompoundComplete.h"
#include "logic/tasks/elements/TaskElementGroupElements.h"
#include "logic/tasks/elements/TaskElementObjByImage.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/elements/TaskElementObjsByKeys.h"
#include "logic/tasks/elements/TaskElementPlaceObjects.h"
#include "platform/core/codepage.h"
#include "platform/crt/stdlib.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::logic {

namespace {

// Three cases: k_flag_any passes both states, k_flag_set passes when the flag is true, and
// k_flag_clear makes the inner comparison false, so it passes when the flag is false.
bool matches_(int filter, bool flag) {
    return filter == k_flag_any || (filter == k_flag_set) == flag;
}

// Gives a single variant or none. The compound's place is used but not exclusive, while each
// part's place is both, so two elements may share the compound but not its parts.
std::vector<PlacesSelection> compound_selections_(const ObjsDataManager& manager,
                                                  const PlacesManager& places_manager,
                                                  const TaskElementCompoundComplete& element,
                                                  ObjsList* pool) {
    static const std::string k_not_found =
        win::utf8_to_cp1251("В разметке не найдены объекты для task_element_compound_complete с "
                            "presentation_data_id = ");
    const CompoundCompletePlaces found =
        get_compound_complete_objs_places(manager, element, places_manager);
    if (!found.success) {
        ZORVA_EXPECT_MSG(false, k_not_found + element.presentation_data_id.str());
        return {};
    }
    PlacesSelection selection;
    selection.used_places.push_back(found.compound_place_index);
    // The compound's object goes too, though its place isn't exclusive; otherwise an empty place
    // could still receive a second one.
    if (pool)
        erase_objs_named(
            *pool, places_manager.place(found.compound_place_index).m_obj_creation_data.obj_name);
    for (std::size_t index : found.part_places_indexes) {
        const BasicStrDup& name = places_manager.place(index).m_obj_creation_data.obj_name;
        // A part place without an object name is reported and left out, and the remaining parts
        // still form the selection.
        if (name.empty()) {
            ZORVA_EXPECT_MSG(false, "!places_manager[place_index].obj_name().empty()");
            continue;
        }
        selection.used_places.push_back(index);
        selection.exclusive_places.push_back(index);
        if (pool)
            erase_objs_named(*pool, name);
    }
    return {selection};
}

// Pairs each item's two object names with free places and puts all pairs into one variant. If
// every item is skipped, that variant holds no places, and apply_random_selection turns it down
// through success().
std::vector<PlacesSelection> place_objects_selections_(const PlacesManager& places_manager,
                                                       const TaskElementPlaceObjects& element,
                                                       ObjsList* pool) {
    static const std::string k_no_appear = win::utf8_to_cp1251(
        "Нет свободного объекта для task_element_place_objects для item.obj_appear_data_id = ");
    static const std::string k_no_moving = win::utf8_to_cp1251(
        "Нет свободного объекта для task_element_place_objects для item.obj_moving_data_id = ");
    const std::vector<std::size_t> free = places_manager.place_indexes(k_flag_any, k_flag_set);
    PlacesSelection selection;
    for (const TaskElementPlaceObjects::Item& item : element.items) {
        // The ids must differ because the search below tests them with else-if: with equal ids
        // each match would go to the appearing object and the moving one would stay unfound.
        if (item.obj_appear_data_id.empty() || item.obj_moving_data_id.empty() ||
            item.obj_appear_data_id == item.obj_moving_data_id) {
            ZORVA_EXPECT_MSG(false, "!item.obj_appear_data_id.empty() && "
                                    "!item.obj_moving_data_id.empty() && "
                                    "item.obj_appear_data_id != item.obj_moving_data_id");
            continue;
        }
        std::ptrdiff_t appear = -1;
        std::ptrdiff_t moving = -1;
        // The walk doesn't stop at a match, so a name found on several free places is reported and
        // the highest index is kept. With matches at 2 and 6 the result is 6.
        for (std::size_t index : free) {
            const BasicStrDup& name = places_manager.place(index).m_obj_creation_data.obj_name;
            if (name == item.obj_appear_data_id) {
                ZORVA_EXPECT_MSG(appear < 0, "obj_appear_place_index < 0");
                appear = static_cast<std::ptrdiff_t>(index);
            } else if (name == item.obj_moving_data_id) {
                ZORVA_EXPECT_MSG(moving < 0, "obj_moving_place_index < 0");
                moving = static_cast<std::ptrdiff_t>(index);
            }
        }
        ZORVA_EXPECT_MSG(appear >= 0, k_no_appear + item.obj_appear_data_id.str());
        ZORVA_EXPECT_MSG(moving >= 0, k_no_moving + item.obj_moving_data_id.str());
        // One item without both places gives up the whole element, not just that item.
        if (appear < 0 || moving < 0)
            return {};
        selection.used_places.push_back(static_cast<std::size_t>(appear));
        selection.used_places.push_back(static_cast<std::size_t>(moving));
        selection.exclusive_places.push_back(static_cast<std::size_t>(appear));
        selection.exclusive_places.push_back(static_cast<std::size_t>(moving));
        // Only the appearing object is hidden, and only the moving one is taken out of the pool.
        selection.hidden_places.push_back(static_cast<std::size_t>(appear));
        if (pool)
            erase_objs_named(*pool, item.obj_moving_data_id);
    }
    return {selection};
}

// The first free place holding the object; -1 for none.
std::ptrdiff_t first_free_with_(const PlacesManager& places_manager, const BasicStrDup& name) {
    for (std::size_t index : places_manager.place_indexes(k_flag_any, k_flag_set))
        if (places_manager.place(index).m_obj_creation_data.obj_name == name)
            return static_cast<std::ptrdiff_t>(index);
    return -1;
}

// Places added here are both used and exclusive: the object is consumed, so no other element may
// claim it in the same wave.
void add_places_(PlacesSelection& selection, const std::vector<std::int32_t>& places) {
    for (std::int32_t index : places) {
        selection.used_places.push_back(static_cast<std::size_t>(index));
        selection.exclusive_places.push_back(static_cast<std::size_t>(index));
    }
}

} // namespace

// The flags and the lookup cache are sized once from the places, so all of them share the same
// index. Each cache entry starts with an empty name and a null object.
PlacesManager::PlacesManager(const std::vector<Place>& places)
    : m_places(places), m_used(places.size(), false), m_free(places.size(), true),
      m_placed_objs(places.size()) {}

const Place& PlacesManager::place(std::size_t index) const {
    if (index < m_places.size())
        return m_places[index];
    ZORVA_EXPECT_MSG(false, "place_index < m_places.size()");
    return m_none;
}

Place& PlacesManager::place(std::size_t index) {
    if (index < m_places.size())
        return m_places[index];
    ZORVA_EXPECT_MSG(false, "place_index < m_places.size()");
    // The fallback is emptied on each bad index, because the caller gets a writable reference and
    // may have changed it after an earlier bad index.
    m_none = Place();
    return m_none;
}

// The result is a snapshot: flags changed afterwards don't alter a list already returned, so
// callers may set flags while walking it.
std::vector<std::size_t> PlacesManager::place_indexes(int used_filter, int free_filter) const {
    std::vector<std::size_t> indexes;
    for (std::size_t i = 0; i < m_places.size(); ++i)
        if (matches_(used_filter, m_used.get(i)) && matches_(free_filter, m_free.get(i)))
            indexes.push_back(i);
    return indexes;
}

std::vector<Place> PlacesManager::places(int used_filter, int free_filter) const {
    std::vector<Place> copies;
    for (std::size_t i : place_indexes(used_filter, free_filter))
        copies.push_back(m_places[i]);
    return copies;
}

const KnownPresentations& PlacesManager::known_presentations(const ObjsDataManager& manager,
                                                             const ObjData& obj) const {
    // The object's address is the key, so an object must not be destroyed and another put at its
    // address while this manager lives. An object with no known presentations still gets an entry
    // and isn't looked up again. Returned references survive later insertions, as unordered_map
    // keeps its elements in place.
    auto [entry, added] = m_known.try_emplace(&obj);
    if (added)
        for (const BasicStrDup& id : obj.presentations_names())
            if (std::shared_ptr<PresentationData> presentation = manager.presentation_data(id))
                entry->second.push_back(presentation.get());
    return entry->second;
}

std::shared_ptr<ObjData> PlacesManager::placed_obj(const ObjsDataManager& manager,
                                                   std::size_t index) const {
    const BasicStrDup& name = place(index).m_obj_creation_data.obj_name;
    if (name.empty())
        return nullptr;
    // An index without a cache entry goes straight to the manager instead of reading past the end.
    if (index >= m_placed_objs.size())
        return manager.obj_data(name);
    auto& [looked_up, obj] = m_placed_objs[index];
    // A first question always misses, because the stored name is empty and empty names have
    // returned above. A null answer is stored too, so an unknown name costs one lookup until the
    // place's name changes.
    if (!(looked_up == name)) {
        looked_up = name;
        obj = manager.obj_data(name);
    }
    return obj;
}

// Sorts the fitting free places into everpresent and plain ones, then offers them according to the
// number needed. One object gives a variant per fitting place, so the caller's draw decides;
// several objects give one variant, already drawn here. Everpresent places come first in both
// cases.
std::vector<PlacesSelection> take_objs_selections(const ObjsDataManager& manager,
                                                  const PlacesManager& places_manager,
                                                  const TaskElementTakeObjs& info, ObjsList* pool) {
    static const std::string k_too_few = win::utf8_to_cp1251(
        "Для элемента задания не найдено нужное кол-во расставленных объектов, а автозаполнение "
        "пустых неподдержано");
    std::vector<std::int32_t> everpresent;
    std::vector<std::int32_t> plain;
    for (std::size_t index : places_manager.place_indexes(k_flag_any, k_flag_set)) {
        const Place& place = places_manager.place(index);
        const std::shared_ptr<ObjData> obj = places_manager.placed_obj(manager, index);
        // Places with no object or an unknown name are passed over, so this never fills an empty
        // place; it only counts what is already set out.
        if (!obj || !info.obj_fits_known(*obj, places_manager.known_presentations(manager, *obj)))
            continue;
        (place.obj_everpresent() ? everpresent : plain).push_back(static_cast<std::int32_t>(index));
    }
    // Indexes are gathered now and erased at the end, so a return for too few objects leaves the
    // pool untouched.
    std::vector<std::size_t> pool_matches;
    if (pool)
        for (std::size_t i = 0; i < pool->size(); ++i)
            if ((*pool)[i] && info.obj_fits_known(*(*pool)[i], places_manager.known_presentations(
                                                                   manager, *(*pool)[i])))
                pool_matches.push_back(i);

    const std::uint32_t needed = info.objs_num();
    if (everpresent.size() + plain.size() < needed) {
        ZORVA_EXPECT_MSG(false, k_too_few);
        return {};
    }
    std::vector<PlacesSelection> selections;
    // An element that needs nothing is reported and gets one variant without places, which differs
    // from an empty list but is refused by apply_random_selection all the same.
    if (needed == 0) {
        ZORVA_EXPECT_MSG(false, "num_left > 0");
        selections.emplace_back();
    } else if (needed == 1) {
        for (const std::vector<std::int32_t>* list : {&everpresent, &plain})
            for (std::int32_t index : *list) {
                PlacesSelection selection;
                add_places_(selection, {index});
                selections.push_back(std::move(selection));
            }
    } else {
        PlacesSelection selection;
        std::size_t left = needed;
        // The plain list only supplies what the everpresent one couldn't. With 3 needed and two
        // everpresent places both drawn, left falls from 3 to 1 and one plain place is drawn.
        for (const std::vector<std::int32_t>* list : {&everpresent, &plain}) {
            if (left == 0 || list->empty())
                continue;
            const std::vector<std::int32_t> drawn = random_subset(*list, left);
            add_places_(selection, drawn);
            left -= drawn.size();
        }
        if (left > 0)
            return {};
        selections.push_back(std::move(selection));
    }
    // All fitting objects leave the pool, not just as many as were needed. The order must be from
    // the highest index down, since each erase moves the last object into the gap. With five
    // objects and matches 1 and 4, erasing 4 and then 1 is right; erasing 1 first would move
    // object 4 into slot 1 and leave index 4 past the end.
    if (pool)
        for (auto it = pool_matches.rbegin(); it != pool_matches.rend(); ++it)
            erase_swap_last(*pool, *it);
    return selections;
}

// Picks the builder by the element's kind; an unknown kind is reported and has no variants. The
// info objects made for the three taking kinds are temporaries that last until the builder
// returns, so a builder must not keep references to them.
std::vector<PlacesSelection> task_element_selections(const ObjsDataManager& manager,
                                                     const PlacesManager& places_manager,
                                                     const TaskElementBase& element,
                                                     ObjsList* pool) {
    if (const auto* by_title = element_of_kind<TaskElementObjByTitle>(element, k_obj_by_title))
        return take_objs_selections(manager, places_manager,
                                    TaskElementObjByTitleInfo(manager, *by_title), pool);
    if (const auto* by_image = element_of_kind<TaskElementObjByImage>(element, k_obj_by_image))
        return take_objs_selections(manager, places_manager,
                                    TaskElementObjByImageInfo(manager, *by_image), pool);
    if (const auto* by_keys = element_of_kind<TaskElementObjsByKeys>(element, k_objs_by_keys))
        return take_objs_selections(manager, places_manager,
                                    TaskElementObjsByKeysInfo(manager, *by_keys), pool);
    if (const auto* compound =
            element_of_kind<TaskElementCompoundComplete>(element, k_compound_complete))
        return compound_selections_(manager, places_manager, *compound, pool);
    if (const auto* place_objects =
            element_of_kind<TaskElementPlaceObjects>(element, k_place_objects))
        return place_objects_selections_(places_manager, *place_objects, pool);
    // Only the group's base object is handled here; its members are elements of their own. The
    // base place isn't exclusive, so other elements may use it too.
    if (const auto* group = element_of_kind<TaskElementGroupElements>(element, k_group_elements)) {
        const std::ptrdiff_t index = first_free_with_(places_manager, group->base_obj_data_id);
        if (index < 0)
            return {};
        PlacesSelection selection;
        selection.used_places.push_back(static_cast<std::size_t>(index));
        if (group->hide_base_obj_and_appear_with_task_element)
            selection.hidden_places.push_back(static_cast<std::size_t>(index));
        return {selection};
    }
    // If the object isn't on a free place, the variant comes back without places, where a group in
    // the same position gets no variant.
    if (const auto* change =
            element_of_kind<TaskElementChangeObjState>(element, k_change_obj_state)) {
        PlacesSelection selection;
        const std::ptrdiff_t index = first_free_with_(places_manager, change->obj_data_id);
        if (index >= 0)
            selection.used_places.push_back(static_cast<std::size_t>(index));
        return {selection};
    }
    ZORVA_EXPECT_MSG(false, "Wrong task_element.type");
    return {};
}

// Listing runs first and takes the claimed objects out of the pool, so the pool may have changed
// even when the result is false. The flags and positions change only after the drawn variant has
// passed success().
bool apply_random_selection(const ObjsDataManager& manager, PlacesManager& places_manager,
                            TaskElementBase& element, ObjsList* pool) {
    const std::vector<PlacesSelection> variants =
        task_element_selections(manager, places_manager, element, pool);
    if (variants.empty())
        return false;
    const PlacesSelection& selection =
        variants[static_cast<std::size_t>(win::rand()) % variants.size()];
    if (!selection.success()) {
        ZORVA_EXPECT_MSG(false, "selection.success()");
        return false;
    }
    for (std::size_t index : selection.used_places)
        places_manager.set_used(index);
    for (std::size_t index : selection.hidden_places) {
        Positions& positions = places_manager.place(index).m_obj_creation_data.positions;
        // Hiding is meant for a place with exactly one possible position. Any other count is
        // reported, and then just the first position is hidden.
        ZORVA_EXPECT_MSG(positions.size() == 1,
                         "places_manager[place_index].all_possible_positions().size() == 1");
        // A place without positions has nothing to hide.
        if (!positions.empty())
            positions.front().m_placed = false;
    }
    if (element.type == k_obj_by_image)
        if (auto* by_image = dynamic_cast<TaskElementObjByImage*>(&element))
            for (std::size_t index : selection.used_places) {
                const Positions& positions =
                    places_manager.place(index).m_obj_creation_data.positions;
                if (positions.empty())
                    continue;
                const ShapeQuad& params = positions.front().m_drawing_params;
                by_image->representation_angle = params.m_angle;
                by_image->representation_reflected_hor = params.m_reflected_hor;
                by_image->representation_reflected_ver = params.m_reflected_ver;
            }
    return true;
}

} // namespace zorva::game::logic

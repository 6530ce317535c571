/*
 * Fills a level for two pictures that differ in some objects. Generation works on a copy of the
 * places: it puts random objects on empty places, splits the occupied ones into takeable
 * candidates and the rest, and draws which candidates stay. The first of those drawn appear in one
 * picture only and are the differences; everything else kept appears in both. The marking check
 * asks beforehand whether enough objects can stand at all. The pool of unused objects keeps an
 * object already placed from being placed again.
 */
#include "logic/marking/NecessaryObjectsDifferences.h"

#include "logic/game/random_subset.h"
#include "logic/marking/filling/filling_helpers.h"
#include "logic/marking/presentation_lookups.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/placement/Place.h"
#include "logic/tasks/lists/TasksListDifferences.h"
#include "platform/crt/stdlib.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <initializer_list>

namespace zorva::game::logic {

namespace {

// One empty place drawn after another until a pool object fits one: the object takes the place
// and leaves the pool. A drawn place leaves the list whether or not anything fits it.
bool fill_random_empty_place_(const ObjsDataManager& manager, ObjsPool& pool,
                              std::vector<std::size_t>& empty, std::vector<Place>& places) {
    // Each round takes one place off the list, so the loop ends even when no object fits anywhere;
    // false means that places or objects ran out.
    while (!pool.empty() && !empty.empty()) {
        const std::size_t k = static_cast<std::size_t>(win::rand()) % empty.size();
        Place& place = places[empty[k]];
        erase_swap_last(empty, k);
        std::vector<const std::string*> fitting;
        for (const auto& [name, obj] : pool)
            if (obj && has_presentation_with_keys(manager, *obj, place.m_keys))
                fitting.push_back(&name);
        if (fitting.empty())
            continue;
        // The name is copied because fitting points at the pool's own keys, and the erase below
        // destroys that key.
        const std::string name = *fitting[static_cast<std::size_t>(win::rand()) % fitting.size()];
        place.m_obj_creation_data.obj_name = BasicStrDup(name);
        pool.erase(name);
        return true;
    }
    return false;
}

// The records of the place's object on the given positions of its list. A differences place
// has one position per picture; where a damaged marking gives fewer, the object stands on what
// there is (reported), and a place without positions makes nothing.
void add_positions_(GeneratedLevelObjs& result, const Place& place,
                    std::initializer_list<std::size_t> wanted) {
    const std::size_t count = place.m_obj_creation_data.positions.size();
    ZORVA_EXPECT_MSG(count >= 2, "place.all_possible_positions().size() >= 2");
    if (count == 0)
        return;
    const BasicStrDup& name = place.m_obj_creation_data.obj_name;
    // The wanted positions are ignored here: {1} still gives position 0, and {0, 1} gives one
    // record instead of the same one twice.
    if (count == 1) {
        if (std::optional<ObjCreationData> data = creation_data_for_position(place, name, 0))
            result.objs.push_back(std::move(*data));
        return;
    }
    for (std::size_t p : wanted)
        if (std::optional<ObjCreationData> data = creation_data_for_position(place, name, p))
            result.objs.push_back(std::move(*data));
}

} // namespace

bool NecessaryObjectsDifferences::check_marking(const ObjsDataManager& manager,
                                                const std::vector<Place>& places) const {
    ObjsPool pool = all_objs_pool(manager, false);
    std::vector<Place> free;
    std::int64_t existing = 0;
    for (const Place& place : places) {
        const BasicStrDup& name = place.m_obj_creation_data.obj_name;
        if (name.empty()) {
            free.push_back(place);
        } else {
            pool.erase(name.str());
            ++existing;
        }
    }
    // Objects already placed count towards num, and only the shortfall must fit: with num 5 and 3
    // placed, 2 more are needed. The early return also keeps the difference positive for the
    // unsigned cast.
    if (existing >= num)
        return true;
    return ElementsMatcher().can_place(manager, {}, pool_objs_data(pool),
                                       static_cast<std::uint32_t>(num - existing), free);
}

void NecessaryObjectsDifferences::generate_objs(GeneratedLevelObjs& result,
                                                const ObjsDataManager& manager,
                                                const std::vector<Place>& places,
                                                float random_filling_percentage,
                                                float not_everpresent_objects_percentage) const {
    std::vector<Place> work = places;
    const std::size_t places_total = work.size();
    result.objs.clear();
    result.task_list.reset();
    ObjsPool pool = all_objs_pool(manager, false);
    std::vector<std::size_t> empty;
    for (std::size_t i = 0; i < work.size(); ++i) {
        const BasicStrDup& name = work[i].m_obj_creation_data.obj_name;
        if (name.empty())
            empty.push_back(i);
        else
            pool.erase(name.str());
    }
    std::size_t filled = places_total - empty.size();
    // The share is tested before each attempt, so no random number is drawn for a place once the
    // share is reached. A failed attempt ends the filling.
    while (random_share_below(random_filling_percentage, filled, places_total) &&
           fill_random_empty_place_(manager, pool, empty, work))
        ++filled;

    std::vector<std::int32_t> candidates;
    // These pointers lead into work, which must not grow or shrink from here on.
    std::vector<const Place*> others;
    for (std::size_t i = 0; i < work.size(); ++i) {
        const BasicStrDup& name = work[i].m_obj_creation_data.obj_name;
        const std::shared_ptr<ObjData> obj = name.empty() ? nullptr : manager.obj_data(name);
        if (!obj)
            continue;
        const std::shared_ptr<PresentationData> presentation =
            manager.presentation_data(first_presentation_name(*obj));
        // Only a non-item object whose first presentation is takeable may be missing from a
        // picture. The others skip the draw below and appear in both pictures whatever the
        // percentage.
        if (!obj->item && presentation && presentation->takeable)
            candidates.push_back(static_cast<std::int32_t>(i));
        else
            others.push_back(&work[i]);
    }
    const std::size_t differences_wanted = static_cast<std::size_t>(std::max(num, 0));
    // The percentage never cuts into the differences. With 20 candidates, 50 percent and num 5, 10
    // stay: 5 as differences and 5 in both pictures. At 10 percent the share is 2, and num raises
    // it to 5.
    const std::size_t keep =
        std::max(differences_wanted,
                 clamped_count(static_cast<double>(candidates.size()) *
                                   static_cast<double>(not_everpresent_objects_percentage) / 100.0,
                               candidates.size()));
    const std::vector<std::int32_t> chosen = random_subset(std::move(candidates), keep);
    std::int32_t made = 0;
    for (std::size_t k = 0; k < chosen.size(); ++k) {
        const Place& place = work[static_cast<std::size_t>(chosen[k])];
        if (k < differences_wanted) {
            // Drawn even where the place lacks the second picture, so the draws stay the same.
            const std::size_t p = static_cast<std::size_t>(win::rand()) % 2;
            const std::size_t records = result.objs.size();
            add_positions_(result, place, {p});
            // Only a difference that really produced a record is counted, so the task list does
            // not ask for more than the level shows.
            if (result.objs.size() != records)
                ++made;
        } else {
            add_positions_(result, place, {0, 1});
        }
    }
    for (const Place* place : others)
        add_positions_(result, *place, {0, 1});
    auto task_list = std::make_shared<TasksListDifferences>(made);
    task_list->set_output_group_size(static_cast<std::uint32_t>(std::max(output_group, 0)));
    result.task_list = task_list;
}

} // namespace zorva::game::logic

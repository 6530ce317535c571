/*
 * Checks whether a level's places can serve a set of task elements, and generates the level's
 * objects and task list from that set. Generation draws elements and lets them claim places
 * through PlacesManager, then goes over the unclaimed places twice: first those with a designer's
 * object, then the empty ones. Placing an object takes its name out of the pool, so later passes
 * do not draw it again. Places are removed from working vectors by position, which is why
 * positions are sorted and walked from the end.
 */
#include "logic/marking/filling/NecessaryObjectsTitles_filling.h"

#include "lib/containers/IndexedFlags.h"
#include "logic/game/game/Game.h"
#include "logic/game/game/level_complete_ability.h"
#include "logic/game/random_subset.h"
#include "logic/marking/NecessaryObjectsTitles.h"
#include "logic/marking/filling/CompoundCompletePlaces.h"
#include "logic/marking/filling/PlacesManager.h"
#include "logic/marking/filling/check_task_elements_availability_conditions.h"
#include "logic/marking/filling/filling_helpers.h"
#include "logic/marking/presentation_lookups.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/placement/Place.h"
#include "logic/tasks/elements/TaskElementCompoundComplete.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "platform/core/codepage.h"
#include "platform/crt/stdlib.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>
#include <unordered_map>

namespace zorva::game::logic {

namespace {

// The Russian texts of the conflicts, built once.
std::string conflict_text_(const Place& place, const char* tail_utf8) {
    // The result is in code page 1251, like the fixed parts; the tail arrives as UTF-8 and is
    // converted on each call.
    static const std::string k_head = win::utf8_to_cp1251("Конфликт\nОбъект Place (palce_id = ");
    static const std::string k_taken = win::utf8_to_cp1251(
        ") был взят ранее в другом уровне с этим level_objs.xml\nА для этого уровня он ");
    return k_head + place_id_text(place.m_id) +
           ", obj_data_id = " + place.m_obj_creation_data.obj_name.str() + k_taken +
           win::utf8_to_cp1251(tail_utf8);
}

// Every object of the manager by the title keys of its known presentations, in the manager's
// order: what objs_data_with_title_key answers, gathered in one pass for a whole check.
class ObjsByTitle {
public:
    // Uses the presentation lists that PlacesManager keeps, so the check does not ask the manager
    // again for every title.
    ObjsByTitle(const ObjsDataManager& manager, const PlacesManager& places_manager) {
        for (const std::shared_ptr<ObjData>& obj : manager.objs_data(false, false)) {
            for (const PresentationData* presentation :
                 places_manager.known_presentations(manager, *obj)) {
                ObjsList& objs = m_objs[presentation->title_key.pooled()];
                // An object with two presentations under one title is listed once. Looking at the
                // last entry is enough, because an object's presentations are handled together
                // before the next object.
                if (objs.empty() || objs.back() != obj)
                    objs.push_back(obj);
            }
        }
    }
    const ObjsList& objs(const BasicStrDup& title_key) const {
        // Static, so the reference returned for an unknown title stays valid after the call.
        static const ObjsList k_none;
        auto found = m_objs.find(title_key.pooled());
        return found == m_objs.end() ? k_none : found->second;
    }

private:
    // Keyed by the address of the pooled string, so a lookup compares pointers. It relies on equal
    // title keys giving the same pooled address.
    std::unordered_map<const std::string*, ObjsList> m_objs;
};

// Draws n positions of the optional list, adds the kept ones and sorts them ascending.
std::vector<std::int32_t> chosen_positions_(const std::vector<std::int32_t>& optional,
                                            const std::vector<std::int32_t>& kept, float share) {
    // The callers put a position in either `optional` or `kept`, never both, so the joined list
    // has no duplicates. They walk the sorted result backwards to erase from the end.
    std::vector<std::int32_t> chosen =
        random_subset(optional, clamped_count(share, optional.size()));
    chosen.insert(chosen.end(), kept.begin(), kept.end());
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

} // namespace

// Objects showing the title leave the pool whether or not they are randomable or items.
void erase_pool_objs_with_title(const ObjsDataManager& manager, ObjsPool& pool,
                                const BasicStrDup& title_key) {
    for (const std::shared_ptr<ObjData>& obj :
         manager.objs_data_with_title_key(title_key, false, false))
        pool.erase(obj->name.str());
}

void erase_pool_objs_with_presentation(const ObjsDataManager& manager, ObjsPool& pool,
                                       const BasicStrDup& presentation_id) {
    for (const std::shared_ptr<ObjData>& obj :
         manager.objs_data_with_presentation(presentation_id, false, false))
        pool.erase(obj->name.str());
}

void erase_place_swap_last(std::vector<Place>& places, std::size_t i) {
    erase_swap_last(places, i);
}

// Draws at random until the chooser offers nothing more. The selection may also hold elements that
// do not belong in the task list; from_task_list marks the ones that do, and only those are
// counted against n.
TaskElementsChooser::Selection choose_task_elements(const TaskElementsChooser::Elements& elements,
                                                    std::int32_t n) {
    static const std::string k_count_differs =
        win::utf8_to_cp1251("Не удалось выбрать нужное кол-во элементов для списка заданий");
    TaskElementsChooser chooser(elements, n);
    for (;;) {
        // Fetched again on every turn, because a choice can change which elements are available.
        const TaskElementsChooser::Elements& available = chooser.available_elements();
        if (available.empty())
            break;
        chooser.choose(static_cast<std::size_t>(win::rand()) % available.size());
    }
    TaskElementsChooser::Selection selection = chooser.selection();
    // A negative n is treated as 0. A wrong number is reported, but the selection is still
    // returned.
    ZORVA_EXPECT_MSG(selection.from_task_list.count(true) ==
                         static_cast<std::size_t>(std::max(n, 0)),
                     k_count_differs);
    return selection;
}

// Without a manager for the game the marking counts as failed.
bool NecessaryObjectsTitles::check_marking(Game& game, const std::vector<Place>& places) const {
    const ObjsDataManager* manager = game_objs_data(game);
    return manager && check_marking(*manager, places);
}

// Handles each element by kind: a title must already be on a free place or be queued for an empty
// one, and a compound element must find its places. ElementsMatcher then decides whether the
// queued titles and the extra objects fit on the empty places together.
bool NecessaryObjectsTitles::check_marking(const ObjsDataManager& manager,
                                           const std::vector<Place>& places) const {
    ProfileScope scope("NecessaryObjectsTitles::check_marking");
    static const std::string k_no_compound =
        win::utf8_to_cp1251("В разметке не найдены объекты для task_element_compound_complete с "
                            "presentation_data_id = ");
    static const std::string k_head = win::utf8_to_cp1251(
        "В разметке не найдена свободная точка с объектом для task_element_obj_by_title с "
        "title_key = ");
    static const std::string k_middle = win::utf8_to_cp1251(
        "\nПри попытке выставить подходящий объект в пустую точку возникла ошибка:\nНет "
        "ObjData: randomable, !item, title_key = ");
    check_task_elements_availability_conditions(manager, places, task_elements);
    ObjsPool pool = all_objs_pool(manager, true);
    std::vector<BasicStrDup> titles_to_place;
    titles_to_place.reserve(task_elements.size());
    const PlacesManager places_manager(places);
    const std::vector<std::size_t> free = places_manager.place_indexes(k_flag_any, k_flag_set);
    const ObjsByTitle objs_by_title(manager, places_manager);
    // The presentations of each free place's object, looked up once for every element.
    std::vector<const KnownPresentations*> placed_known;
    placed_known.reserve(free.size());
    for (std::size_t index : free) {
        const std::shared_ptr<ObjData> obj = places_manager.placed_obj(manager, index);
        placed_known.push_back(obj ? &places_manager.known_presentations(manager, *obj) : nullptr);
    }
    // All the elements are asked for, not num of them, since any of them may be drawn when the
    // level is generated.
    const TaskElementsChooser::Selection drawn =
        choose_task_elements(task_elements, static_cast<std::int32_t>(task_elements.size()));
    for (const std::shared_ptr<TaskElementBase>& element : drawn.task_elements) {
        if (const auto* by_title =
                element_of_kind<TaskElementObjByTitle>(*element, k_obj_by_title)) {
            const BasicStrDup title_key(by_title->title_key);
            const bool placed = std::any_of(
                placed_known.begin(), placed_known.end(), [&](const KnownPresentations* known) {
                    return known && std::any_of(known->begin(), known->end(),
                                                [&](const PresentationData* p) {
                                                    return p->title_key == title_key;
                                                });
                });
            if (placed) {
                // The title is already served, so its objects must not be counted again as
                // material for the extra places.
                for (const std::shared_ptr<ObjData>& obj : objs_by_title.objs(title_key))
                    pool.erase(obj->name.str());
            } else {
                titles_to_place.push_back(title_key);
            }
        } else if (const auto* compound = element_of_kind<TaskElementCompoundComplete>(
                       *element, k_compound_complete)) {
            if (!get_compound_complete_objs_places(manager, *compound, places_manager).success) {
                ZORVA_EXPECT_MSG(false, k_no_compound + compound->presentation_data_id.str());
                return false;
            }
            erase_pool_objs_with_presentation(manager, pool, compound->presentation_data_id);
        } else if (element->type < 0 || element->type >= k_task_element_types_num ||
                   element->type == k_obj_by_title || element->type == k_compound_complete) {
            ZORVA_EXPECT_MSG(false, "Wrong task_element.type");
        }
    }
    std::vector<Place> empty_places;
    for (Place& place : places_manager.places(k_flag_any, k_flag_set))
        if (place.m_obj_creation_data.obj_name.empty())
            empty_places.push_back(std::move(place));
    std::vector<ObjsList> candidates;
    candidates.reserve(titles_to_place.size());
    for (const BasicStrDup& key : titles_to_place) {
        ObjsList objs;
        // A designer may place any object, but filling an empty place needs one that is randomable
        // and not an item.
        for (const std::shared_ptr<ObjData>& obj : objs_by_title.objs(key))
            if (obj->randomable && !obj->item)
                objs.push_back(obj);
        if (objs.empty()) {
            ZORVA_EXPECT_MSG(false, k_head + key.str() + k_middle + key.str());
            return false;
        }
        candidates.push_back(std::move(objs));
    }
    // Worked out in signed 64 bits, as the difference can be negative. With num 5 and 3 elements,
    // 2 extra objects are needed; with num 2 it is -1 and becomes 0.
    const std::int64_t extra = std::int64_t{num} - static_cast<std::int64_t>(task_elements.size());
    return ElementsMatcher().can_place(manager, candidates, pool_objs_data(pool),
                                       extra < 1 ? 0u : static_cast<std::uint32_t>(extra),
                                       empty_places);
}

void NecessaryObjectsTitles::generate_objs(GeneratedLevelObjs& result, Game& game,
                                           const std::vector<Place>& places,
                                           const lib::IndexedFlags& place_objs_taken,
                                           float random_filling_percentage,
                                           float not_everpresent_objects_percentage) const {
    if (const ObjsDataManager* manager = game_objs_data(game))
        generate_objs(result, *manager, places, place_objs_taken, random_filling_percentage,
                      not_everpresent_objects_percentage);
}

// The flags in place_objs_taken run parallel to `places` and mark objects already taken in another
// level that shares the layout. Such an object is not offered again, and a conflict is reported if
// this level requires it.
void NecessaryObjectsTitles::generate_objs(GeneratedLevelObjs& result,
                                           const ObjsDataManager& manager,
                                           const std::vector<Place>& places,
                                           const lib::IndexedFlags& place_objs_taken,
                                           float random_filling_percentage,
                                           float not_everpresent_objects_percentage) const {
    static const std::string k_no_objects =
        win::utf8_to_cp1251("Не смог выбрать объекты для task_element, task_element_info: ");
    static const std::string k_stop_head = win::utf8_to_cp1251("Т.к. task_element: ");
    static const std::string k_stop_tail = win::utf8_to_cp1251(
        "\nне был добавлен, во избежание мертвой точки в появлениии и выполнении (когда "
        "выполнение элемента задания изменяет объект для следующего задания) элементов задания "
        "все последующие задания не будут включены");
    static const std::string k_too_few = win::utf8_to_cp1251(
        "Кол-во элементов задания для списка задания меньше чем требуется, автозаполнение "
        "списка задания не поддержано");
    static const std::string k_pool_empty = win::utf8_to_cp1251(
        "Ошибка при заполнении пустых точек:\nнет объектов для автозаполнения пустых точек");
    static const std::string k_no_fitting =
        win::utf8_to_cp1251("Нет подходящих объектов для заполнения пустой точки с id = ");
    const float a = random_filling_percentage;
    const float b = not_everpresent_objects_percentage;

    auto task_list = std::make_shared<TaskListTitles>();
    PlacesManager places_manager(places);
    ZORVA_EXPECT_MSG(place_objs_taken.size() == places.size(),
                     "places_.size() == place_objs_taken.num_elements()");
    // A place the flags do not reach counts as not taken.
    auto taken = [&](std::size_t index) {
        return index < place_objs_taken.size() && place_objs_taken.get(index);
    };
    // Randomable non-item objects. The same pool serves the task elements and the filling of empty
    // places.
    ObjsList pool = manager.objs_data(true, true);
    std::int32_t count = num;
    // Every element of the set is drawn, whatever num says, so a tester can play a level through.
    if (check_level_complete_ability())
        count = static_cast<std::int32_t>(task_elements.size());
    const TaskElementsChooser::Selection drawn = choose_task_elements(task_elements, count);

    for (std::size_t i = 0; i < drawn.task_elements.size(); ++i) {
        const std::shared_ptr<TaskElementBase>& element = drawn.task_elements[i];
        // Order matters: completing one element may change an object that a later one needs. After
        // the first failure the remaining elements are therefore left out and not tried.
        if (!apply_random_selection(manager, places_manager, *element, &pool)) {
            const std::string dump = element->dump();
            ZORVA_EXPECT_MSG(false, k_no_objects + dump);
            ZORVA_EXPECT_MSG(false, k_stop_head + dump + k_stop_tail);
            break;
        }
        // An element drawn without this flag still claims its places above, but it is not shown in
        // the task list.
        if (drawn.from_task_list.get(i))
            task_list->add_element(element);
    }
    // These are the places claimed for task elements. They go into the result first, so their
    // objects are out of the pool before any filling.
    for (std::size_t index : places_manager.place_indexes(k_flag_set, k_flag_any)) {
        const Place& place = places_manager.place(index);
        ZORVA_EXPECT_MSG(!taken(index), conflict_text_(place, "нужен для элемента задания"));
        const BasicStrDup& name = place.m_obj_creation_data.obj_name;
        ZORVA_EXPECT_MSG(!name.empty(), "!place.obj_name().empty()");
        if (name.empty())
            continue;
        result.objs.push_back(place.m_obj_creation_data);
        erase_objs_named(pool, name);
    }
    // Compared as signed numbers, so a negative num is met by zero elements.
    ZORVA_EXPECT_MSG(static_cast<std::int64_t>(drawn.from_task_list.count(true)) >= count,
                     k_too_few);

    // Positions below are positions in the rest; indexes are the places' among the level's.
    std::vector<Place> rest = places_manager.places(k_flag_clear, k_flag_any);
    // Same filter as for `rest`, so the two vectors match position by position. `take` must erase
    // from both in the same way, or the taken flags would be read for the wrong place.
    std::vector<std::size_t> rest_indexes = places_manager.place_indexes(k_flag_clear, k_flag_any);
    auto take = [&](std::size_t position) {
        const BasicStrDup name = rest[position].m_obj_creation_data.obj_name;
        result.objs.push_back(rest[position].m_obj_creation_data);
        erase_objs_named(pool, name);
        erase_place_swap_last(rest, position);
        erase_swap_last(rest_indexes, position);
    };

    std::vector<std::int32_t> kept;
    std::vector<std::int32_t> optional;
    // First pass, places with a designer's object. Everpresent ones are kept, even after a
    // reported conflict. Of the others, those already taken are left out and the rest enter the
    // draw.
    for (std::size_t position = rest.size(); position-- > 0;) {
        const Place& place = rest[position];
        if (place.m_obj_creation_data.obj_name.empty())
            continue;
        const bool was_taken = taken(rest_indexes[position]);
        if (place.obj_everpresent()) {
            ZORVA_EXPECT_MSG(!was_taken, conflict_text_(place, "everpresent"));
            kept.push_back(static_cast<std::int32_t>(position));
        } else if (!was_taken) {
            optional.push_back(static_cast<std::int32_t>(position));
        }
    }
    // b is a percentage: with 8 optional places and b = 50 the share is 4. The kept positions are
    // added on top of it.
    std::vector<std::int32_t> chosen =
        chosen_positions_(optional, kept, static_cast<float>(optional.size()) * b / 100.0f);
    // Goes from the highest position down, because `take` shortens the vectors and would shift
    // positions above the one removed.
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
        const auto position = static_cast<std::size_t>(*it);
        const bool named = !rest[position].m_obj_creation_data.obj_name.empty();
        ZORVA_EXPECT_MSG(named, "!places[place_index].obj_name().empty()");
        if (named)
            take(position);
    }

    // The first pass removed entries from `rest`, so the old positions no longer hold and are
    // gathered anew. Named places left over from that pass are skipped, which leaves only the
    // empty ones.
    kept.clear();
    optional.clear();
    for (std::size_t position = rest.size(); position-- > 0;) {
        const Place& place = rest[position];
        if (!place.m_obj_creation_data.obj_name.empty())
            continue;
        (place.obj_everpresent() ? kept : optional).push_back(static_cast<std::int32_t>(position));
    }
    // Both percentages apply: 20 optional places with b = 50 and a = 40 give 20 * 50 * 40 / 10000
    // = 4. Everpresent empty places are filled regardless of either.
    chosen = chosen_positions_(optional, kept,
                               static_cast<float>(optional.size()) * b * a / 100.0f / 100.0f);
    ZORVA_EXPECT_MSG(chosen.empty() || !pool.empty(), k_pool_empty);
    // Empty places share few key sets: whether a pool object fits one is worked out once.
    std::vector<std::pair<KeysHolder, std::unordered_map<const ObjData*, bool>>> fits_by_keys;
    // The reference points into a vector that grows, so a later call for a new key set can
    // invalidate it. The loop below asks once per place and does not hold it over to the next.
    auto fits_of = [&](const KeysHolder& keys) -> std::unordered_map<const ObjData*, bool>& {
        for (auto& [known_keys, fits] : fits_by_keys)
            if (known_keys == keys)
                return fits;
        return fits_by_keys.emplace_back(keys, std::unordered_map<const ObjData*, bool>()).second;
    };
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
        const auto position = static_cast<std::size_t>(*it);
        Place& place = rest[position];
        BasicStrDup& name = place.m_obj_creation_data.obj_name;
        if (!name.empty()) {
            ZORVA_EXPECT_MSG(false, "place.obj_name().empty()");
        } else {
            std::vector<const ObjData*> fitting;
            // The cache remembers fits by object, while the pool is walked afresh for each place,
            // so objects placed in the meantime are not offered again.
            std::unordered_map<const ObjData*, bool>& fits = fits_of(place.m_keys);
            for (const std::shared_ptr<ObjData>& obj : pool) {
                auto [fit, added] = fits.try_emplace(obj.get(), false);
                // The false stored by try_emplace is a placeholder; a new entry gets its real
                // answer here.
                if (added) {
                    const KnownPresentations& known =
                        places_manager.known_presentations(manager, *obj);
                    // One presentation must hold all the keys itself. For a place with keys A and
                    // B, an object with A in one presentation and B in another does not fit.
                    fit->second =
                        std::any_of(known.begin(), known.end(), [&](const PresentationData* p) {
                            return p->keys.contains_all(place.m_keys);
                        });
                }
                if (fit->second)
                    fitting.push_back(obj.get());
            }
            // With no fitting object the name stays empty, and the place is reported and left out
            // of the result.
            if (fitting.empty())
                ZORVA_EXPECT_MSG(false, k_no_fitting + place_id_text(place.m_id));
            else
                name = fitting[static_cast<std::size_t>(win::rand()) % fitting.size()]->name;
        }
        ZORVA_EXPECT_MSG(!name.empty(), "!place.obj_name().empty()");
        // Must come last in the turn: `place` and `name` refer into `rest`, and `take` removes
        // that element.
        if (!name.empty())
            take(position);
    }

    // Clamped before the cast, since a negative output_group such as -1 would otherwise become
    // 4294967295.
    task_list->set_output_group_size(static_cast<std::uint32_t>(std::max(output_group, 0)));
    result.task_list = task_list;
}

} // namespace zorva::game::logic

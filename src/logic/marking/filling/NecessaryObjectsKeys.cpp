/*
 * Fills a level's places with objects picked by groups of keys, checks whether a layout can
 * satisfy those groups, and loads and saves them. Generation runs the groups in list order through
 * GroupFilling. The runs share one vector of free places, one of filled places, one task list and
 * one object pool, so an earlier group narrows what a later one finds. Designer places and random
 * fillers are handled after the last group, then the filled places are thinned and turned into
 * creation data.
 */
#include "logic/marking/NecessaryObjectsKeys.h"

#include "logic/game/random_subset.h"
#include "logic/marking/attribute_numbers.h"
#include "logic/marking/filling/NecessaryObjectsTitles_filling.h"
#include "logic/marking/filling/filling_helpers.h"
#include "logic/marking/presentation_lookups.h"
#include "logic/marking/task_list_node_readers.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objects/placement/Place.h"
#include "lumo/xml/XmlNodeReader.h"
#include "platform/core/codepage.h"
#include "platform/crt/stdlib.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/log/LogChannel.h"
#include "zorva/text/text_helpers.h"

#include <algorithm>
#include <map>
#include <set>

namespace zorva::game::logic {

namespace {

constexpr std::uint8_t k_keys_group_version = 0;

// Both the stream reader and the XML reader pass their counts through here, so the same rule and
// message apply to either source. The title key goes into the text to show which group was at
// fault.
std::int32_t group_count_(std::int32_t num, const std::string& title_key) {
    return marking_detail::read_count(num, "group.num >= 0, title_key = " + title_key);
}

// Every object with a presentation carrying all the keys leaves the pool.
void remove_objs_with_keys(const ObjsDataManager& manager, ObjsPool& pool, const KeysHolder& keys) {
    // Entries with a null object stay in the pool, because the null test comes before the
    // dereference.
    std::erase_if(pool, [&](const ObjsPool::value_type& entry) {
        return entry.second && has_presentation_with_keys(manager, *entry.second, keys);
    });
}

// One group's filling: its chosen designer objects, then random objects of the group on the
// empty places until the group has its num. Objects of the group leave `all`.
class GroupFilling {
public:
    // Keeps references to its arguments, so they must outlive the object; generate_objs builds a
    // temporary and runs it at once. A negative num_objs counts as 0.
    GroupFilling(const ObjsDataManager& manager, const KeysGroup& group, std::vector<Place>& free,
                 std::vector<Place>& filled, TasksListGroups& task_list, ObjsPool& all)
        : m_manager(manager), m_group(group), m_free(free), m_filled(filled),
          m_task_list(task_list), m_all(all), m_group_pool(objs_pool(manager, group.keys, false)),
          m_unused_pool(m_group_pool), m_left(std::max(group.num_objs, 0)) {}

    // The designer's objects come first, and random ones cover just the shortfall: with num_objs 3
    // and two designer objects drawn, m_left is 1 and fill_group places one.
    void run() {
        take_designer_objs_();
        if (m_left != 0)
            fill_group();
        // The whole group leaves the shared pool, placed or not, even when num_objs is 0.
        // Otherwise the random filling could add objects with these keys beyond the group's num.
        remove_objs_with_keys(m_manager, m_all, m_group.keys);
    }

    // Random objects of the group on the empty free places, the unused ones first; an object
    // is used again only once every object with a fitting place was.
    void fill_group() {
        // Maps an object name to the indexes in m_free of the empty places it fits. The indexes
        // must stay valid through the loop below, so nothing is erased from m_free until the loop
        // is over.
        std::map<std::string, std::vector<std::size_t>> fits;
        std::size_t empty_count = 0;
        for (std::size_t i = 0; i < m_free.size(); ++i)
            if (m_free[i].m_obj_creation_data.obj_name.empty())
                ++empty_count;
        for (const auto& [name, obj] : m_group_pool) {
            std::vector<std::size_t> places;
            for (std::size_t i = 0; i < m_free.size(); ++i)
                if (m_free[i].m_obj_creation_data.obj_name.empty() &&
                    has_presentation_with_keys(m_manager, *obj, m_free[i].m_keys))
                    places.push_back(i);
            if (!places.empty())
                fits.emplace(name, std::move(places));
        }
        // Names whose places ran out have left `fits`, so a refill of the candidates skips them.
        auto fitting_names = [&](const ObjsPool& pool) {
            std::vector<std::string> names;
            for (const auto& entry : pool)
                if (fits.count(entry.first))
                    names.push_back(entry.first);
            return names;
        };
        std::vector<std::string> candidates = fitting_names(m_unused_pool);
        std::set<std::size_t> used;
        // Each turn places an object, drops an object from `fits` or drops a stale candidate, so
        // the loop ends. The group stays short of its num if the fitting empty places run out
        // first. Callers must make sure m_left is not 0, since the stop test follows the
        // decrement.
        while (!fits.empty() && used.size() < empty_count) {
            // The names in `fits` all come from m_group_pool, so while `fits` has entries this
            // refill yields at least one candidate and the modulo below never divides by zero.
            if (candidates.empty())
                candidates = fitting_names(m_group_pool);
            const std::size_t c = static_cast<std::size_t>(win::rand()) % candidates.size();
            auto entry = fits.find(candidates[c]);
            if (entry == fits.end()) {
                erase_swap_last(candidates, c);
                continue;
            }
            std::vector<std::size_t> choices;
            for (std::size_t p : entry->second)
                if (!used.count(p))
                    choices.push_back(p);
            // The places this object fits were all taken during this call. Dropping it from `fits`
            // keeps later refills from offering it again.
            if (choices.empty()) {
                fits.erase(entry);
                erase_swap_last(candidates, c);
                continue;
            }
            const std::size_t p = choices[static_cast<std::size_t>(win::rand()) % choices.size()];
            Place place = m_free[p];
            place.m_obj_creation_data.obj_name = BasicStrDup(candidates[c]);
            add_(std::move(place));
            used.insert(p);
            // The name leaves this round only. With objects A and B and three places that fit
            // both, A and B are each placed once before either is repeated.
            erase_swap_last(candidates, c);
            if (--m_left == 0)
                break;
        }
        // The set is ascending, so walking it backwards erases the highest index first and the
        // smaller ones still point at the right places.
        for (auto it = used.rbegin(); it != used.rend(); ++it)
            erase_place_swap_last(m_free, *it);
    }

private:
    // The designer's objects of the group on the free places: num of them, drawn, serve it.
    void take_designer_objs_() {
        std::vector<std::int32_t> designer;
        for (std::size_t i = 0; i < m_free.size(); ++i) {
            const BasicStrDup& name = m_free[i].m_obj_creation_data.obj_name;
            // Any state of the object may carry the keys, not just one particular presentation.
            if (!name.empty() && is_any_state_contain_keys(m_manager, name, m_group.keys))
                designer.push_back(static_cast<std::int32_t>(i));
        }
        // Matching places that are not drawn stay in m_free with their object. fill_group passes
        // over them, as it looks at empty places only.
        std::vector<std::int32_t> chosen =
            random_subset(std::move(designer), static_cast<std::size_t>(m_left));
        // Sorted so that the reverse walk erases from the highest index down and the remaining
        // indexes stay right.
        std::sort(chosen.begin(), chosen.end());
        for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
            const auto i = static_cast<std::size_t>(*it);
            const BasicStrDup name = m_free[i].m_obj_creation_data.obj_name;
            ZORVA_EXPECT_MSG(!name.empty() &&
                                 is_any_state_contain_keys(m_manager, name, m_group.keys),
                             "!place.obj_name().empty() && is_any_state_contain_keys("
                             "objs_data_manager, place.obj_name(), group.keys)");
            add_(m_free[i]);
            // A designer's object leaves both pools, so neither the random filling nor the first
            // round of fill_group picks it again.
            m_all.erase(name.str());
            m_unused_pool.erase(name.str());
            erase_place_swap_last(m_free, i);
            --m_left;
        }
    }

    // The place serves the group: everpresent, and one more element of its task group.
    void add_(Place place) {
        // The flag is set before generate_objs thins the places that are not everpresent.
        place.set_obj_everpresent(true);
        m_filled.push_back(std::move(place));
        m_task_list.add_group(m_group.group_title_key, m_group.keys);
    }

    const ObjsDataManager& m_manager;
    const KeysGroup& m_group;
    std::vector<Place>& m_free;   // the places still to fill
    std::vector<Place>& m_filled; // the places the level gets, in order
    TasksListGroups& m_task_list; // one element per object placed for the group
    ObjsPool& m_all;              // what the random filling may still use
    // Must be declared before m_unused_pool, which is copied from it: members are initialized in
    // order of declaration.
    const ObjsPool m_group_pool;  // the randomable objects with the group's keys
    ObjsPool m_unused_pool;       // those not placed for the group yet
    std::int32_t m_left;          // objects the group still needs
};

} // namespace

// Each group is stored as version byte, title key, count and keys. read_own_ takes the fields in
// this same order, so the two have to change together.
void NecessaryObjectsKeys::write_own_(io::OStream& stream) const {
    write_list_(stream, groups, [](io::OStream& out, const KeysGroup& group) {
        out << k_keys_group_version;
        out.write_string(group.group_title_key);
        out << group.num_objs;
        group.keys.write(out);
    });
}

void NecessaryObjectsKeys::read_own_(io::IStream& stream) {
    read_list_(stream, groups, [](io::IStream& in, KeysGroup& group) {
        // Read to move past the byte that write_own_ puts before the title key.
        std::uint8_t group_version = 0;
        in >> group_version;
        in.read_string(group.group_title_key);
        in >> group.num_objs;
        group.keys.read(in);
        // The stream is tested before the count, so a value from a failed read does not reach
        // group_count_.
        if (!in.good())
            return false;
        group.num_objs = group_count_(group.num_objs, group.group_title_key);
        return true;
    });
}

bool NecessaryObjectsKeys::is_data_correct(const ObjsDataManager& objs_data_manager) const {
    // The "c" of "c item" is a Latin letter in the designers' text.
    static const std::string k_no_obj =
        win::utf8_to_cp1251("Не найден объект c item = false и keys = ");
    for (const KeysGroup& group : groups) {
        // Non-item objects count here whether they are randomable or not. The first group without
        // one ends the check.
        if (objs_data_manager.objs_data_with_keys(group.keys, false, true).empty()) {
            log_info.message(k_no_obj) << std::endl;
            group.keys.dump();
            return false;
        }
    }
    return true;
}

void NecessaryObjectsKeys::read_own_xml_(const lumo::xml::Node* node) {
    // Cleared before the null test, so a missing node leaves no groups from an earlier read.
    groups.clear();
    if (!node)
        return;
    groups = read_keys_groups(*node);
    for (KeysGroup& group : groups)
        group.num_objs = group_count_(group.num_objs, group.group_title_key);
}

// Works out how many objects each group still lacks after the designer's ones, then asks
// GroupsInfo whether the empty places can hold them.
bool NecessaryObjectsKeys::check_marking(const ObjsDataManager& manager,
                                         const std::vector<Place>& places) const {
    // Shared by the groups: a place claimed by an earlier group is not looked at for later ones.
    std::vector<bool> used_places(places.size(), false);
    std::vector<KeysGroupDemand> demands;
    for (const KeysGroup& group : groups) {
        KeysGroupDemand demand;
        demand.objs = manager.objs_data_with_keys(group.keys, true, true);
        demand.use_counts.assign(demand.objs.size(), 0);
        std::int64_t left = std::max(group.num_objs, 0);
        for (std::size_t i = 0; i < places.size(); ++i) {
            const BasicStrDup& name = places[i].m_obj_creation_data.obj_name;
            if (used_places[i] || name.empty())
                continue;
            // Stops at 0, so surplus objects do not make the need negative. With num 3 and two
            // matching places, 1 is left and becomes `needed`.
            if (left > 0 && is_any_state_contain_keys(manager, name, group.keys))
                --left;
            // The place is claimed, and the use counted, if its object is among the group's
            // randomable non-item objects, even when the group needs no more.
            for (std::size_t c = demand.objs.size(); c-- > 0;) {
                if (demand.objs[c]->name != name)
                    continue;
                ZORVA_EXPECT_MSG(!used_places[i], "!used_places[place_index]");
                used_places[i] = true;
                ++demand.use_counts[c];
                break;
            }
        }
        if (left != 0) {
            demand.needed = left;
            demands.push_back(std::move(demand));
        }
    }
    std::vector<Place> free;
    for (const Place& place : places)
        if (place.m_obj_creation_data.obj_name.empty())
            free.push_back(place);
    return GroupsInfo().can_fill(manager, demands, free);
}

void NecessaryObjectsKeys::generate_objs(GeneratedLevelObjs& result, const ObjsDataManager& manager,
                                         const std::vector<Place>& places,
                                         float random_filling_percentage,
                                         float not_everpresent_objects_percentage) const {
    std::vector<Place> free = places;
    // Taken before the groups shrink `free`, so the random filling is given the size of the whole
    // level.
    const std::size_t places_total = free.size();
    result.objs.clear();
    auto task_list = std::make_shared<TasksListGroups>();
    task_list->set_output_group_size(static_cast<std::uint32_t>(std::max(output_group, 0)));
    result.task_list = task_list;
    std::vector<Place> filled;
    ObjsPool all = all_objs_pool(manager, false);
    for (const KeysGroup& group : groups)
        GroupFilling(manager, group, free, filled, *task_list, all).run();
    take_designer_places(free, filled, all);
    fill_at_random(manager, pool_objs_data(all), free, filled, places_total,
                   random_filling_percentage);
    thin_not_everpresent(filled, not_everpresent_objects_percentage);
    append_creation_data(filled, result);
}

} // namespace zorva::game::logic

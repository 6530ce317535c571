// What every level filling shares: the checks by bipartite matching of whether the empty places
// can still take what the task needs (one place per task element plus extra objects; the
// by-keys groups), the object pools, the random draw of an object for a place, the choice of a
// place and an object, and the thinning of the objects that are not everpresent. Every draw is
// rand() modulo the size of the list drawn from, and every removal from a list moves its last
// entry into the gap, so a seeded generator gives the same filling every time.
#pragma once

#include "lib/matching/maximum_bipartite_matching.h"
#include "logic/marking/pool_objs_data.h"
#include "logic/objects/placement/Place.h"
#include "logic/objects/records/ObjCreationData.h"
#include "logic/tasks/elements/TaskElementBase.h"
#include "zorva/text/BasicStrDup.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorva::game::logic {

class KeysHolder;
class ObjData;
class ObjsDataManager;
struct GeneratedLevelObjs;

using ObjsList = std::vector<std::shared_ptr<ObjData>>;

// Moves the list's last entry into slot i and drops the last.
template <class T>
void erase_swap_last(std::vector<T>& list, std::size_t i) {
    if (i + 1 != list.size())
        list[i] = std::move(list.back());
    list.pop_back();
}

// The element as its kind when its type and its class agree; a damaged saved game may give one
// kind's type to another kind's object.
template <class T>
const T* element_of_kind(const TaskElementBase& element, task_element_type type) {
    return element.type == type ? dynamic_cast<const T*>(&element) : nullptr;
}

// A place id as the designers' messages write it: an unsigned decimal.
inline std::string place_id_text(std::int32_t id) {
    return std::to_string(static_cast<std::uint32_t>(id));
}

// Every entry of that name, scanning from the last entry to the first.
void erase_objs_named(ObjsList& objs, const BasicStrDup& name);

// The share of a list that a percentage formula gives, truncated toward zero; a value below 0,
// not a number, or above the list (a level file's percentage out of range) is clamped first.
std::size_t clamped_count(float value, std::size_t size);
std::size_t clamped_count(double value, std::size_t size);

// The place's record with the object name and only position p; nothing, reported, for a
// position the place does not have.
std::optional<ObjCreationData>
creation_data_for_position(const Place& place, const BasicStrDup& obj_name, std::size_t p);

// The indexes of the places the object fits (it has a presentation with every key of the
// place), ascending.
std::vector<int> fit_list(const ObjsDataManager& manager, const ObjData& obj,
                          const std::vector<Place>& places);

// Whether every task element gets its own place that one of its candidates fits, and at least
// extra_num further places get distinct extra objects.
class ElementsMatcher {
public:
    bool can_place(const ObjsDataManager& manager, const std::vector<ObjsList>& elements,
                   const ObjsList& extra_objs, std::uint32_t extra_num,
                   const std::vector<Place>& places);

private:
    std::vector<std::vector<int>> m_element_adjacency; // per element: the places it may take
    std::vector<std::vector<int>> m_extra_adjacency;   // per extra object: its fit list
    std::uint32_t m_places_number = 0;
};

// One group of the by-keys filling: its candidate objects, how many places of the marking
// already hold each, and how many more objects it needs.
struct KeysGroupDemand {
    ObjsList objs;
    std::vector<std::uint32_t> use_counts; // one per object
    std::int64_t needed = 0;               // a negative count is none
};

// A demand levelled: the objects that must each have a place (the least used first, an object
// again only when all were used as often), and the pool from which optional_num more need one.
struct GroupInfo {
    ObjsList compulsory_objs;
    ObjsList optional_objs;
    std::uint32_t optional_num = 0;
};

GroupInfo make_group_info(const KeysGroupDemand& demand);

// Whether the empty places can take every group's objects. X nodes run group by group, each
// group's compulsory objects then its optional ones; y nodes are the places.
class GroupsInfo {
public:
    // A node's group and its part: 0 compulsory, 1 optional.
    struct NodeGroup {
        std::size_t group = 0;
        int part = 0;
    };

    bool can_fill(const ObjsDataManager& manager, const std::vector<KeysGroupDemand>& demands,
                  const std::vector<Place>& places);

    std::size_t first_node(std::size_t group) const;
    std::size_t first_optional_node(std::size_t group) const;
    std::size_t end_node(std::size_t group) const;
    // The first group whose compulsory or optional range holds the node; the last group's end
    // and beyond give the group count.
    NodeGroup node_group(std::size_t node) const;

    const std::vector<GroupInfo>& groups_info() const { return m_groups_info; }
    const lib::maximum_bipartite_matching::Matching& matching() const { return m_matching; }

private:
    void build_graph_(const ObjsDataManager& manager, const std::vector<Place>& places);
    // Places one more optional object of group i; false when none can be placed any more.
    bool place_optional_(std::size_t i);

    std::vector<GroupInfo> m_groups_info; // one per demand, in input order
    std::shared_ptr<lib::maximum_bipartite_matching::Graph> m_graph;
    lib::maximum_bipartite_matching::Matching m_matching;
};

// The randomable objects that are no items with a presentation carrying every key, by name;
// with takeable_only, only those with a presentation that may be taken.
ObjsPool objs_pool(const ObjsDataManager& manager, const KeysHolder& keys, bool takeable_only);
ObjsPool all_objs_pool(const ObjsDataManager& manager, bool takeable_only);

// Draws an object and one of the places it fits and writes the object's name into that place;
// an object that fits none leaves the list and the draw is repeated. (-1, -1) as unsigned values
// when the list or the places run out.
std::pair<std::uint32_t, std::uint32_t> match_random_obj_to_place(const ObjsDataManager& manager,
                                                                  ObjsList& objs,
                                                                  std::vector<Place>& places);

struct PlacedObj {
    std::shared_ptr<ObjData> obj_data; // empty when nothing was placed
    Place place;                       // the chosen place, its object name set
};

// A random match, one creation record per position of the place up to positions_number; the
// place and the object leave their lists.
PlacedObj create_random_obj_in_place(const ObjsDataManager& manager, GeneratedLevelObjs& result,
                                     ObjsList& objs, std::vector<Place>& places,
                                     std::size_t positions_number);
// The same on the first position only, answering the object data.
std::shared_ptr<ObjData> create_random_obj_in_place(const ObjsDataManager& manager,
                                                    GeneratedLevelObjs& result, ObjsList& objs,
                                                    std::vector<Place>& places);

struct PlaceChoice {
    bool found = false;
    std::int32_t place_index = 0; // meaningful only when found
    std::string obj_name;         // empty when not found
};

// A random empty place that some object of the list fits, and one of those objects; nothing
// changes.
PlaceChoice choose_place_and_obj(const ObjsDataManager& manager, const ObjsList& objs,
                                 const std::vector<Place>& places);
// The same over the objects that are no items with that presentation, randomable or not.
PlaceChoice choose_place_and_obj_by_presentation(const ObjsDataManager& manager,
                                                 const std::vector<Place>& places,
                                                 const BasicStrDup& presentation_id);

// Every object among whose presentation names is the id, from the last entry to the first.
void remove_objs_with_presentation(const ObjsDataManager& manager, ObjsList& objs,
                                   const BasicStrDup& presentation_id);

// Removes (100 - p) percent of the places that are not everpresent, drawn at random.
void thin_not_everpresent(std::vector<Place>& places, float percentage);

// The designer's objects that no task took: each free place with an object goes to the filled
// places as it is and its object leaves the pool (a map by object name). The next place moves
// into the gap, so the same index is looked at again.
template <class Pool>
void take_designer_places(std::vector<Place>& free, std::vector<Place>& filled, Pool& pool) {
    for (std::size_t i = 0; i < free.size();) {
        const BasicStrDup& name = free[i].m_obj_creation_data.obj_name;
        if (name.empty()) {
            ++i;
            continue;
        }
        pool.erase(name.str());
        filled.push_back(std::move(free[i]));
        erase_swap_last(free, i);
    }
}

// Whether the filled places are still a smaller share of places_total than the percentage says.
bool random_share_below(float percentage, std::size_t filled, std::size_t places_total);

// Random objects of the list on free places while the share of the places_total that is not
// free stays below the percentage; stops when the objects or the places run out or nothing
// fits. Each matched place moves to the filled places and its object leaves the list.
void fill_at_random(const ObjsDataManager& manager, ObjsList objs, std::vector<Place>& free,
                    std::vector<Place>& filled, std::size_t places_total, float percentage);

// The creation record of every filled place, in order; a place without an object is reported
// and skipped.
void append_creation_data(const std::vector<Place>& filled, GeneratedLevelObjs& result);

} // namespace zorva::game::logic

/*
 * Supplies the filling code with its shared steps: testing which objects fit which places,
 * deciding whether a set of demands can be met, and drawing objects for places at random. The
 * feasibility checks turn objects into x nodes and places into y nodes of a bipartite graph and
 * grow a matching by augmenting paths, so an earlier choice can be rearranged instead of blocking
 * a later one. The random steps share match_random_obj_to_place, which writes the drawn name into
 * the place and leaves it to the caller to remove the place and the object from their lists. Those
 * lists are unordered working sets, and indices into them hold only until the next removal.
 */
#include "logic/marking/filling/filling_helpers.h"

#include "logic/game/random_subset.h"
#include "logic/marking/NecessaryObjects.h"
#include "logic/marking/presentation_lookups.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/KeysHolder.h"
#include "platform/crt/stdlib.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace zorva::game::logic {

namespace mbm = lib::maximum_bipartite_matching;

namespace {

// Stands for no index in the pairs match_random_obj_to_place returns; callers recognise it by
// comparing with the size of the list.
constexpr std::uint32_t k_none = std::numeric_limits<std::uint32_t>::max();

// The places grouped by their key sets, so that an object is tested once per distinct set:
// markings hold hundreds of places and only a handful of key sets.
class PlacesByKeys {
public:
    // Each place joins the first group with an equal key set or founds a new one, so it belongs to
    // exactly one group. Places are visited by rising index, which keeps every group's list
    // ascending.
    explicit PlacesByKeys(const std::vector<Place>& places) {
        for (std::size_t i = 0; i < places.size(); ++i) {
            auto group = std::find_if(m_groups.begin(), m_groups.end(),
                                      [&](const Group& g) { return g.keys == places[i].m_keys; });
            if (group == m_groups.end()) {
                m_groups.push_back({places[i].m_keys, {}});
                // The iterator is taken anew because push_back may have moved the groups.
                group = m_groups.end() - 1;
            }
            group->places.push_back(static_cast<int>(i));
        }
    }

    // The places the object fits, ascending.
    std::vector<int> fit_list(const ObjsDataManager& manager, const ObjData& obj) const {
        std::vector<int> fits;
        std::size_t groups_fitting = 0;
        // The object's presentations are looked up once, before the groups are tested; names
        // without data are left out.
        std::vector<std::shared_ptr<PresentationData>> known;
        for (const BasicStrDup& id : obj.presentations_names())
            if (std::shared_ptr<PresentationData> presentation = manager.presentation_data(id))
                known.push_back(std::move(presentation));
        for (const Group& group : m_groups) {
            // One presentation alone must hold all keys of the group; keys spread over two
            // presentations do not add up to a fit.
            if (std::none_of(known.begin(), known.end(), [&](const auto& presentation) {
                    return presentation->keys.contains_all(group.keys);
                }))
                continue;
            fits.insert(fits.end(), group.places.begin(), group.places.end());
            ++groups_fitting;
        }
        // A single group is in order already, but joined groups may interleave: {0, 2} and {1}
        // give 0, 2, 1 before sorting. No index can occur twice, as the groups do not overlap.
        if (groups_fitting > 1)
            std::sort(fits.begin(), fits.end());
        return fits;
    }

private:
    struct Group {
        KeysHolder keys;
        std::vector<int> places; // ascending
    };
    std::vector<Group> m_groups;
};

// The position of a list in adjacency is the number of its x node, so callers must keep the order
// in which they added the lists. The size is read before the lists are moved into the graph.
std::shared_ptr<mbm::Graph> make_graph_(std::vector<std::vector<int>> adjacency,
                                        std::size_t y_nodes) {
    auto graph = std::make_shared<mbm::Graph>();
    graph->x_nodes_number = static_cast<int>(adjacency.size());
    graph->y_nodes_number = static_cast<int>(y_nodes);
    graph->adjacency = std::move(adjacency);
    return graph;
}

// The places with an empty object name that some object of the list fits, each with those
// objects, then one of them drawn and one of its objects.
PlaceChoice choose_among_(const ObjsDataManager& manager, const ObjsList& objs,
                          const std::vector<Place>& places) {
    // The pointers borrow from the caller's list, which must outlive the call; the answer carries
    // only an index and a name.
    struct Option {
        std::int32_t place_index;
        std::vector<const ObjData*> objs;
    };
    std::vector<Option> options;
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (!places[i].m_obj_creation_data.obj_name.empty())
            continue;
        Option option{static_cast<std::int32_t>(i), {}};
        for (const std::shared_ptr<ObjData>& obj : objs)
            if (obj && has_presentation_with_keys(manager, *obj, places[i].m_keys))
                option.objs.push_back(obj.get());
        if (!option.objs.empty())
            options.push_back(std::move(option));
    }
    PlaceChoice choice;
    if (options.empty())
        return choice;
    // The place is drawn first and the object second, so a place that many objects fit is no
    // likelier than one with a single candidate. Neither modulo can be by zero: options is not
    // empty here, and a place without objects never became an option.
    const Option& option = options[static_cast<std::size_t>(win::rand()) % options.size()];
    const ObjData& obj = *option.objs[static_cast<std::size_t>(win::rand()) % option.objs.size()];
    choice.found = true;
    choice.place_index = option.place_index;
    choice.obj_name = obj.name.str();
    return choice;
}

} // namespace

// Runs from the back, so whatever moves into a freed slot has been checked already. The test
// before the decrement also ends the loop cleanly on an empty list.
void erase_objs_named(ObjsList& objs, const BasicStrDup& name) {
    for (std::size_t i = objs.size(); i-- > 0;)
        if (objs[i] && objs[i]->name == name)
            erase_swap_last(objs, i);
}

std::size_t clamped_count(float value, std::size_t size) {
    return clamped_count(static_cast<double>(value), size);
}

std::size_t clamped_count(double value, std::size_t size) {
    if (!(value > 0.0)) // also not a number
        return 0;
    if (value >= static_cast<double>(size))
        return size;
    return static_cast<std::size_t>(value);
}

// Narrows a place to one of its positions: with positions A, B, C and p = 1 the copy holds only B,
// under the given object name. The place itself is not changed, and a p past the end is reported
// and yields nothing.
std::optional<ObjCreationData>
creation_data_for_position(const Place& place, const BasicStrDup& obj_name, std::size_t p) {
    const Positions& positions = place.m_obj_creation_data.positions;
    if (p >= positions.size()) {
        ZORVA_EXPECT_MSG(false, "position_index < place.all_possible_positions().size()");
        return std::nullopt;
    }
    ObjCreationData data = place.m_obj_creation_data;
    data.obj_name = obj_name;
    data.positions = {positions[p]};
    return data;
}

// Tests every place directly, which suits a single object; for many objects against the same
// places, PlacesByKeys saves the repeated key tests. The indices come out ascending.
std::vector<int> fit_list(const ObjsDataManager& manager, const ObjData& obj,
                          const std::vector<Place>& places) {
    std::vector<int> fits;
    for (std::size_t i = 0; i < places.size(); ++i)
        if (has_presentation_with_keys(manager, obj, places[i].m_keys))
            fits.push_back(static_cast<int>(i));
    return fits;
}

// Answers whether every element can have a place of its own and extra_num of the extra objects can
// be placed besides. An element is a single node that may go wherever at least one of its objects
// fits; each extra object is a node of its own.
bool ElementsMatcher::can_place(const ObjsDataManager& manager,
                                const std::vector<ObjsList>& elements, const ObjsList& extra_objs,
                                std::uint32_t extra_num, const std::vector<Place>& places) {
    m_element_adjacency.assign(elements.size(), {});
    for (std::size_t e = 0; e < elements.size(); ++e)
        for (std::size_t j = 0; j < places.size(); ++j)
            for (const std::shared_ptr<ObjData>& obj : elements[e])
                if (obj && has_presentation_with_keys(manager, *obj, places[j].m_keys)) {
                    m_element_adjacency[e].push_back(static_cast<int>(j));
                    // One fitting object is enough, and stopping here lists each place once per
                    // element.
                    break;
                }
    const PlacesByKeys by_keys(places);
    m_extra_adjacency.clear();
    m_extra_adjacency.reserve(extra_objs.size());
    for (const std::shared_ptr<ObjData>& obj : extra_objs)
        m_extra_adjacency.push_back(obj ? by_keys.fit_list(manager, *obj) : std::vector<int>());
    m_places_number = static_cast<std::uint32_t>(places.size());

    // Works on a copy, since building the graph consumes the lists while the members keep theirs.
    std::vector<std::vector<int>> adjacency = m_element_adjacency;
    adjacency.insert(adjacency.end(), m_extra_adjacency.begin(), m_extra_adjacency.end());
    mbm::Matching matching;
    matching.set_graph(make_graph_(std::move(adjacency), places.size()));
    const int elements_number = static_cast<int>(elements.size());
    // Elements go first because they are mandatory. An augmenting path may move a placed node to
    // another place but never leaves it without one, so the extra objects offered later cannot
    // push an element out.
    for (int x = 0; x < elements_number; ++x)
        matching.find_augmenting_path(x);
    if (matching.matching_size() != elements.size())
        return false;
    // Added in 64 bits so that a large extra_num cannot wrap. With 2 elements, extra_num 3 and 4
    // places, 5 are wanted, the loop stops at 4 at the latest and the answer is false.
    const std::uint64_t wanted = std::uint64_t{elements.size()} + extra_num;
    // Offers can only add pairs and the answer is all that is kept: once enough are placed, or
    // every place is taken, the remaining offers cannot change it.
    for (std::size_t e = 0; e < extra_objs.size(); ++e) {
        if (matching.matching_size() >= wanted || matching.matching_size() >= m_places_number)
            break;
        matching.find_augmenting_path(elements_number + static_cast<int>(e));
    }
    return matching.matching_size() >= wanted;
}

// Spreads the needed copies so that the objects least used so far catch up first. Whole passes
// over the least used objects become compulsory; the last, incomplete pass becomes a choice of
// optional_num among optional_objs. With objects A, B, C used 0, 0, 2 times and 5 needed, A and B
// are compulsory twice each, which levels all three at 2, and one of A, B, C remains to be chosen.
GroupInfo make_group_info(const KeysGroupDemand& demand) {
    GroupInfo info;
    if (demand.objs.empty() || demand.needed <= 0)
        return info;
    const auto needed = static_cast<std::uint64_t>(demand.needed);
    std::vector<std::size_t> order(demand.objs.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // An object without a recorded count is taken as unused.
    auto count_of = [&](std::size_t i) {
        return i < demand.use_counts.size() ? demand.use_counts[i] : 0u;
    };
    // The stable sort keeps objects with equal counts in the order of the demand.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return count_of(a) < count_of(b); });
    std::uint64_t selected = 0;
    std::size_t run_end = 0; // S_r is order[0, run_end)
    while (run_end < order.size()) {
        const std::uint32_t count = count_of(order[run_end]);
        while (run_end < order.size() && count_of(order[run_end]) == count)
            ++run_end;
        const bool last = run_end == order.size();
        // The number of passes until the current set reaches the next higher count and grows. The
        // last set has no next count, so the loop goes on until the need is used up; it must end,
        // because each pass adds at least one object.
        const std::uint64_t repeats = last ? 0 : count_of(order[run_end]) - count;
        for (std::uint64_t r = 0; last || r < repeats; ++r) {
            if (needed < selected + run_end) {
                // If the passes met the need exactly, nothing is left to choose and optional_objs
                // stays empty with optional_num 0.
                if (needed != selected)
                    for (std::size_t k = 0; k < run_end; ++k)
                        info.optional_objs.push_back(demand.objs[order[k]]);
                info.optional_num = static_cast<std::uint32_t>(needed - selected);
                return info;
            }
            // An object is entered again in every pass, so each copy gets a node and a place of
            // its own.
            for (std::size_t k = 0; k < run_end; ++k)
                info.compulsory_objs.push_back(demand.objs[order[k]]);
            selected += run_end;
        }
    }
    return info;
}

// Nodes are numbered group after group, each group's compulsory objects before its optional ones,
// as build_graph_ adds them. If group 0 has 4 compulsory and 3 optional objects, its optional
// nodes are 4 to 6 and group 1 begins at 7.
std::size_t GroupsInfo::first_node(std::size_t group) const {
    if (group >= m_groups_info.size()) {
        ZORVA_EXPECT_MSG(false, "group_dst_index < m_groups_info.size()");
        return 0;
    }
    std::size_t node = 0;
    for (std::size_t g = 0; g < group; ++g)
        node += m_groups_info[g].compulsory_objs.size() + m_groups_info[g].optional_objs.size();
    return node;
}

std::size_t GroupsInfo::first_optional_node(std::size_t group) const {
    if (group >= m_groups_info.size()) {
        ZORVA_EXPECT_MSG(false, "group_index < m_groups_info.size()");
        return 0;
    }
    return first_node(group) + m_groups_info[group].compulsory_objs.size();
}

// One past the group's last node; it equals first_optional_node when the group has no optional
// objects.
std::size_t GroupsInfo::end_node(std::size_t group) const {
    if (group >= m_groups_info.size()) {
        ZORVA_EXPECT_MSG(false, "group_index < m_groups_info.size()");
        return 0;
    }
    return first_optional_node(group) + m_groups_info[group].optional_objs.size();
}

// The reverse of the numbering: part 0 is compulsory and part 1 optional, so with 4 compulsory and
// 3 optional objects in group 0, node 5 gives {0, 1}. A node beyond all groups gives the number of
// groups as its group.
GroupsInfo::NodeGroup GroupsInfo::node_group(std::size_t node) const {
    std::size_t first = 0;
    for (std::size_t g = 0; g < m_groups_info.size(); ++g) {
        const std::size_t optional = first + m_groups_info[g].compulsory_objs.size();
        const std::size_t end = optional + m_groups_info[g].optional_objs.size();
        if (node >= first && node < optional)
            return {g, 0};
        if (node >= optional && node < end)
            return {g, 1};
        first = end;
    }
    return {m_groups_info.size(), 0};
}

void GroupsInfo::build_graph_(const ObjsDataManager& manager, const std::vector<Place>& places) {
    const PlacesByKeys by_keys(places);
    std::vector<std::vector<int>> adjacency;
    auto add = [&](const ObjsList& objs) {
        // A null object still gets a node, with no places, because leaving it out would shift the
        // numbers of all later nodes.
        for (const std::shared_ptr<ObjData>& obj : objs)
            adjacency.push_back(obj ? by_keys.fit_list(manager, *obj) : std::vector<int>());
    };
    for (const GroupInfo& info : m_groups_info) {
        add(info.compulsory_objs);
        add(info.optional_objs);
    }
    m_graph = make_graph_(std::move(adjacency), places.size());
    // Starts from an empty matching, so pairs from an earlier can_fill do not carry over.
    m_matching = mbm::Matching();
    m_matching.set_graph(m_graph);
}

// Answers whether all demands can be met at once with one place per copy. A demand with no
// objects, or with needed at zero or less, becomes an empty group and asks for nothing.
bool GroupsInfo::can_fill(const ObjsDataManager& manager,
                          const std::vector<KeysGroupDemand>& demands,
                          const std::vector<Place>& places) {
    m_groups_info.clear();
    // A demand for more objects than there are places can never be met; answering at once
    // spares levelling a count from a damaged level file into billions of nodes.
    for (const KeysGroupDemand& demand : demands) {
        ZORVA_EXPECT_MSG(demand.needed >= 0, "needed >= 0");
        if (!demand.objs.empty() && demand.needed > 0 &&
            static_cast<std::uint64_t>(demand.needed) > places.size())
            return false;
    }
    m_groups_info.reserve(demands.size());
    for (const KeysGroupDemand& demand : demands)
        m_groups_info.push_back(make_group_info(demand));
    build_graph_(manager, places);

    // All compulsory nodes of all groups are placed before any optional one. If one finds no
    // augmenting path, no rearrangement can hold it together with those already placed, so the
    // answer is final.
    for (std::size_t g = 0; g < m_groups_info.size(); ++g)
        for (std::size_t x = first_node(g); x < first_optional_node(g); ++x)
            if (!m_matching.find_augmenting_path(static_cast<int>(x)))
                return false;
    for (std::size_t i = 0; i < m_groups_info.size(); ++i)
        if (m_groups_info[i].optional_num != 0 && !place_optional_(i))
            return false;
    return true;
}

// Places optional_num of group i's optional nodes on top of what is matched already. A node that
// finds no path may still get in if an optional node of some group can hand over its place to a
// sibling that fits elsewhere; that group's number of placed nodes then stays the same.
bool GroupsInfo::place_optional_(std::size_t i) {
    const std::size_t end = end_node(i);
    std::uint32_t placed = 0;
    for (std::size_t j = first_optional_node(i); placed < m_groups_info[i].optional_num; ++j) {
        // Tested inside the loop so that reaching the wanted number ends in true, while running
        // out of nodes before that ends in false.
        if (j == end)
            return false;
        const int x = static_cast<int>(j);
        // An earlier freeing step already put this node in place of one that was counted;
        // offered again it would take a second place and be counted twice.
        if (m_matching.is_x_node_in_use(x))
            continue;
        if (m_matching.find_augmenting_path(x)) {
            ++placed;
            continue;
        }
        std::set<std::size_t> groups_tried;
        for (int reachable : m_matching.reachable_x_nodes(x)) {
            const NodeGroup f = node_group(static_cast<std::size_t>(reachable));
            // Compulsory nodes must stay placed, so only optional ones may give way. One attempt
            // per group is enough, because the search for a substitute depends on the group and
            // not on which of its nodes was reached.
            if (f.part != 1 || !groups_tried.insert(f.group).second)
                continue;
            bool replaced = false;
            // The substitute is placed before the reached node is released, so a failed search
            // costs the group nothing. If x needs place 0, held by this group, and a sibling can
            // take the free place 1, the sibling takes 1, the holder gives up 0 and x moves in.
            for (std::size_t k = first_optional_node(f.group); k < end_node(f.group); ++k)
                if (!m_matching.is_x_node_in_use(static_cast<int>(k)) &&
                    m_matching.find_augmenting_path(static_cast<int>(k))) {
                    replaced = true;
                    break;
                }
            if (!replaced)
                continue;
            const bool in_use = m_matching.is_x_node_in_use(reachable);
            ZORVA_EXPECT_MSG(in_use, "bipartite_matching.is_x_node_in_use(reachable_x_node)");
            if (in_use) {
                m_matching.release_x_node(reachable);
                const bool inserted = m_matching.find_augmenting_path(x);
                ZORVA_EXPECT(inserted);
                if (inserted)
                    ++placed;
            }
            // The matching has changed, so the list of reachable nodes no longer describes it.
            break;
        }
    }
    return true;
}

ObjsPool objs_pool(const ObjsDataManager& manager, const KeysHolder& keys, bool takeable_only) {
    ObjsPool pool;
    for (const std::shared_ptr<ObjData>& obj : manager.objs_data_with_keys(keys, true, true))
        if (!takeable_only || has_takeable_presentation(manager, *obj))
            pool.emplace(obj->name.str(), obj);
    return pool;
}

ObjsPool all_objs_pool(const ObjsDataManager& manager, bool takeable_only) {
    return objs_pool(manager, KeysHolder(), takeable_only);
}

// Draws an object and then one of the places it fits, and returns the place index first and the
// object index second. Neither is removed, but the place already carries the object's name. The
// loop ends because each round either returns or shortens objs.
std::pair<std::uint32_t, std::uint32_t> match_random_obj_to_place(const ObjsDataManager& manager,
                                                                  ObjsList& objs,
                                                                  std::vector<Place>& places) {
    for (;;) {
        if (objs.empty() || places.empty())
            return {k_none, k_none};
        const std::size_t i = static_cast<std::size_t>(win::rand()) % objs.size();
        const std::vector<int> fits =
            objs[i] ? fit_list(manager, *objs[i], places) : std::vector<int>();
        if (!fits.empty()) {
            const int a = fits[static_cast<std::size_t>(win::rand()) % fits.size()];
            places[static_cast<std::size_t>(a)].m_obj_creation_data.obj_name = objs[i]->name;
            return {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(i)};
        }
        // The object fits none of the places, so drawing it again would be wasted; the caller's
        // list loses it for good.
        erase_swap_last(objs, i);
    }
}

PlacedObj create_random_obj_in_place(const ObjsDataManager& manager, GeneratedLevelObjs& result,
                                     ObjsList& objs, std::vector<Place>& places,
                                     std::size_t positions_number) {
    const auto [a, i] = match_random_obj_to_place(manager, objs, places);
    // Also catches the no-match value, which lies beyond any list index here.
    if (a >= places.size())
        return {};
    // Both references point into places, so everything that reads them must come before the
    // removal below.
    const Place& place = places[a];
    const BasicStrDup& name = place.m_obj_creation_data.obj_name;
    ZORVA_EXPECT_MSG(manager.exist(name), "objs_data_manager.exist(place.obj_name())");
    PlacedObj placed{manager.obj_data(name), place};
    // Writes one record per position, all with the same object. If 3 are asked for and the place
    // has 2 positions, two records are added and the third is reported and skipped.
    for (std::size_t p = 0; p < positions_number; ++p)
        if (std::optional<ObjCreationData> data = creation_data_for_position(place, name, p))
            result.objs.push_back(std::move(*data));
    erase_swap_last(places, a);
    erase_swap_last(objs, i);
    return placed;
}

// The form for a single position; an empty pointer tells the caller that no object fitted any
// place.
std::shared_ptr<ObjData> create_random_obj_in_place(const ObjsDataManager& manager,
                                                    GeneratedLevelObjs& result, ObjsList& objs,
                                                    std::vector<Place>& places) {
    return create_random_obj_in_place(manager, result, objs, places, 1).obj_data;
}

PlaceChoice choose_place_and_obj(const ObjsDataManager& manager, const ObjsList& objs,
                                 const std::vector<Place>& places) {
    return choose_among_(manager, objs, places);
}

PlaceChoice choose_place_and_obj_by_presentation(const ObjsDataManager& manager,
                                                 const std::vector<Place>& places,
                                                 const BasicStrDup& presentation_id) {
    return choose_among_(manager, manager.objs_data_with_presentation(presentation_id, false, true),
                         places);
}

void remove_objs_with_presentation(const ObjsDataManager&, ObjsList& objs,
                                   const BasicStrDup& presentation_id) {
    // Backwards for the same reason as in erase_objs_named.
    for (std::size_t i = objs.size(); i-- > 0;)
        if (objs[i] && has_presentation(*objs[i], presentation_id))
            erase_swap_last(objs, i);
}

// Keeps about the given percentage of the places that are not everpresent; the everpresent ones
// are never candidates and do not count towards the share.
void thin_not_everpresent(std::vector<Place>& places, float percentage) {
    std::vector<std::int32_t> candidates;
    for (std::size_t i = 0; i < places.size(); ++i)
        if (!places[i].obj_everpresent())
            candidates.push_back(static_cast<std::int32_t>(i));
    // The number to remove is rounded down, in favour of keeping: 7 candidates at 60 percent give
    // 2.8, so 2 go and 5 stay. A percentage above 100 removes none, a negative one removes all
    // candidates.
    const std::size_t n = clamped_count(
        static_cast<float>(candidates.size()) * (100.0f - percentage) / 100.0f, candidates.size());
    std::vector<std::int32_t> removed = random_subset(std::move(candidates), n);
    // Removal goes from the highest index down, since taking out a place disturbs only the slots
    // from there on and the smaller indices still to come stay right.
    std::sort(removed.begin(), removed.end());
    for (auto it = removed.rbegin(); it != removed.rend(); ++it)
        erase_swap_last(places, static_cast<std::size_t>(*it));
}

// True while the filled share lies strictly under the percentage: at 50 percent of 10 places, 4
// filled gives true and 5 gives false. A total of zero gives false and avoids the division.
bool random_share_below(float percentage, std::size_t filled, std::size_t places_total) {
    return places_total != 0 && static_cast<double>(percentage) / 100.0 >
                                    static_cast<double>(filled) / static_cast<double>(places_total);
}

// The object list is taken by value, so the caller's own list survives the draws; free and filled
// are changed in place.
void fill_at_random(const ObjsDataManager& manager, ObjsList objs, std::vector<Place>& free,
                    std::vector<Place>& filled, std::size_t places_total, float percentage) {
    // The filled count is everything missing from free, so places taken before the call count too:
    // with 10 in total, 8 free and 50 percent, at most 3 are added. places_total must not be
    // smaller than free.size(), or the subtraction wraps.
    while (!objs.empty() && !free.empty() &&
           random_share_below(percentage, places_total - free.size(), places_total)) {
        const auto [a, i] = match_random_obj_to_place(manager, objs, free);
        if (a >= free.size())
            return;
        // The match has already written the name into free[a], so the place is copied with it
        // before it leaves the list.
        filled.push_back(free[a]);
        erase_swap_last(free, a);
        erase_swap_last(objs, i);
    }
}

// Passes on each place's creation data whole, with all its positions; a place without an object
// name is reported and left out.
void append_creation_data(const std::vector<Place>& filled, GeneratedLevelObjs& result) {
    for (const Place& place : filled) {
        const bool named = !place.m_obj_creation_data.obj_name.empty();
        ZORVA_EXPECT_MSG(named, "!place.obj_name().empty()");
        if (named)
            result.objs.push_back(place.m_obj_creation_data);
    }
}

} // namespace zorva::game::logic

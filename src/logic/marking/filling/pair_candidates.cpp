/*
 * Makes one pair for the level: joins objects into candidates, finds the places each candidate
 * could use, and draws one result at random. The title and map forms of add_pair turn their
 * objects into candidates and end in the form that takes those. It asks existing_pairs_ first and
 * variants_to_create_ only when that finds nothing, then writes two places and moves them to the
 * used ones. Variants hold indexes into the free places and pointers into the candidates, so
 * neither list may gain or lose entries until both places are copied.
 */
#include "logic/marking/filling/pair_candidates.h"

#include "logic/marking/filling/NecessaryObjectsTitles_filling.h"
#include "logic/marking/presentation_lookups.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/placement/Place.h"
#include "logic/tasks/lists/TasksListPairs.h"
#include "logic/tasks/lists/may_pair.h"
#include "platform/crt/stdlib.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>
#include <optional>

namespace zorva::game::logic {

namespace {

// The scopes' Russian names in the system's code page: "поиск сущ-их подходящих пар",
// "поиск вариантов для создания пары" and "добавление пары (если есть вариант)".
constexpr const char* k_scope_existing_pairs =
    "\xEF\xEE\xE8\xF1\xEA \xF1\xF3\xF9-\xE8\xF5 \xEF\xEE\xE4\xF5\xEE\xE4\xFF\xF9\xE8\xF5 "
    "\xEF\xE0\xF0";
constexpr const char* k_scope_variants_to_create =
    "\xEF\xEE\xE8\xF1\xEA \xE2\xE0\xF0\xE8\xE0\xED\xF2\xEE\xE2 \xE4\xEB\xFF "
    "\xF1\xEE\xE7\xE4\xE0\xED\xE8\xFF "
    "\xEF\xE0\xF0\xFB";
constexpr const char* k_scope_adding_pair =
    "\xE4\xEE\xE1\xE0\xE2\xEB\xE5\xED\xE8\xE5 \xEF\xE0\xF0\xFB (\xE5\xF1\xEB\xE8 \xE5\xF1\xF2\xFC "
    "\xE2\xE0\xF0\xE8\xE0\xED\xF2)";

// A free place and the candidate's objects that may stand on it.
struct PairPlaceOption {
    std::size_t place_index = 0;
    // Points into the candidate list, which must outlive the variant. It is never empty in a
    // stored option, since add_pair takes rand() modulo its size.
    std::vector<const PairObjEntry*> objs;
};

// The options of one candidate, with the one whose place already holds its object, or -1.
struct PairVariant {
    std::vector<PairPlaceOption> options;
    // An index into options, not into the free places; existing_pairs_ leaves it at -1, and
    // add_pair then draws the first place too.
    std::int32_t fixed = -1;
};

// The candidate's first object of that name; null for none.
const PairObjEntry* entry_named_(const PairCandidate& candidate, const BasicStrDup& name) {
    for (const PairObjEntry& entry : candidate.objs)
        if (entry.obj_data && entry.obj_data->name == name)
            return &entry;
    return nullptr;
}

// Candidates both of whose objects already stand on free places (a single whose object stands
// twice too).
std::vector<PairVariant> existing_pairs_(const std::vector<PairCandidate>& candidates,
                                         const std::vector<Place>& free_places) {
    ProfileScope scope(k_scope_existing_pairs);
    std::vector<PairVariant> variants;
    for (const PairCandidate& candidate : candidates) {
        PairVariant variant;
        for (std::size_t i = 0; i < free_places.size(); ++i) {
            const BasicStrDup& name = free_places[i].m_obj_creation_data.obj_name;
            if (name.empty())
                continue;
            if (const PairObjEntry* entry = entry_named_(candidate, name))
                variant.options.push_back({i, {entry}});
        }
        // A candidate with one place found is dropped here, but variants_to_create_ can still
        // complete it with an empty place. Two is also the least add_pair can work with, as it
        // takes rand() modulo the number of options minus 1.
        if (variant.options.size() >= 2)
            variants.push_back(std::move(variant));
    }
    return variants;
}

// Candidates that can be made of their objects on fixed places and randomable ones on fitting
// empty places; the last fixed place found is the one kept.
std::vector<PairVariant> variants_to_create_(const ObjsDataManager& manager,
                                             const std::vector<PairCandidate>& candidates,
                                             const std::vector<Place>& free_places) {
    ProfileScope scope(k_scope_variants_to_create);
    std::vector<PairVariant> variants;
    for (const PairCandidate& candidate : candidates) {
        PairVariant variant;
        for (std::size_t i = 0; i < free_places.size(); ++i) {
            const Place& place = free_places[i];
            const BasicStrDup& name = place.m_obj_creation_data.obj_name;
            // A place that already has an object is not offered to another one: it either counts
            // with the object it holds or is passed over.
            if (!name.empty()) {
                if (const PairObjEntry* entry = entry_named_(candidate, name)) {
                    variant.options.push_back({i, {entry}});
                    // Counts within the options. If place 0 is empty and fits, place 1 holds a
                    // foreign object and place 2 holds one of the candidate's, the options are
                    // places 0 and 2 and fixed becomes 1.
                    variant.fixed = static_cast<std::int32_t>(variant.options.size() - 1);
                }
                continue;
            }
            PairPlaceOption option{i, {}};
            // Randomable is asked only for empty places; an object that already stands on a place
            // takes part above without it.
            for (const PairObjEntry& entry : candidate.objs)
                if (entry.obj_data && entry.obj_data->randomable &&
                    has_presentation_with_keys(manager, *entry.obj_data, place.m_keys))
                    option.objs.push_back(&entry);
            if (!option.objs.empty())
                variant.options.push_back(std::move(option));
        }
        if (variant.options.size() >= 2)
            variants.push_back(std::move(variant));
    }
    return variants;
}

// The candidate list of the entries; with profiled_appends each append has its own scope.
std::vector<PairCandidate> objs_for_pairs_(const std::vector<PairObjEntry>& entries,
                                           std::int32_t task_mode, bool profiled_appends) {
    ProfileScope scope("creating objs_for_pairs");
    std::vector<PairCandidate> candidates;
    {
        // Only pairs of one title and singles are listed, so the list stays near the number
        // of entries; reserving its square sized nine million records for a big level.
        std::optional<ProfileScope> reserve_scope;
        if (profiled_appends)
            reserve_scope.emplace("objs_for_pairs.reserve(sqr(objs.size()));");
        candidates.reserve(entries.size());
    }
    // Partners are sought only further on, yet an entry already used as a second one still gets
    // its own turn. If A may pair with B and C, but B not with C, the list is A-B (1), A-C (2), B
    // alone (3), C alone (4).
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const PairObjEntry& first = entries[i];
        bool paired = false;
        for (std::size_t j = i + 1; j < entries.size(); ++j) {
            const PairObjEntry& second = entries[j];
            const bool known = first.presentation_data && second.presentation_data;
            ZORVA_EXPECT_MSG(known, "pres_data0 && pres_data1");
            // The report does not end the pass, so missing data must be tested again before it is
            // dereferenced. An entry without it ends up as a single.
            if (!known || !first.obj_data || !second.obj_data ||
                !may_pair(*first.obj_data, *first.presentation_data, *second.obj_data,
                          *second.presentation_data, task_mode))
                continue;
            std::optional<ProfileScope> append_scope;
            if (profiled_appends)
                append_scope.emplace("objs_for_pairs::add pair");
            candidates.push_back({candidates.size() + 1, {first, second}});
            paired = true;
        }
        if (!paired) {
            std::optional<ProfileScope> append_scope;
            if (profiled_appends)
                append_scope.emplace("objs_for_pairs::add single");
            candidates.push_back({candidates.size() + 1, {first}});
        }
    }
    return candidates;
}

} // namespace

PairObjsMap create_objs_data(const ObjsDataManager& manager) {
    ProfileScope scope("create_objs_data");
    PairObjsMap objs;
    // When a name comes twice, emplace keeps the first object.
    for (const std::shared_ptr<ObjData>& obj : manager.objs_data(false, false))
        objs.emplace(obj->name.str(), PairObjEntry{obj, first_presentation_data(manager, *obj)});
    return objs;
}

std::vector<std::shared_ptr<ObjData>> create_vector_objs_data(const PairObjsMap& objs) {
    ProfileScope scope("create_vector_objs_data");
    std::vector<std::shared_ptr<ObjData>> list;
    list.reserve(objs.size());
    for (const auto& entry : objs)
        list.push_back(entry.second.obj_data);
    return list;
}

std::vector<PairCandidate> objs_for_pairs(const std::vector<PairObjEntry>& entries,
                                          std::int32_t task_mode) {
    return objs_for_pairs_(entries, task_mode, false);
}

AddPairResult add_pair(const ObjsDataManager& manager, const std::string& title_key,
                       std::vector<Place>& free_places, std::vector<Place>& used_places,
                       TasksListPairs& task_list) {
    ProfileScope scope("NecessaryObjectsPairs::add_pair(title)");
    std::vector<PairObjEntry> entries;
    for (const std::shared_ptr<ObjData>& obj :
         manager.objs_data_with_title_key(BasicStrDup(title_key), false, true))
        entries.push_back({obj, first_presentation_data(manager, *obj)});
    // The candidate list is a temporary that lives until the called add_pair returns, which covers
    // the pointers the variants take into it.
    return add_pair(manager, objs_for_pairs_(entries, task_list.mode(), false), free_places,
                    used_places, task_list);
}

AddPairResult add_pair(const ObjsDataManager& manager, const PairObjsMap& objs,
                       std::vector<Place>& free_places, std::vector<Place>& used_places,
                       TasksListPairs& task_list) {
    ProfileScope scope("NecessaryObjectsPairs::add_pair(objs)");
    std::vector<PairObjEntry> entries;
    entries.reserve(objs.size());
    for (const auto& entry : objs)
        entries.push_back(entry.second);
    return add_pair(manager, objs_for_pairs_(entries, task_list.mode(), true), free_places,
                    used_places, task_list);
}

AddPairResult add_pair(const ObjsDataManager& manager, const std::vector<PairCandidate>& candidates,
                       std::vector<Place>& free_places, std::vector<Place>& used_places,
                       TasksListPairs& task_list) {
    ProfileScope scope("NecessaryObjectsPairs::add_pair(objs_for_pairs)");
    std::vector<PairVariant> variants = existing_pairs_(candidates, free_places);
    if (variants.empty())
        variants = variants_to_create_(manager, candidates, free_places);
    // Nothing has been written yet, so a failed try leaves both place lists and the task list as
    // they were.
    if (variants.empty())
        return {};

    ProfileScope adding_scope(k_scope_adding_pair);
    // The order of the draws is part of the result: variant, first place unless fixed, second
    // place, then an object for each. Adding or moving one changes the filling that a seed gives.
    const PairVariant& variant = variants[static_cast<std::size_t>(win::rand()) % variants.size()];
    const std::size_t options = variant.options.size();
    const std::size_t e = variant.fixed >= 0 ? static_cast<std::size_t>(variant.fixed)
                                             : static_cast<std::size_t>(win::rand()) % options;
    // Draws from one option fewer and steps over e, so the two always differ. With 4 options and e
    // = 1, a draw of 0, 1 or 2 gives 0, 2 or 3; with 2 options f is simply the other one.
    std::size_t f = static_cast<std::size_t>(win::rand()) % (options - 1);
    if (f >= e)
        ++f;
    AddPairResult result{true, {}};
    for (const std::size_t o : {e, f}) {
        const PairPlaceOption& option = variant.options[o];
        // An option for a place that already had an object has a single entry, so the same object
        // is written back; only empty places can have more to choose from.
        const PairObjEntry& entry =
            *option.objs[static_cast<std::size_t>(win::rand()) % option.objs.size()];
        Place& place = free_places[option.place_index];
        place.m_obj_creation_data.obj_name = entry.obj_data->name;
        place.set_obj_everpresent(true);
        // This is a copy, so the name and the mark must be set before it. The original stays in
        // the free list for now, which keeps the second option's index valid.
        used_places.push_back(place);
        if (o == e)
            result.title_key = first_presentation_title_key_of(manager, entry.obj_data->name);
    }
    task_list.add_pair_title(result.title_key);
    const std::size_t place_e = variant.options[e].place_index;
    const std::size_t place_f = variant.options[f].place_index;
    // The larger index goes first, because a removal moves the last place into the gap. With 5
    // places and the pair at 1 and 4, removing 1 first would move place 4 into slot 1 and leave
    // index 4 past the end.
    erase_place_swap_last(free_places, std::max(place_e, place_f));
    erase_place_swap_last(free_places, std::min(place_e, place_f));
    return result;
}

} // namespace zorva::game::logic

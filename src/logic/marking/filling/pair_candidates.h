// The pairs filling's choice of one pair: which objects may form a pair (the candidate list
// objs_for_pairs), and where one of them goes. Pairs the designer already placed come first;
// otherwise a pair is made of designer-fixed and empty places. The chosen places get the
// objects and stay everpresent, and the pair's title goes into the task list.
#pragma once

#include "zorva/text/BasicStrDup.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zorva::game::logic {

class ObjData;
class ObjsDataManager;
class Place;
class TasksListPairs;
struct PresentationData;

// An object with the presentation data of its first presentation (null when unknown).
struct PairObjEntry {
    std::shared_ptr<ObjData> obj_data;
    std::shared_ptr<PresentationData> presentation_data;
};

// Every object of the manager by name.
using PairObjsMap = std::map<std::string, PairObjEntry>;

// A possible pair (two entries), or a single: an object that found no partner after it.
struct PairCandidate {
    std::size_t number = 0; // its position in the list plus 1
    std::vector<PairObjEntry> objs;
};

struct AddPairResult {
    bool added = false;
    std::string title_key; // empty when none was added
};

PairObjsMap create_objs_data(const ObjsDataManager& manager);
// The map's object data in name order.
std::vector<std::shared_ptr<ObjData>> create_vector_objs_data(const PairObjsMap& objs);

// The candidates among the entries, in order: each entry with every later one it may pair with
// in the task mode, or alone. An entry without presentation data is reported once per other
// entry and pairs with none.
std::vector<PairCandidate> objs_for_pairs(const std::vector<PairObjEntry>& entries,
                                          std::int32_t task_mode);

// One pair of the title's objects that are no items.
AddPairResult add_pair(const ObjsDataManager& manager, const std::string& title_key,
                       std::vector<Place>& free_places, std::vector<Place>& used_places,
                       TasksListPairs& task_list);
// One pair of the map's objects.
AddPairResult add_pair(const ObjsDataManager& manager, const PairObjsMap& objs,
                       std::vector<Place>& free_places, std::vector<Place>& used_places,
                       TasksListPairs& task_list);
// One pair of the candidates: its two places leave the free places for the used ones.
AddPairResult add_pair(const ObjsDataManager& manager, const std::vector<PairCandidate>& candidates,
                       std::vector<Place>& free_places, std::vector<Place>& used_places,
                       TasksListPairs& task_list);

} // namespace zorva::game::logic

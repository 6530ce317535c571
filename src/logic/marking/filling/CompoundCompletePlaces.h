// Where the objects of a compound_complete task element stand: the place of the compound object
// and, for every part of its presentation, the places whose objects set that part when used.
// The by-title filling asks before it gives such an element to the player.
#pragma once

#include "zorva/text/BasicStrDup.h"

#include <cstddef>
#include <vector>

namespace zorva::game::logic {

class ObjsDataManager;
class Place;
class PlacesManager;
struct TaskElementCompoundComplete;

struct CompoundCompletePlaces {
    bool success = false;             // the compound and a setter of every part were found
    BasicStrDup presentation_data_id; // the compound presentation
    std::size_t compound_place_index = 0;
    // Per part index ascending, every place whose object sets it, in place order; an object
    // setting the part in two states is listed twice.
    std::vector<std::size_t> part_places_indexes;
};

// Indexes are positions in the list.
CompoundCompletePlaces get_compound_complete_objs_places(const ObjsDataManager& manager,
                                                         const TaskElementCompoundComplete& element,
                                                         const std::vector<Place>& places);
// Over the manager's free places; indexes are the manager's.
CompoundCompletePlaces get_compound_complete_objs_places(const ObjsDataManager& manager,
                                                         const TaskElementCompoundComplete& element,
                                                         const PlacesManager& places_manager);

} // namespace zorva::game::logic

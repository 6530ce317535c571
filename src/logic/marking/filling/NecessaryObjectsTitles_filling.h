// The pieces of the by-title filling that the other fillings reuse: the drawing of a task list,
// the removal of a title's or a presentation's objects from a pool, and the removal of a place
// from a working list.
#pragma once

#include "logic/marking/filling/TaskElementsChooser.h"
#include "logic/marking/pool_objs_data.h"

#include <cstddef>
#include <vector>

namespace zorva::game::logic {

class ObjsDataManager;
class Place;

// Every object the manager lists with that title key, unfiltered, leaves the pool.
void erase_pool_objs_with_title(const ObjsDataManager& manager, ObjsPool& pool,
                                const BasicStrDup& title_key);
// Every object among whose presentation names is the id leaves the pool.
void erase_pool_objs_with_presentation(const ObjsDataManager& manager, ObjsPool& pool,
                                       const BasicStrDup& presentation_id);
// The list's last place moves into slot i.
void erase_place_swap_last(std::vector<Place>& places, std::size_t i);

} // namespace zorva::game::logic

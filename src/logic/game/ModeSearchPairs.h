// The search-pairs play of a level: the player clicks two objects that belong together and the
// pair is taken at once. Which two objects form a pair is decided here and by the pairs task
// list.
#pragma once

#include <cstdint>

namespace zorva::game::logic {

class MaterialObj;

class ModeSearchPairs {
public:
    // Two different takeable objects of a non-dynamic kind with the same title (mode titles 0),
    // or the same title and keys (mode num 1); false for any other mode.
    static bool is_pair(const MaterialObj* obj0, const MaterialObj* obj1, std::int32_t task_mode);
};

} // namespace zorva::game::logic

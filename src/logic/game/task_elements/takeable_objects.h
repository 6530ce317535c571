// Shared answers about a level's objects for the game and its task lists: whether an object may
// be taken now, which objects stand behind a compound-complete or a place-objects element, and
// which object shows an element's presentation. Free functions over the game; no state.
#pragma once

#include "logic/tasks/elements/TaskElementPlaceObjects.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zorva::game::logic {

class Game;
class MaterialObj;
struct TaskElementCompoundComplete;
class TaskElementManagerBase;
class TaskList;

// A compound-out presentation with a part missing is never takeable; otherwise the game's
// listeners of k_obj_takeable decide (an object without game is takeable, reported).
bool is_obj_in_takeable_state(const MaterialObj& obj);
// Whether the object's data flags it as an item the player collects; false without data.
bool is_obj_item(const MaterialObj& obj);
// k_before_take_obj for the object, asked once before each take: whether no listener holds it back.
bool take_allowed(Game& game, MaterialObj* obj, TaskElementManagerBase* manager);

// The object showing a compound-complete element's presentation and, per part in part order,
// the object and state that would set it; an entry without object is a part already set.
struct CompoundCompleteObjs {
    struct Part {
        std::shared_ptr<MaterialObj> obj; // empty for a part already set
        std::int32_t state_index = 0;     // the state of obj whose reaction sets the part
    };

    std::shared_ptr<MaterialObj> compound_obj; // empty: nothing can be done now
    std::vector<Part> parts;
};
// Empty when the presentation is unknown, when no object shows it, or when a missing part has
// no object to set it; the compound object without parts when the part counts disagree.
CompoundCompleteObjs compound_complete_objs(const Game& game,
                                            const TaskElementCompoundComplete& task_element);

// For every part of the compound presentation of the element's object (find_obj_with_presentation),
// in part order, the first object of the
// level whose state sets the part (empty when none, as for a part already set and so gone) and
// that state. No parts when the object is missing or its part counts disagree (reported).
CompoundCompleteObjs compound_task_element_parts(const Game& game,
                                                 const TaskElementCompoundComplete& element);

// Whether a shown element of the list is a compound-complete element for the object's current
// presentation; only the titles list hands out its elements.
bool is_compound_of_task_elements(const TaskList* task_list, const MaterialObj& obj);

// The two objects of one item of a place-objects element, by name.
struct PlaceItemObjs {
    std::shared_ptr<MaterialObj> obj_appear; // the object that appears at the place
    std::shared_ptr<MaterialObj> obj_moving; // the object carried there
};
PlaceItemObjs place_item_objs(const Game& game, const TaskElementPlaceObjects::Item& item);
// The moving object of every item, in item order; missing ones are reported and skipped.
std::vector<std::shared_ptr<MaterialObj>>
place_objects_moving_objs(const Game& game, const TaskElementPlaceObjects& task_element);

// The first of the game's objects showing the element's presentation; empty when none does or
// the presentation is unknown.
std::shared_ptr<MaterialObj>
find_obj_with_presentation(const Game& game, const TaskElementCompoundComplete& task_element);

} // namespace zorva::game::logic

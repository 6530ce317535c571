// How much of the level's task list waits inside dynamic objects: the two counts by which the
// dynamic-object lessons decide when to remind the player.
#pragma once

#include <cstdint>

namespace zorva::game::logic {
class DynamicObj;
class Game;
} // namespace zorva::game::logic

namespace zorva::game {

// The elements of the task list's main and bonus groups; 0 without a task list.
int element_count(const logic::Game& game);
// The elements of both groups, each once, whose first way to be completed takes an object that
// lies on the plane and is carried by a live dynamic object (by that one, when given); 0
// without a task list.
int elements_with_object_on(const logic::Game& game, std::int32_t plane,
                            const logic::DynamicObj* dyn_obj);

} // namespace zorva::game

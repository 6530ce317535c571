// How the objects now in a level could complete an open task element: variants of actions (an
// object and what to do with it), built per element kind and per task-list kind, and the choice
// of what a hint shows. The hints, the completion checks, the renderers and the tutorial lessons
// ask these; they keep no state.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace zorva::game::logic {

class Game;
class MaterialObj;
struct TaskElementBase;
class TaskList;

struct TaskElementAction {
    enum Kind : std::int32_t {
        take = 0,  // take the object
        click = 1, // click it: it sets a compound part, or its state is to change
        move = 2,  // carry it: the moving object of a place-objects element
    };

    std::shared_ptr<MaterialObj> obj;
    std::int32_t kind = take;
};

// The actions that together complete the element, in the order found.
using TaskElementActions = std::vector<TaskElementAction>;
// Every way found; empty: no way with the objects present.
using TaskElementActionsVariants = std::vector<TaskElementActions>;

// How many actions a hint shows.
enum HintActionsMode : std::int32_t {
    hint_actions_first = 0, // the first action of one variant
    hint_actions_all = 1,   // every action of one variant
    hint_actions_none = 2,
};

// With current_only false an object also counts when another state of it would fit.
TaskElementActionsVariants
task_element_actions(const Game& game, const std::shared_ptr<TaskElementBase>& task_element,
                     bool current_only);
// By the list's kind; on a differences list every object without a twin, whatever the index.
TaskElementActionsVariants task_list_element_actions(const Game& game, const TaskList& task_list,
                                                     std::uint32_t element_index,
                                                     bool current_only);
// One variant drawn with the C generator (drawn in every mode), cut down to what the mode shows.
TaskElementActions choose_actions(const TaskElementActionsVariants& variants, std::int32_t mode);

std::int32_t hint_actions_mode(const TaskElementBase& task_element);
std::int32_t hint_actions_mode_of_task_list_element(const Game& game, const TaskList& task_list,
                                                    std::uint32_t element_index);
// What a hint shows for the element, from the objects' current presentations.
TaskElementActions hint_actions_for_element(const Game& game,
                                            const std::shared_ptr<TaskElementBase>& task_element);
TaskElementActions hint_actions_for_task_list_element(const Game& game, const TaskList& task_list,
                                                      std::uint32_t element_index);

// The task panels' debug switch "debug/@complete_task_element_by_click": a click on an element
// completes it.
bool complete_task_element_by_click();
// Takes the objects of the first way found for the element, each with the element's manager;
// clicks and moves are only named in the log.
void complete_task_list_element_by_taking(Game& game, const TaskList& task_list,
                                          std::uint32_t element_index);

} // namespace zorva::game::logic

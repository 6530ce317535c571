// The game-action kinds around task elements that the task renderers, the task-list panel, its
// entries and its hint send or watch for.
#pragma once

#include "logic/actions/payloads.h"

#include <utility>

namespace zorva::game::gui {

class TaskElementInterface;

// A manager asks whether its element may complete now; a watcher may hold it back.
inline constexpr int k_task_element_can_complete = 36;
// An entry of the panel was pressed (its element index).
inline constexpr int k_task_list_element_pressed = 65;
// An entry started leaving (its element index).
inline constexpr int k_task_list_element_disappearing = 66;
// An entry has fully appeared (its element index).
inline constexpr int k_task_list_element_shown = 67;
// Which task-element group renderer item shows a manager's element.
inline constexpr int k_find_group_renderer_item = 84;
// Which entry of the panel shows a task element.
inline constexpr int k_find_task_element_view = 88;
// May the entry start leaving; a listener clears the flag to hold it.
inline constexpr int k_task_list_element_may_disappear = 89;
// Kind 89's payload: the entry asking and the flag, sent true.
using TaskListElementMayDisappear =
    logic::GameActionData_Value<std::pair<const TaskElementInterface*, bool>>;

} // namespace zorva::game::gui

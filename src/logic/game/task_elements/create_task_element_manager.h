// The run-time manager a task element in play gets, chosen by the element's kind. The task lists
// call the _or_dummy form, so that every element in play has a manager; the group-elements
// manager calls the plain one for its members.
#pragma once

#include <cstdint>
#include <memory>

namespace zorva::game::logic {

struct TaskElementBase;
class TaskElementManagerBase;
class TaskList;

// A new manager already given the element; null for no element, for a kind without a manager
// of its own yet, and (reported) for the two values that name no kind.
std::unique_ptr<TaskElementManagerBase>
create_task_element_manager(const std::shared_ptr<TaskElementBase>& task_element);
// As above, with a dummy made from the list and the index where that gives none.
std::unique_ptr<TaskElementManagerBase>
create_task_element_manager_or_dummy(const std::weak_ptr<TaskList>& task_list,
                                     std::int32_t element_index,
                                     const std::shared_ptr<TaskElementBase>& task_element);

} // namespace zorva::game::logic

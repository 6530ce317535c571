// Task elements as the task lists keep them in play: records of an element with its statistics,
// a group element with each of its members, depth first.
#pragma once

#include <memory>
#include <vector>

namespace zorva::game::logic {

struct TaskElementBase;
struct TaskElementRecord;

// Appends the element, then each member of a group element in member order, each with fresh
// statistics; completed statistics (progress 1) when the flag is set.
void add_task_element_with_stats(std::vector<TaskElementRecord>& records,
                                 const std::shared_ptr<TaskElementBase>& task_element,
                                 bool completed);

} // namespace zorva::game::logic

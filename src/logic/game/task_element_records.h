// Task elements as the task lists keep them in play: records of an element with its statistics
// (a group element with each of its members, depth first), and the by-title elements made from a
// list of title keys.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zorva::game::logic {

struct TaskElementBase;
struct TaskElementRecord;

// Appends the element, then each member of a group element in member order, each with fresh
// statistics; completed statistics (progress 1) when the flag is set.
void add_task_element_with_stats(std::vector<TaskElementRecord>& records,
                                 const std::shared_ptr<TaskElementBase>& task_element,
                                 bool completed);
// One new by-title element per key, in key order.
std::vector<std::shared_ptr<TaskElementBase>>
title_elements_from_keys(const std::vector<std::string>& keys);

} // namespace zorva::game::logic

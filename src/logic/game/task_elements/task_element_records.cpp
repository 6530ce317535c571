/*
 * Flattens a task element and its nested groups into the caller's list by a preorder walk: the
 * element's own record goes in before those of its members, and records already there are left
 * alone. The completed flag passes down unchanged, so a group and its members start in the same
 * state.
 */
#include "logic/game/task_elements/task_element_records.h"

#include "logic/tasks/elements/TaskElementGroupElements.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"
#include "logic/tasks/lists/TaskList.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::logic {

void add_task_element_with_stats(std::vector<TaskElementRecord>& records,
                                 const std::shared_ptr<TaskElementBase>& task_element,
                                 bool completed) {
    if (!task_element)
        return;
    auto stats = std::make_shared<TaskElementStatsBase>(*task_element);
    if (completed)
        stats->complete();
    records.push_back({task_element, stats});
    if (task_element->type != k_group_elements)
        return;
    const auto* group_elements = dynamic_cast<const TaskElementGroupElements*>(task_element.get());
    if (!group_elements)
        return;
    // The group's own record is already in the list here.
    ZORVA_EXPECT(!group_elements->elements.empty());
    for (const std::shared_ptr<TaskElementBase>& member : group_elements->elements)
        add_task_element_with_stats(records, member, completed);
}

} // namespace zorva::game::logic

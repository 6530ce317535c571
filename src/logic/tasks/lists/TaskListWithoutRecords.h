// What the kinds of task list without element records share: their elements are counts or
// pictures, never task elements, so they have no data, statistics or ids, and a kind that does
// not match taken objects answers no element for them.
#pragma once

#include "logic/tasks/lists/TaskList.h"

namespace zorva::game::logic {

class TaskListWithoutRecords : public TaskList {
public:
    std::shared_ptr<TaskElementBase> element_data(std::uint32_t element_index) const override;
    std::shared_ptr<TaskElementStatsBase> element_stats(std::uint32_t element_index) const override;
    BasicStrDup element_id(std::uint32_t element_index) const override;
    // Reported: only the kinds that match taken objects are asked.
    std::vector<std::uint32_t> element_indexes(const MaterialObj& obj) const override;
    std::int32_t element_index_of_taken(const MaterialObj& obj) override;

protected:
    using TaskList::TaskList;
};

} // namespace zorva::game::logic

/*
 * Gives the neutral answers for lists whose elements have no records: null data and statistics, an
 * empty id and no match for an object.
 */
#include "logic/tasks/lists/TaskListWithoutRecords.h"

#include "zorva/log/LogChannel.h"

namespace zorva::game::logic {

std::shared_ptr<TaskElementBase> TaskListWithoutRecords::element_data(std::uint32_t) const {
    return nullptr;
}

std::shared_ptr<TaskElementStatsBase> TaskListWithoutRecords::element_stats(std::uint32_t) const {
    return nullptr;
}

BasicStrDup TaskListWithoutRecords::element_id(std::uint32_t) const {
    return {};
}

std::vector<std::uint32_t> TaskListWithoutRecords::element_indexes(const MaterialObj&) const {
    ZORVA_EXPECT(false);
    return {};
}

std::int32_t TaskListWithoutRecords::element_index_of_taken(const MaterialObj&) {
    // Not reported, unlike element_indexes, so a kind that matches nothing may still be asked
    // about a take.
    return task_element_id_invalid();
}

} // namespace zorva::game::logic

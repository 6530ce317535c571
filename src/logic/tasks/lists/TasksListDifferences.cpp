/*
 * Keeps a single number, the differences left, and presents it as what remains of element 0. Each
 * found difference lowers it, and the last one erases that element through the base class.
 */
#include "logic/tasks/lists/TasksListDifferences.h"

#include "logic/tasks/lists/task_list_type.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>

namespace zorva::game::logic {

namespace {

constexpr std::uint8_t k_differences_version = 0;

} // namespace

TasksListDifferences::TasksListDifferences() : TaskListWithoutRecords(task_list_type_differences) {}

TasksListDifferences::TasksListDifferences(std::int32_t num_differences)
    : TaskListWithoutRecords(task_list_type_differences), m_num_left(num_differences) {}

void TasksListDifferences::write(io::OStream& stream) const {
    stream << k_differences_version;
    TaskListWithoutRecords::write(stream);
    stream << m_num_left;
}

void TasksListDifferences::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version;
    TaskListWithoutRecords::read(stream);
    stream >> m_num_left;
    drop_indexes_out_of_range();
}

std::uint32_t TasksListDifferences::element_remaining(std::uint32_t element_index) const {
    // The clamp matters because of the cast: a count of -1 would otherwise come out as 4294967295.
    return is_expired(element_index) ? 0 : static_cast<std::uint32_t>(std::max(m_num_left, 0));
}

void TasksListDifferences::on_difference_found() {
    ZORVA_EXPECT(m_num_left > 0);
    // The test sees the count before the decrement: 2 falls to 1 and nothing is erased, 1 falls to
    // 0 and the element goes.
    if (m_num_left-- == 1)
        erase_element(0);
}

} // namespace zorva::game::logic

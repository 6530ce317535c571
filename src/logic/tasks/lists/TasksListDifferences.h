// The task list of the search-differences play: a single element that counts the differences
// still to find. The differences mode reports each one found.
#pragma once

#include "logic/tasks/lists/TaskListWithoutRecords.h"
#include "zorva/factory/StreamName.h"

#include <cstdint>

namespace zorva::game::logic {

class TasksListDifferences : public TaskListWithoutRecords {
public:
    // The factory's: the count comes from the stream.
    TasksListDifferences();
    explicit TasksListDifferences(std::int32_t num_differences);

    // Version 0: the base record, then the differences left.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    std::uint32_t num_elements() const override { return 1; }
    std::uint32_t element_remaining(std::uint32_t element_index) const override;

    // One difference found; the last one erases the element.
    void on_difference_found();
    std::int32_t num_left() const { return m_num_left; }

private:
    std::int32_t m_num_left = 0;
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::TasksListDifferences,
                  "class zorva::game::logic::TasksListDifferences");

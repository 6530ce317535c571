// The task list of the by-title play: its elements are full task elements of the level
// description, each with the statistics of its play. Every shown element has a manager that
// decides its completion, so the list never matches a taken object itself.
#pragma once

#include "logic/tasks/lists/TaskList.h"
#include "zorva/factory/StreamName.h"

#include <memory>
#include <vector>

namespace zorva::game::logic {

class TaskListTitles : public TaskList {
public:
    TaskListTitles();

    // Version 2: the base record, then the element records.
    void write(zorva::io::OStream& stream) const override;
    // Versions 0 (title keys) and 1 (elements) get fresh statistics.
    void read(zorva::io::IStream& stream) override;

    std::uint32_t num_elements() const override;
    std::uint32_t element_remaining(std::uint32_t element_index) const override;
    std::shared_ptr<TaskElementBase> element_data(std::uint32_t element_index) const override;
    std::shared_ptr<TaskElementStatsBase> element_stats(std::uint32_t element_index) const override;
    std::vector<std::uint32_t> element_indexes(const MaterialObj& obj) const override;
    std::int32_t element_index_of_taken(const MaterialObj& obj) override;
    BasicStrDup element_id(std::uint32_t element_index) const override;

    // Appends the element with fresh statistics; it takes the next index.
    void add_element(const std::shared_ptr<TaskElementBase>& element);
    // Replaces every element by these, each with fresh statistics.
    void set_elements(const std::vector<std::shared_ptr<TaskElementBase>>& elements);
    const std::vector<TaskElementRecord>& elements() const { return m_elements; }

private:
    // The record at the index; null past the end (reported unless the index is negative).
    const TaskElementRecord* record_(std::uint32_t element_index) const;

    std::vector<TaskElementRecord> m_elements;
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::TaskListTitles, "class zorva::game::logic::TaskListTitles");

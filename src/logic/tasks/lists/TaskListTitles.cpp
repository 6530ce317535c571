/*
 * Keeps the elements in a vector of records, each a task element with its statistics, and answers
 * the base list's questions by position in it. Elements come in through add_element, which makes
 * fresh statistics, or through read, which restores the saved ones from a current stream. Records
 * are appended or cleared as a whole, so an element's index holds until the list is refilled.
 * Whether an element is done is not kept here but asked of the base class through is_expired.
 */
#include "logic/tasks/lists/TaskListTitles.h"

#include "logic/game/obj_refs.h"
#include "logic/game/task_elements/title_elements_from_keys.h"
#include "logic/tasks/elements/TaskElementBase.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"
#include "logic/tasks/lists/task_list_type.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/io/streams/string_vector.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::logic {

namespace {

constexpr std::uint8_t k_titles_version = 2;
constexpr std::uint8_t k_record_version = 0;

} // namespace

TaskListTitles::TaskListTitles() : TaskList(task_list_type_titles) {}

void TaskListTitles::write(io::OStream& stream) const {
    stream << k_titles_version;
    TaskList::write(stream);
    stream << static_cast<std::int32_t>(m_elements.size());
    for (const TaskElementRecord& record : m_elements)
        stream << k_record_version << record.data << record.stats;
}

void TaskListTitles::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version;
    TaskList::read(stream);
    m_elements.clear();
    // Only title keys were saved, so the elements are rebuilt from them and their statistics start
    // anew.
    if (version == 0) {
        std::vector<std::string> keys;
        io::read_string_vector(stream, keys);
        set_elements(title_elements_from_keys(keys));
    } else if (version == 1) {
        std::vector<std::shared_ptr<TaskElementBase>> elements;
        read_shared_list(stream, elements);
        set_elements(elements);
    } else {
        // Saved statistics belong to these records, so they are pushed directly; add_element would
        // replace them with fresh ones.
        std::int32_t count = 0;
        if (io::read_vector_count(stream, count)) {
            for (std::int32_t i = 0; i < count; ++i) {
                std::uint8_t record_version = 0;
                TaskElementRecord record;
                stream >> record_version;
                // A record enters the list only when both halves were read. On a failure the loop
                // stops and the records before it stay.
                if (!read_list_entry(stream, record.data) || !read_list_entry(stream, record.stats))
                    break;
                m_elements.push_back(std::move(record));
            }
        }
    }
    // The base part is read before the elements, so its indexes can be checked against the element
    // count only here.
    drop_indexes_out_of_range();
}

std::uint32_t TaskListTitles::num_elements() const {
    return static_cast<std::uint32_t>(m_elements.size());
}

std::uint32_t TaskListTitles::element_remaining(std::uint32_t element_index) const {
    return is_expired(element_index) ? 0 : 1;
}

const TaskElementRecord* TaskListTitles::record_(std::uint32_t element_index) const {
    if (element_index < m_elements.size())
        return &m_elements[element_index];
    // A negative index arrives as a huge unsigned number: -1 becomes 4294967295, fails the bound
    // above and gives null without a report. Index 5 in a list of 3 is reported.
    ZORVA_EXPECT_MSG(static_cast<std::int32_t>(element_index) < 0,
                     "(Int)element_index < 0 || element_index < m_elements.size()");
    return nullptr;
}

std::shared_ptr<TaskElementBase> TaskListTitles::element_data(std::uint32_t element_index) const {
    const TaskElementRecord* record = record_(element_index);
    return record ? record->data : nullptr;
}

std::shared_ptr<TaskElementStatsBase>
TaskListTitles::element_stats(std::uint32_t element_index) const {
    const TaskElementRecord* record = record_(element_index);
    return record ? record->stats : nullptr;
}

std::vector<std::uint32_t> TaskListTitles::element_indexes(const MaterialObj&) const {
    return {};
}

std::int32_t TaskListTitles::element_index_of_taken(const MaterialObj&) {
    return task_element_id_invalid();
}

BasicStrDup TaskListTitles::element_id(std::uint32_t element_index) const {
    // The test is unsigned, so here a negative index is reported too, unlike in record_.
    if (element_index >= m_elements.size()) {
        ZORVA_EXPECT(element_index < m_elements.size());
        return {};
    }
    const std::shared_ptr<TaskElementBase>& data = m_elements[element_index].data;
    return data ? data->id : BasicStrDup();
}

void TaskListTitles::add_element(const std::shared_ptr<TaskElementBase>& element_data) {
    if (!element_data) {
        ZORVA_EXPECT(element_data);
        return;
    }
    // The statistics are built from the element itself, so the null check above must come first.
    m_elements.push_back({element_data, std::make_shared<TaskElementStatsBase>(*element_data)});
}

void TaskListTitles::set_elements(const std::vector<std::shared_ptr<TaskElementBase>>& elements) {
    m_elements.clear();
    m_elements.reserve(elements.size());
    // add_element skips a null entry, so the elements after it move down: from a, null, b the
    // element b gets index 1, not 2.
    for (const std::shared_ptr<TaskElementBase>& element : elements)
        add_element(element);
}

} // namespace zorva::game::logic

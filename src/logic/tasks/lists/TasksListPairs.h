// The task list of the search-pairs play: either one element per pair title, or a single
// element that counts the pairs. The pairs mode reports each taken pair here; nothing is matched
// through a take.
#pragma once

#include "logic/tasks/lists/TaskListWithoutRecords.h"
#include "zorva/factory/StreamName.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zorva::game::logic {

class TasksListPairs : public TaskListWithoutRecords {
public:
    enum Mode : std::int32_t { titles = 0, num = 1 };

    // The factory's: the mode and the counts come from the stream.
    TasksListPairs();
    explicit TasksListPairs(std::int32_t mode);

    // Version 1: the base record, the mode, the titles and the pairs left.
    void write(zorva::io::OStream& stream) const override;
    // Version 0 has one more word after the pairs left.
    void read(zorva::io::IStream& stream) override;

    std::uint32_t num_elements() const override;
    std::uint32_t element_remaining(std::uint32_t element_index) const override;

    // One more pair of that title (also in the counting mode, where it only counts).
    void add_pair_title(const std::string& title_key);
    // Whether the two may be taken now as a pair.
    bool want_take_pair(const MaterialObj& obj0, const MaterialObj& obj1) const;
    // Both takes of the pair arrived: counts it and erases the element it completes.
    void on_pair_taken(const MaterialObj& obj0, const MaterialObj& obj1);

    std::int32_t mode() const { return m_mode; }
    const std::vector<std::string>& pair_titles() const { return m_titles; }
    std::int32_t pairs_left() const { return m_pairs_left; }

private:
    // The first shown title index with the key; -1 for none.
    std::int32_t shown_title_index_(const std::string& title_key) const;

    std::int32_t m_mode = titles;
    std::vector<std::string> m_titles; // by element index
    std::int32_t m_pairs_left = 0;
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::TasksListPairs, "class zorva::game::logic::TasksListPairs");

// The task list of the by-keys play: each element is a group of objects named by a title key,
// to which an object belongs when its current presentation shows all of the group's keys. The
// list counts the taken objects down itself; its elements have no records and no managers.
#pragma once

#include "logic/objects/KeysHolder.h"
#include "logic/tasks/lists/TaskListWithoutRecords.h"
#include "zorva/factory/StreamName.h"

#include <cstdint>
#include <map>
#include <string>

namespace zorva::game::logic {

struct KeysGroup {
    std::string group_title_key; // shown in the task list
    KeysHolder keys;             // an object of the group shows all of them
    std::int32_t num_objs = 0;   // still to take
};

class TasksListGroups : public TaskListWithoutRecords {
public:
    // By plain byte order: a group's element index is its position here.
    using Groups = std::map<std::string, KeysGroup>;

    TasksListGroups();

    // Version 0: the base record, then the groups.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    std::uint32_t num_elements() const override;
    std::uint32_t element_remaining(std::uint32_t element_index) const override;
    // The shown groups whose keys the object shows, the bonus group first.
    std::vector<std::uint32_t> element_indexes(const MaterialObj& obj) const override;
    // Counts the object against the first shown group it belongs to; the group's index once
    // its count reaches 0.
    std::int32_t element_index_of_taken(const MaterialObj& obj) override;

    // One more object for the group; a new group takes these keys, an existing one keeps its
    // own (a difference is reported).
    void add_group(const std::string& group_title_key, const KeysHolder& keys);
    // The same with n objects at once.
    void add_group(const std::string& group_title_key, const KeysHolder& keys, std::int32_t n);
    // The group at that position; an index past the end is reported and gives an empty group.
    const KeysGroup& group(std::uint32_t index) const;
    const Groups& groups() const { return m_groups; }

private:
    Groups m_groups;
};

// Whether the presentation shows every one of the keys; false (reported) for a presentation the
// game's object data do not know.
bool presentation_has_keys(const Game& game, const BasicStrDup& presentation_id,
                           const KeysHolder& keys);

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::TasksListGroups, "class zorva::game::logic::TasksListGroups");

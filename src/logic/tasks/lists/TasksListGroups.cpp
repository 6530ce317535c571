/*
 * Keeps the groups in a map by title key and uses a group's position in the map's order as its
 * element index. A taken object is matched to a shown group through the base class's
 * find_output_element, and that group's count goes down; the caller hears of the index only when
 * the count reaches 0. Because positions follow key order, a new group can shift the others:
 * adding "a" to a list that holds "b" moves "b" from index 0 to 1. Groups should therefore be in
 * place before indexes are handed out.
 */
#include "logic/tasks/lists/TasksListGroups.h"

#include "logic/game/game/Game.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/lists/task_list_type.h"
#include "platform/core/codepage.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/string_vector.h"
#include "zorva/log/LogChannel.h"

#include <iterator>

namespace zorva::game::logic {

namespace {

constexpr std::uint8_t k_groups_version = 0;
constexpr std::uint8_t k_group_version = 0;

// Finds or creates the group but leaves its count to the caller. A new group starts at 0 objects,
// so adding 2 and then 1 under the same title gives 3.
KeysGroup& add_group_(TasksListGroups::Groups& groups, const std::string& group_title_key,
                      const KeysHolder& keys) {
    auto [found, inserted] = groups.try_emplace(group_title_key);
    if (inserted) {
        found->second.group_title_key = group_title_key;
        found->second.keys = keys;
    } else {
        // The keys given first stay in force; different ones are reported and otherwise ignored.
        ZORVA_EXPECT_MSG(found->second.keys == keys, "m_groups[group_title_key].keys == keys");
    }
    return found->second;
}

} // namespace

TasksListGroups::TasksListGroups() : TaskListWithoutRecords(task_list_type_groups) {}

void TasksListGroups::write(io::OStream& stream) const {
    stream << k_groups_version;
    TaskListWithoutRecords::write(stream);
    stream << static_cast<std::int32_t>(m_groups.size());
    for (const auto& [key, group] : m_groups) {
        stream.write_string(key);
        stream << k_group_version;
        stream.write_string(group.group_title_key);
        group.keys.write(stream);
        stream << group.num_objs;
    }
}

void TasksListGroups::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version;
    TaskListWithoutRecords::read(stream);
    m_groups.clear();
    std::int32_t count = 0;
    if (io::read_vector_count(stream, count)) {
        for (std::int32_t i = 0; i < count; ++i) {
            std::string key;
            std::uint8_t group_version = 0;
            KeysGroup group;
            stream.read_string(key);
            stream >> group_version;
            stream.read_string(group.group_title_key);
            group.keys.read(stream);
            stream >> group.num_objs;
            // Checked once after the last field, so a group cut short is not stored while the
            // earlier ones stay.
            if (!stream.good())
                break;
            // The map sorts by key whatever the order in the stream, which gives back the same
            // indexes. A repeated key replaces the earlier group.
            m_groups[key] = std::move(group);
        }
    }
    // Must follow the groups, since the valid range of the indexes read with the base part depends
    // on how many there are.
    drop_indexes_out_of_range();
}

std::uint32_t TasksListGroups::num_elements() const {
    return static_cast<std::uint32_t>(m_groups.size());
}

std::uint32_t TasksListGroups::element_remaining(std::uint32_t element_index) const {
    if (is_expired(element_index))
        return 0;
    // For an index past the end group() reports it and gives an empty group, so the answer is 0.
    return static_cast<std::uint32_t>(group(element_index).num_objs);
}

std::vector<std::uint32_t> TasksListGroups::element_indexes(const MaterialObj& obj) const {
    std::vector<std::uint32_t> indexes;
    const Game* game = obj.game();
    if (!game) {
        ZORVA_EXPECT(obj.game());
        return indexes;
    }
    const BasicStrDup presentation = obj.presentation_curr_name();
    // An object can belong to several groups: one that shows keys a and b matches both a group
    // asking a and a group asking a and b. Matches from output group 1 are listed before those
    // from 0.
    for (std::uint32_t group_index : {1u, 0u})
        for (std::uint32_t index : output_group(group_index))
            if (index < m_groups.size() &&
                presentation_has_keys(*game, presentation, group(index).keys))
                indexes.push_back(index);
    return indexes;
}

std::int32_t TasksListGroups::element_index_of_taken(const MaterialObj& obj) {
    const std::int32_t index = find_output_element(obj);
    if (index >= 0) {
        if (static_cast<std::uint32_t>(index) < m_groups.size()) {
            // A map has no random access, so the group is reached by stepping from the start.
            KeysGroup& found = std::next(m_groups.begin(), index)->second;
            --found.num_objs;
            // With 3 objects to take, the first two takes leave 2 and 1 and give the invalid id;
            // the third leaves 0 and gives the index.
            return found.num_objs == 0 ? index : task_element_id_invalid();
        }
        // Control goes on to the report below, so an index out of range is reported twice.
        ZORVA_EXPECT_MSG(false, "(UInt)index < m_groups.size()");
    }
    ZORVA_EXPECT_MSG(false, win::utf8_to_cp1251("Взят объект name = ") + obj.obj_data_id().str() +
                                win::utf8_to_cp1251(" , для которого нет группы"));
    return task_element_id_invalid();
}
void TasksListGroups::add_group(const std::string& group_title_key, const KeysHolder& keys) {
    add_group(group_title_key, keys, 1);
}

void TasksListGroups::add_group(const std::string& group_title_key, const KeysHolder& keys,
                                std::int32_t n) {
    add_group_(m_groups, group_title_key, keys).num_objs += n;
}

const KeysGroup& TasksListGroups::group(std::uint32_t index) const {
    if (index >= m_groups.size()) {
        ZORVA_EXPECT(index < m_groups.size());
        // Static, because the function returns a reference that must outlive the call.
        static const KeysGroup empty;
        return empty;
    }
    return std::next(m_groups.begin(), index)->second;
}

bool presentation_has_keys(const Game& game, const BasicStrDup& presentation_id,
                           const KeysHolder& keys) {
    const ObjsDataManager* manager = game.objs_data_manager().get();
    const std::shared_ptr<PresentationData> presentation =
        manager ? manager->presentation_data(presentation_id) : nullptr;
    // A missing manager and an unknown presentation both end here and are reported alike.
    if (!presentation) {
        ZORVA_EXPECT_MSG(false, "game.objs_data_manager().presentation_exists(presentation_id)");
        return false;
    }
    return presentation->keys.contains_all(keys);
}

} // namespace zorva::game::logic

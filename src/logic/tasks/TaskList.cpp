/*
 * Keeps the bookkeeping of a task list: which element indexes are on show in the output groups,
 * which have expired, and the one necessary action that may still be owed. The elements are
 * reached through num_elements, element_data and element_indexes, so the sets here hold plain
 * indexes. Saves carry the sets, the action and the type in an order that write and read must
 * share, while the links to element managers exist at run time only.
 */
#include "logic/tasks/TaskList.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/tasks/TaskElementBase.h"
#include "zorva/io/IStream.h"
#include "zorva/io/OStream.h"
#include "zorva/io/string_vector.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>

namespace zorva::game::logic {

namespace {

constexpr int k_output_group_changed = 45;
// The manager maps join the record once the managers can be stored; until then the lists write
// the last record without them.
constexpr std::uint8_t k_task_list_version = 2;

// The count goes first as a signed 32-bit number, the form read_set expects.
void write_set(io::OStream& stream, const TaskList::ElementIndexes& set) {
    stream << static_cast<std::int32_t>(set.size());
    for (std::uint32_t index : set)
        stream << index;
}

// A damaged count claims nothing beyond the entries that are there.
void read_set(io::IStream& stream, TaskList::ElementIndexes& set) {
    set.clear();
    std::int32_t count = 0;
    if (!io::read_vector_count(stream, count))
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint32_t index = 0;
        stream >> index;
        // A failed read leaves index without meaning, so it is dropped and the entries before it
        // stay.
        if (!stream.good())
            return;
        set.insert(index);
    }
}

} // namespace

// The same links in both directions, so a change to one map needs its counterpart in the other.
// The pointers are weak: the list does not keep a manager alive.
struct TaskList::Impl {
    // owner_less orders by the shared ownership, not the address, so a key keeps its place in the
    // map after its manager has gone.
    std::map<std::weak_ptr<TaskElementManagerBase>, std::uint32_t,
             std::owner_less<std::weak_ptr<TaskElementManagerBase>>>
        element_manager_to_element_index;
    std::map<std::uint32_t, std::weak_ptr<TaskElementManagerBase>> element_index_to_element_manager;
};

TaskList::TaskList(std::int32_t type) : m(std::make_unique<Impl>()), m_type(type) {}

// Written out because a unique_ptr cannot be copied. The maps are duplicated, but their weak
// pointers still lead to the same managers as the source's, and the copy keeps the source's game.
// A new member has to be added here by hand.
TaskList::TaskList(const TaskList& other)
    : zorva::io::Object(other), m(std::make_unique<Impl>(*other.m)), m_game(other.m_game),
      m_started(other.m_started), m_type(other.m_type),
      m_output_group_size(other.m_output_group_size), m_output_group(other.m_output_group),
      m_expired_elements(other.m_expired_elements), m_necessary_action(other.m_necessary_action),
      m_spare_text(other.m_spare_text), m_output_group_1_cur(other.m_output_group_1_cur),
      m_output_group_1_src(other.m_output_group_1_src) {}

// Defined here because the unique_ptr needs the complete Impl to delete it.
TaskList::~TaskList() = default;

// The game, the started flag and the manager maps are not stored. Any change of order or content
// needs a new version and a matching branch in read.
void TaskList::write(io::OStream& stream) const {
    stream << k_task_list_version << m_output_group_size;
    write_set(stream, m_output_group);
    write_set(stream, m_output_group_1_cur);
    write_set(stream, m_output_group_1_src);
    write_set(stream, m_expired_elements);
    stream << std::uint8_t{0}; // the necessary action's version
    stream.write_string(m_necessary_action.title_key);
    stream.write_string(m_necessary_action.dyn_obj_id);
    stream.write_string(m_spare_text);
    stream << m_type;
}

void TaskList::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version >> m_output_group_size;
    read_set(stream, m_output_group);
    read_set(stream, m_output_group_1_cur);
    read_set(stream, m_output_group_1_src);
    read_set(stream, m_expired_elements);
    // Records before version 2 hold one more byte at this place; it is read and dropped so that
    // the fields after it line up.
    if (version < 2) {
        std::uint8_t legacy = 0;
        stream >> legacy;
    }
    std::uint8_t action_version = 0;
    // Nothing depends on this version yet, but the byte has to be taken from the stream.
    stream >> action_version;
    stream.read_string(m_necessary_action.title_key);
    stream.read_string(m_necessary_action.dyn_obj_id);
    stream.read_string(m_spare_text);
    // A version 0 record has no type, so the one the list already had stays.
    if (version >= 1)
        stream >> m_type;
    // The old links belong to the indexes held before the read and would point new elements at the
    // wrong managers.
    m->element_manager_to_element_index.clear();
    m->element_index_to_element_manager.clear();
    if (version >= 3) {
        // Managers cannot be read back yet: only a record without any is accepted.
        std::int32_t count = 0;
        // One count for each of the two maps. A count other than 0 fails the stream, because the
        // entries behind it would otherwise be taken for whatever is read next.
        for (int map = 0; map < 2 && stream.good(); ++map) {
            if (io::read_map_count(stream, count) && count != 0) {
                ZORVA_EXPECT(count == 0);
                stream.setstate(io::Stream::k_failure);
            }
        }
    }
}

void TaskList::send_output_group_changed(std::uint32_t output_group_index) {
    GameAction action(k_output_group_changed,
                      std::make_shared<GameActionData_Value<unsigned int>>(output_group_index));
    m_client.send_packet(action);
}

void TaskList::on_game_set(Game&) {}

void TaskList::set_necessary_action(const std::string& title_key, const std::string& dyn_obj_id) {
    m_necessary_action.title_key = title_key;
    m_necessary_action.dyn_obj_id = dyn_obj_id;
}

// A state change of the awaited object settles the necessary action; changes of other objects
// leave it alone. Both texts are cleared together, which lets the mission's completion test pass.
void TaskList::on_dyn_obj_state_changed(std::string_view dyn_obj_id) {
    if (dyn_obj_id != m_necessary_action.dyn_obj_id)
        return;
    m_necessary_action.title_key.clear();
    m_necessary_action.dyn_obj_id.clear();
}

const TaskList::ElementIndexes& TaskList::output_group(std::uint32_t output_group_index) const {
    if (output_group_index == 0)
        return m_output_group;
    if (output_group_index == 1)
        return m_output_group_1_cur;
    ZORVA_EXPECT_MSG(false, "output_group_index = " + std::to_string(output_group_index));
    // Static because a reference is returned, which must outlive the call.
    static const ElementIndexes empty;
    return empty;
}

std::uint32_t TaskList::num_not_expired_elements() const {
    ProfileScope scope("TaskList::num_not_expired_elements()");
    // The subtraction is unsigned and relies on the expired set holding indexes of existing
    // elements only: 12 elements with 5 expired give 7. The mission takes 0 as a finished list.
    return num_elements() - static_cast<std::uint32_t>(m_expired_elements.size());
}

bool TaskList::is_expired(std::uint32_t element_index) const {
    return m_expired_elements.count(element_index) != 0;
}

bool TaskList::is_outputed(std::uint32_t element_index) const {
    return m_output_group.count(element_index) != 0 ||
           m_output_group_1_cur.count(element_index) != 0;
}

// Gives -1 for an element in neither group. The groups are expected not to overlap; if they do,
// this is reported and group 1 wins.
std::int32_t TaskList::output_group_of(std::uint32_t element_index) const {
    std::int32_t res = -1;
    if (m_output_group.count(element_index) != 0)
        res = 0;
    if (m_output_group_1_cur.count(element_index) != 0) {
        ZORVA_EXPECT(res < 0);
        res = 1;
    }
    return res;
}

std::shared_ptr<TaskElementManagerBase>
TaskList::element_manager(std::uint32_t element_index) const {
    auto found = m->element_index_to_element_manager.find(element_index);
    if (found == m->element_index_to_element_manager.end())
        return nullptr;
    const std::weak_ptr<TaskElementManagerBase>& manager = found->second;
    ZORVA_EXPECT(!manager.expired());
    // The lock can still give null when the manager has gone, so callers must test the result in
    // either case.
    return manager.lock();
}

std::vector<std::uint32_t> TaskList::group_elements(const BasicStrDup& group_id) const {
    ProfileScope scope("TaskList::group_elements()");
    std::vector<std::uint32_t> result;
    result.reserve(num_elements());
    // The test compares before it decrements, so an unsigned index can count down to 0 and an
    // empty list runs no pass. With 3 elements the order is 2, 1, 0, and the result lists the
    // highest index first.
    for (std::uint32_t index = num_elements(); index-- > 0;) {
        std::shared_ptr<TaskElementBase> element_data_ = element_data(index);
        if (!element_data_) {
            ZORVA_EXPECT(element_data_);
            continue;
        }
        const bool in_group =
            std::any_of(element_data_->groups.begin(), element_data_->groups.end(),
                        [&](const BasicStrDup& group) { return group == group_id; });
        if (in_group)
            result.push_back(index);
    }
    return result;
}

std::int32_t TaskList::find_output_element(const MaterialObj& obj) const {
    const std::vector<std::uint32_t> indexes = element_indexes(obj);
    // Group 1 is searched before group 0, so an object that fits elements in both gives the one in
    // group 1. Within a group the set's own order decides, not the order of indexes.
    for (const ElementIndexes* group : {&m_output_group_1_cur, &m_output_group})
        for (std::uint32_t index : *group)
            if (std::find(indexes.begin(), indexes.end(), index) != indexes.end())
                return static_cast<std::int32_t>(index);
    return task_element_id_invalid();
}

} // namespace zorva::game::logic

/*
 * Tracks which elements of a task are shown, free or finished, and keeps the game's managers in
 * step with that. Elements are shown through output_element and hidden through unoutput_element;
 * both update the manager maps and then announce the changed group. start must come before the
 * main group is filled, because drawing an element asks the game whether its conditions are met.
 * After that a taken object or a completed manager leads to erase_element, which expires the
 * element; refilling is a separate call to fill_output_group or refresh_shown.
 */
#include "logic/tasks/lists/TaskList.h"
#include "logic/actions/action_kinds.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/game/task_elements/create_task_element_manager.h"
#include "logic/game/task_elements/task_element_actions.h"
#include "logic/game/task_elements/task_element_records.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/elements/TaskElementBase.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"
#include "logic/tasks/managers/TaskElementManagerBase.h"
#include "platform/core/codepage.h"
#include "platform/crt/stdlib.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/io/streams/string_vector.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>

namespace zorva::game::logic {

namespace {

// Written first, so that read can tell the layouts apart: below 3 the record has no manager maps,
// below 2 it has one extra byte, and at 0 it has no type. A change to what write puts out needs a
// higher number and a matching branch in read.
constexpr std::uint8_t k_task_list_version = 3;

// A signed 32-bit count, then the indexes in ascending order; read_set relies on exactly this
// layout.
void write_set(io::OStream& stream, const TaskList::ElementIndexes& set) {
    stream << static_cast<std::int32_t>(set.size());
    for (std::uint32_t index : set)
        stream << index;
}

// A damaged count claims nothing beyond the entries that are there.
void read_set(io::IStream& stream, TaskList::ElementIndexes& set) {
    // Cleared before the count is read, so a count that fails leaves an empty set and not the old
    // contents.
    set.clear();
    std::int32_t count = 0;
    if (!io::read_vector_count(stream, count))
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint32_t index = 0;
        stream >> index;
        // Tested after the extraction and before the insert, so that a read past the end does not
        // enter an index the stream never held. Indexes read before the failure stay.
        if (!stream.good())
            return;
        set.insert(index);
    }
}

// The indexes neither expired nor shown, ascending.
std::vector<std::uint32_t> free_elements(const TaskList& list) {
    std::vector<std::uint32_t> free;
    for (std::uint32_t index = 0; index < list.num_elements(); ++index)
        if (!list.is_expired(index) && !list.is_outputed(index))
            free.push_back(index);
    return free;
}

// Moves the last entry into the taken one's place, so a draw costs no shifting.
std::uint32_t take_entry(std::vector<std::uint32_t>& entries, std::size_t position) {
    const std::uint32_t entry = entries[position];
    entries[position] = entries.back();
    entries.pop_back();
    return entry;
}

// The count must be above 0, since it is the divisor. fill_output_group tests for an empty list
// before drawing, and choose_output_group_1 never draws more often than it has candidates.
std::size_t draw_position(std::size_t count) {
    return static_cast<std::size_t>(win::rand()) % count;
}

} // namespace

// Two maps for one relation, one for each direction of lookup, so an entry is added to or removed
// from both together. The pointers are weak and keep no manager alive. owner_less orders them by
// ownership and not by address, so a key keeps its place and can still be found after its manager
// has died.
struct TaskList::Impl {
    std::map<std::weak_ptr<TaskElementManagerBase>, std::uint32_t,
             std::owner_less<std::weak_ptr<TaskElementManagerBase>>>
        element_manager_to_element_index;
    std::map<std::uint32_t, std::weak_ptr<TaskElementManagerBase>> element_index_to_element_manager;
};

TaskList::TaskList(std::int32_t type) : m(std::make_unique<Impl>()), m_type(type) {}

// The client is left out on purpose: its handlers capture the list that subscribed them, so they
// would call the other list. Since m_started is copied, start returns at once on a copy of a
// started list and subscribes nothing.
TaskList::TaskList(const TaskList& other)
    : zorva::io::Object(other), std::enable_shared_from_this<TaskList>(),
      m(std::make_unique<Impl>(*other.m)), m_game(other.m_game), m_started(other.m_started),
      m_type(other.m_type), m_output_group_size(other.m_output_group_size),
      m_output_group(other.m_output_group), m_expired_elements(other.m_expired_elements),
      m_necessary_action(other.m_necessary_action), m_spare_text(other.m_spare_text),
      m_output_group_1_cur(other.m_output_group_1_cur),
      m_output_group_1_src(other.m_output_group_1_src), m_not_shown(other.m_not_shown) {}

TaskList::~TaskList() = default;

// The order here is the order read expects. The game, the started flag and m_not_shown are not
// written, so after loading an element that waited for room is simply a free one.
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
    stream << static_cast<std::int32_t>(m->element_manager_to_element_index.size());
    for (const auto& [manager, element_index] : m->element_manager_to_element_index)
        stream << manager << element_index;
    stream << static_cast<std::int32_t>(m->element_index_to_element_manager.size());
    for (const auto& [element_index, manager] : m->element_index_to_element_manager)
        stream << element_index << manager;
}

void TaskList::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version >> m_output_group_size;
    read_set(stream, m_output_group);
    read_set(stream, m_output_group_1_cur);
    read_set(stream, m_output_group_1_src);
    read_set(stream, m_expired_elements);
    // An index belongs to one of the groups or to the expired set: the first set read keeps it.
    const auto drop_held = [](ElementIndexes& set, const ElementIndexes& holder) {
        std::erase_if(set, [&](std::uint32_t element_index) {
            const bool held = holder.count(element_index) != 0;
            ZORVA_EXPECT_MSG(!held, "res < 0");
            return held;
        });
    };
    drop_held(m_output_group_1_cur, m_output_group);
    drop_held(m_expired_elements, m_output_group);
    drop_held(m_expired_elements, m_output_group_1_cur);
    // Records below version 2 carry one byte here that has no use now; it has to be consumed or
    // all later fields would be read one byte off.
    if (version < 2) {
        std::uint8_t legacy = 0;
        stream >> legacy;
    }
    std::uint8_t action_version = 0;
    stream >> action_version;
    stream.read_string(m_necessary_action.title_key);
    stream.read_string(m_necessary_action.dyn_obj_id);
    stream.read_string(m_spare_text);
    // A version 0 record has no type, so the one given to the constructor stays.
    if (version >= 1)
        stream >> m_type;
    // Cleared before the version test, so that reading an older record into a used list leaves no
    // managers from its former state.
    m->element_manager_to_element_index.clear();
    m->element_index_to_element_manager.clear();
    if (version < 3)
        return;
    // Entries stop at the first that fails; one whose manager did not come back is left out.
    std::int32_t count = 0;
    if (io::read_vector_count(stream, count)) {
        for (std::int32_t i = 0; i < count; ++i) {
            std::weak_ptr<TaskElementManagerBase> manager;
            std::uint32_t element_index = 0;
            stream >> manager >> element_index;
            if (!stream.good())
                return;
            // An element left without a manager this way stays in its group. expire_element finds
            // no entry for it and records it as finished itself.
            if (!manager.expired())
                m->element_manager_to_element_index[manager] = element_index;
        }
    }
    if (io::read_vector_count(stream, count)) {
        for (std::int32_t i = 0; i < count; ++i) {
            std::uint32_t element_index = 0;
            std::weak_ptr<TaskElementManagerBase> manager;
            stream >> element_index >> manager;
            if (!stream.good())
                return;
            if (!manager.expired())
                m->element_index_to_element_manager[element_index] = manager;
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

// Only the object named by the necessary action clears it; a change of state in another object
// leaves both texts alone.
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
    // Static because the method returns a reference, which must outlive the call.
    static const ElementIndexes empty;
    return empty;
}

// The subtraction is unsigned and counts on every expired index being below num_elements.
// drop_indexes_out_of_range restores that after a record is read.
std::uint32_t TaskList::num_not_expired_elements() const {
    ProfileScope scope("TaskList::num_not_expired_elements()");
    return num_elements() - static_cast<std::uint32_t>(m_expired_elements.size());
}

bool TaskList::is_expired(std::uint32_t element_index) const {
    return m_expired_elements.count(element_index) != 0;
}

bool TaskList::is_outputed(std::uint32_t element_index) const {
    return m_output_group.count(element_index) != 0 ||
           m_output_group_1_cur.count(element_index) != 0;
}

// An element should be in one group at most. If it is in both, that is reported and the bonus
// group's 1 is the answer.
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
    // The entry can outlive its manager, as the map holds it weakly. That case is reported, and
    // lock then gives null just as for an element without an entry.
    ZORVA_EXPECT(!manager.expired());
    return manager.lock();
}

std::vector<std::uint32_t> TaskList::group_elements(const BasicStrDup& group_id) const {
    ProfileScope scope("TaskList::group_elements()");
    std::vector<std::uint32_t> result;
    result.reserve(num_elements());
    // Testing before the decrement lets an unsigned index count down to 0: three elements are
    // visited as 2, 1, 0, and with no elements the body never runs.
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

// The group order decides between several matches: if the object fits 2 in the main group and 7 in
// the bonus group, the answer is 7.
std::int32_t TaskList::find_output_element(const MaterialObj& obj) const {
    const std::vector<std::uint32_t> indexes = element_indexes(obj);
    for (const ElementIndexes* group : {&m_output_group_1_cur, &m_output_group})
        for (std::uint32_t index : *group)
            if (std::find(indexes.begin(), indexes.end(), index) != indexes.end())
                return static_cast<std::int32_t>(index);
    return task_element_id_invalid();
}

} // namespace zorva::game::logic

namespace zorva::game::logic {

// The order matters: the game and the packet sender are set first, since the check needs the game
// and may hide elements, which sends packets. on_game_set also runs before the check, so a kind
// can prepare itself. Without a sender the problem is reported and the list still counts as
// started, but it hears of no takes or completions.
void TaskList::start(Game& game, bool check) {
    if (m_started)
        return;
    ZORVA_EXPECT_MSG(!m_game, "!m_game && (&game)");
    m_game = &game;
    GamePacketSender* game_packet_sender_ = game.game_packet_sender();
    if (game_packet_sender_) {
        m_client.set_sender(game_packet_sender_);
        m_client.subscribe(k_take_obj, [this](GameAction& action) { on_take_obj(action); });
        m_client.subscribe(k_task_element_complete,
                           [this](GameAction& action) { on_task_element_complete(action); });
    } else {
        ZORVA_EXPECT(game_packet_sender_);
    }
    on_game_set(game);
    if (check)
        check_elements_complete_ability_();
    m_started = true;
}

// Meant for an element that is not shown yet. The manager is created before the packet goes out,
// so a receiver that asks for the element's manager finds it. An element without data is shown
// with no manager.
void TaskList::output_element(std::uint32_t output_group_index, std::uint32_t element_index) {
    if (output_group_index == 0)
        m_output_group.insert(element_index);
    else if (output_group_index == 1)
        m_output_group_1_cur.insert(element_index);
    else
        ZORVA_EXPECT_MSG(false, "output_group_index = " + std::to_string(output_group_index));
    if (std::shared_ptr<TaskElementBase> data = element_data(element_index))
        add_element_manager_(element_index, data);
    send_output_group_changed(output_group_index);
}

// An element that is in neither group is left alone and no packet is sent.
void TaskList::unoutput_element(std::uint32_t element_index) {
    const std::int32_t group_index = output_group_of(element_index);
    if (group_index != 0 && group_index != 1)
        return;
    (group_index == 0 ? m_output_group : m_output_group_1_cur).erase(element_index);
    auto found = m->element_index_to_element_manager.find(element_index);
    if (found != m->element_index_to_element_manager.end()) {
        // Copied, because erasing the entry destroys the pointer that found refers to, and the
        // pointer is still needed for the other map and for the game. Both entries go before the
        // game removes the manager.
        const std::weak_ptr<TaskElementManagerBase> manager = found->second;
        ZORVA_EXPECT(!manager.expired());
        m->element_index_to_element_manager.erase(found);
        m->element_manager_to_element_index.erase(manager);
        remove_element_manager_(manager);
    }
    send_output_group_changed(static_cast<std::uint32_t>(group_index));
}

// With a group size of 5, 10 elements, 6 of them expired and 1 in the bonus group, this is min(5,
// 4 - 1) = 3: the main group can't hold more than what is left for it.
std::uint32_t TaskList::need_group_size_() const {
    // The bonus elements are never expired, so the difference stays at 0 or above.
    return std::min<std::uint32_t>(m_output_group_size,
                                   num_not_expired_elements() -
                                       static_cast<std::uint32_t>(m_output_group_1_cur.size()));
}

void TaskList::fill_output_group() {
    const std::uint32_t need_group_size = need_group_size_();
    // Besides skipping needless work, this keeps the unsigned difference below from wrapping
    // around.
    if (m_output_group.size() >= need_group_size)
        return;
    // Elements waiting in m_not_shown count as free here, so a direct call may draw them;
    // refresh_shown drops such entries from the waiting set on its next run.
    std::vector<std::uint32_t> not_outputed = free_elements(*this);
    ZORVA_EXPECT_MSG(not_outputed.size() >= need_group_size - m_output_group.size(),
                     "not_outputed.size() >= need_group_size - m_output_group.size()");
    if (!m_game) {
        ZORVA_EXPECT(m_game);
        return;
    }
    // Each free element is drawn at most once per call. One whose conditions are not met is put
    // aside for this call only and can be drawn again in the next, so the group may end up short
    // of its size.
    while (m_output_group.size() < need_group_size && !not_outputed.empty()) {
        const std::size_t position = draw_position(not_outputed.size());
        const std::uint32_t element_index = not_outputed[position];
        if (element_available_(element_index))
            output_element(0, element_index);
        take_entry(not_outputed, position);
    }
}

void TaskList::refresh_shown() {
    // A waiting element may have expired or been drawn by another route since it was put aside;
    // showing it again would then break the rule that an index is in one set only.
    std::erase_if(m_not_shown, [this](std::uint32_t element_index) {
        return is_expired(element_index) || is_outputed(element_index);
    });
    // The elements the panel could not show come back first, in index order, so a panel short
    // of room does not see them swapped for others.
    const std::uint32_t need_group_size = need_group_size_();
    while (!m_not_shown.empty() && m_output_group.size() < need_group_size) {
        const std::uint32_t element_index = *m_not_shown.begin();
        // Taken out before it is shown, so that each pass shortens the waiting set and the entry
        // does not remain while the group change is announced. These elements skip
        // element_available_, having been in the main group already.
        m_not_shown.erase(m_not_shown.begin());
        output_element(0, element_index);
    }
    fill_output_group();
}

// The bonus group is not affected: for its elements output_group_of gives 1 and the call does
// nothing.
void TaskList::element_not_shown(std::uint32_t element_index) {
    if (output_group_of(element_index) != 0)
        return;
    unoutput_element(element_index);
    m_not_shown.insert(element_index);
}

// Needs m_game, which fill_output_group tests before it draws. The conditions are brought up to
// date first and then judged at the current game time, so the answer holds for this moment only.
// An element without data has no conditions to fail and counts as available.
bool TaskList::element_available_(std::uint32_t element_index) const {
    const std::shared_ptr<TaskElementBase> data = element_data(element_index);
    if (!data)
        return true;
    const std::shared_ptr<TaskElementStatsBase> element_stats_ = element_stats(element_index);
    if (!element_stats_) {
        ZORVA_EXPECT(element_stats_);
        return true;
    }
    element_stats_->update_conditions(*data, *m_game);
    return element_stats_->conditions_met(m_game->game_time());
}

void TaskList::clear_output_group_1() {
    // Takes the first element anew each time, because unoutput_element erases from this very set
    // and would invalidate an iterator held across the call. One packet goes out for each element
    // removed.
    while (!m_output_group_1_cur.empty())
        unoutput_element(*m_output_group_1_cur.begin());
    m_output_group_1_src.clear();
}

void TaskList::set_output_group_1(const ElementIndexes& element_indexes) {
    const ElementIndexes before = m_output_group_1_cur;
    clear_output_group_1();
    ZORVA_EXPECT(m_output_group_1_cur.empty());
    for (std::uint32_t element_index : element_indexes)
        output_element(1, element_index);
    // Filled only after the elements are shown, so the packets sent by output_element find the
    // source set still empty. The closing packet, sent when the group differs from the former one,
    // reaches receivers with both sets complete.
    m_output_group_1_src = m_output_group_1_cur;
    if (m_output_group_1_cur != before)
        send_output_group_changed(1);
}

bool TaskList::choose_output_group_1(std::uint32_t size) {
    // The old bonus elements become free before counting, so they can be drawn again. It also
    // means that a false result leaves the bonus group empty and not as it was.
    clear_output_group_1();
    // With 10 elements, 2 expired and 5 in the main group, 3 remain, so a size of 4 is refused. A
    // size of 0 succeeds with an empty group.
    if (num_not_expired_elements() - m_output_group.size() < size)
        return false;
    std::vector<std::uint32_t> candidates = free_elements(*this);
    if (candidates.size() < size)
        return false;
    ElementIndexes chosen;
    for (std::uint32_t i = 0; i < size; ++i)
        chosen.insert(take_entry(candidates, draw_position(candidates.size())));
    set_output_group_1(chosen);
    return true;
}

void TaskList::expire_element(std::uint32_t element_index) {
    if (!m_game) {
        ZORVA_EXPECT(m_game);
    } else if (m->element_index_to_element_manager.count(element_index) == 0) {
        if (std::shared_ptr<TaskElementBase> data = element_data(element_index))
            record_finished_element_(data);
    }
    // Out of the groups first and then into the expired set, so the index is never in both.
    unoutput_element(element_index);
    m_expired_elements.insert(element_index);
}

void TaskList::erase_element(std::uint32_t element_index) {
    // Looked up before the expiry, because afterwards the element is in no group and the second
    // packet could not name the one it left. The change of group is announced between the two
    // packets. A negative result is tested before the cast, which would turn -1 into a huge index.
    const std::int32_t output_group_index_ = output_group_of(element_index);
    if (output_group_index_ < 0 ||
        static_cast<std::uint32_t>(output_group_index_) >= output_groups_num()) {
        ZORVA_EXPECT_MSG(false, "(UInt)output_group_index_ < output_groups_num()");
        return;
    }
    const auto group_index = static_cast<std::uint32_t>(output_group_index_);
    GameAction erase(k_erase_from_task,
                     std::make_shared<GameActionData_EraseFromTask>(group_index, element_index));
    m_client.send_packet(erase);
    expire_element(element_index);
    GameAction erased(k_erased_from_task,
                      std::make_shared<GameActionData_EraseFromTask>(group_index, element_index));
    m_client.send_packet(erased);
}

void TaskList::on_take_obj(GameAction& action) {
    const std::shared_ptr<GameActionTakeObj> data = action.data<GameActionTakeObj>();
    if (!data || !data->obj) {
        ZORVA_EXPECT_MSG(false, "action.data<GameActionTakeObj>()");
        return;
    }
    const std::int32_t element_index = element_index_of_taken(*data->obj);
    // No match comes as a negative value, so the sign is tested before the cast to an unsigned
    // index.
    if (element_index >= 0)
        erase_element(static_cast<std::uint32_t>(element_index));
}

} // namespace zorva::game::logic

namespace zorva::game::logic {

void TaskList::add_element_manager_(std::uint32_t element_index,
                                    const std::shared_ptr<TaskElementBase>& data) {
    if (!m_game) {
        ZORVA_EXPECT(m_game);
        return;
    }
    ZORVA_EXPECT(m_game->task_list().get() == this);
    // The manager gets the list as a weak pointer, so the list must already be owned by a shared
    // pointer; otherwise weak_from_this gives an empty one.
    std::shared_ptr<TaskElementManagerBase> manager = create_task_element_manager_or_dummy(
        weak_from_this(), static_cast<std::int32_t>(element_index), data);
    if (!manager)
        return;
    // Handed to the game before this method returns: the maps are weak and the local pointer ends
    // here, so without this they would not keep the manager alive.
    m_game->add_obj(manager);
    const std::weak_ptr<TaskElementManagerBase> weak = manager;
    ZORVA_EXPECT_MSG(m->element_manager_to_element_index.find(weak) ==
                         m->element_manager_to_element_index.end(),
                     "m.element_manager_to_element_index.find(manager) == "
                     "m.element_manager_to_element_index.end()");
    ZORVA_EXPECT_MSG(m->element_index_to_element_manager.find(element_index) ==
                         m->element_index_to_element_manager.end(),
                     "m.element_index_to_element_manager.find(element_index) == "
                     "m.element_index_to_element_manager.end()");
    // An entry that already exists has been reported above and is then replaced.
    m->element_manager_to_element_index[weak] = element_index;
    m->element_index_to_element_manager[element_index] = weak;
}

void TaskList::remove_element_manager_(const std::weak_ptr<TaskElementManagerBase>& manager) {
    if (!m_game)
        return;
    // The locked pointer holds the manager through the removal. If it is already gone there is
    // nothing to remove.
    if (std::shared_ptr<TaskElementManagerBase> live = manager.lock())
        m_game->remove_obj(live.get());
}

// One element can yield several records, and each is handed to the game with its own stats.
void TaskList::record_finished_element_(const std::shared_ptr<TaskElementBase>& data) {
    std::vector<TaskElementRecord> records;
    add_task_element_with_stats(records, data, true);
    for (const TaskElementRecord& record : records)
        m_game->add_finished_element({record.data, record.stats});
}

void TaskList::check_elements_complete_ability_() {
    ProfileScope scope("check_elements_complete_ability");
    if (!m_game) {
        ZORVA_EXPECT(m_game);
        return;
    }
    // Converted once, on the first call, and reused for each element reported.
    static const std::string k_head = win::utf8_to_cp1251("Невозможно выполнить элемент задания");
    static const std::string k_tail = win::utf8_to_cp1251(".\nОн будет вытерт из задания");
    for (std::uint32_t element_index = 0; element_index < num_elements(); ++element_index) {
        // An element stays if at least one action could still work on it; shown and free elements
        // are judged alike. Expiring one changes no other index, so the loop can go on with the
        // next number.
        if (is_expired(element_index) ||
            !task_list_element_actions(*m_game, *this, element_index, false).empty())
            continue;
        // Recorded as complete by the expiry, so the player loses nothing by it.
        std::string text = k_head;
        if (std::shared_ptr<TaskElementBase> data = element_data(element_index))
            text += " (" + data->dump() + ")";
        ZORVA_EXPECT_MSG(false, text + k_tail);
        expire_element(element_index);
    }
}

void TaskList::on_task_element_complete(GameAction& action) {
    const auto data = action.data<GameActionData_Value<TaskElementManagerBase&>>();
    if (!data || !m_game) {
        ZORVA_EXPECT(data && m_game);
        return;
    }
    TaskElementManagerBase& manager = data->value;
    // The packet carries a plain reference, while the map is keyed by ownership, so the shared
    // pointer that owns the manager has to come from the game.
    const std::shared_ptr<Obj> manager_sp = m_game->shared_obj_by_ptr(&manager);
    if (!manager_sp) {
        ZORVA_EXPECT(manager_sp);
        return;
    }
    // The game's own pointer, seen as the manager it is.
    const std::weak_ptr<TaskElementManagerBase> weak(
        std::shared_ptr<TaskElementManagerBase>(manager_sp, &manager));
    auto found = m->element_manager_to_element_index.find(weak);
    if (found != m->element_manager_to_element_index.end())
        erase_element(found->second);
}

// With 5 elements, indexes 0 to 4 stay and 5 or more are dropped. It must run once num_elements is
// known, or valid indexes would be thrown away.
void TaskList::drop_indexes_out_of_range() {
    const std::uint32_t count = num_elements();
    const auto out_of_range = [&](std::uint32_t element_index) {
        ZORVA_EXPECT(element_index < num_elements());
        return element_index >= count;
    };
    for (ElementIndexes* set :
         {&m_output_group, &m_output_group_1_cur, &m_output_group_1_src, &m_expired_elements})
        std::erase_if(*set, out_of_range);
    std::erase_if(m->element_index_to_element_manager,
                  [&](const auto& entry) { return out_of_range(entry.first); });
    // Compared without a report, as the same pairing has normally been reported through the other
    // map.
    std::erase_if(m->element_manager_to_element_index,
                  [&](const auto& entry) { return entry.second >= count; });
}

} // namespace zorva::game::logic

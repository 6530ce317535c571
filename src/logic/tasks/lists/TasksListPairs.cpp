/*
 * Works in one of two modes: in titles mode each title is an element, in num mode element 0 stands
 * for all pairs. The caller asks want_take_pair before a take and calls on_pair_taken once the
 * pair is gone, which lowers the shared count and erases the completed element. Titles stay in the
 * vector after their pair is taken, so the indexes of the others do not move.
 */
#include "logic/tasks/lists/TasksListPairs.h"

#include "logic/game/game/Game.h"
#include "logic/game/modes/ModeSearchPairs.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/lists/task_list_type.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/string_vector.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>

namespace zorva::game::logic {

namespace {

constexpr std::uint8_t k_pairs_version = 1;

} // namespace

TasksListPairs::TasksListPairs() : TaskListWithoutRecords(task_list_type_pairs) {}

TasksListPairs::TasksListPairs(std::int32_t mode)
    : TaskListWithoutRecords(task_list_type_pairs), m_mode(mode) {}

void TasksListPairs::write(io::OStream& stream) const {
    stream << k_pairs_version;
    TaskListWithoutRecords::write(stream);
    stream << m_mode;
    io::write_string_vector(stream, m_titles);
    stream << m_pairs_left;
}

void TasksListPairs::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version;
    TaskListWithoutRecords::read(stream);
    stream >> m_mode;
    io::read_string_vector(stream, m_titles);
    stream >> m_pairs_left;
    // The extra word is read and thrown away so that the stream stands right after this list for
    // whatever is read next.
    if (version == 0) {
        std::int32_t legacy = 0;
        stream >> legacy;
    }
    drop_indexes_out_of_range();
}

std::uint32_t TasksListPairs::num_elements() const {
    return m_mode == titles ? static_cast<std::uint32_t>(m_titles.size()) : 1;
}

std::uint32_t TasksListPairs::element_remaining(std::uint32_t element_index) const {
    if (is_expired(element_index))
        return 0;
    // What remains is counted in objects, not pairs, so a title with its one pair still to find
    // gives 2.
    if (m_mode == titles)
        return 2;
    // Three pairs left give 6. The clamp keeps a negative count from wrapping to a huge number in
    // the cast.
    if (m_mode == num)
        return static_cast<std::uint32_t>(2 * std::max(m_pairs_left, 0));
    ZORVA_EXPECT(false);
    return 0;
}

void TasksListPairs::add_pair_title(const std::string& title_key) {
    m_titles.push_back(title_key);
    ++m_pairs_left;
}

// The same title may be listed once per pair, so the key alone is not enough: with "cup" at 0 and
// 2 and only 2 shown, the answer is 2.
std::int32_t TasksListPairs::shown_title_index_(const std::string& title_key) const {
    for (std::size_t i = 0; i < m_titles.size(); ++i)
        if (m_titles[i] == title_key && is_outputed(static_cast<std::uint32_t>(i)))
            return static_cast<std::int32_t>(i);
    return -1;
}

bool TasksListPairs::want_take_pair(const MaterialObj& obj0, const MaterialObj& obj1) const {
    ProfileScope scope("TasksListPairs::want_take_pair(const MaterialObj&, const MaterialObj&)");
    if (!ModeSearchPairs::is_pair(&obj0, &obj1, m_mode))
        return false;
    if (m_mode == num)
        return m_pairs_left != 0;
    if (m_mode == titles) {
        // is_pair has made sure of the game and of both presentations.
        const std::shared_ptr<PresentationData> presentation_data =
            obj0.game()->objs_data_manager()->presentation_data(obj0.presentation_curr_name());
        if (!presentation_data) {
            ZORVA_EXPECT(presentation_data);
            return false;
        }
        return shown_title_index_(presentation_data->title_key.str()) >= 0;
    }
    ZORVA_EXPECT(false);
    return false;
}

void TasksListPairs::on_pair_taken(const MaterialObj& obj0, const MaterialObj& obj1) {
    // Has to run before the count is lowered: in num mode want_take_pair refuses at 0, so the last
    // pair would fail the check afterwards.
    ZORVA_EXPECT(want_take_pair(obj0, obj1));
    ZORVA_EXPECT(m_pairs_left > 0);
    // Keeps the count from before the decrement, so a value of 1 below means that this was the
    // last pair.
    const std::int32_t pairs_left_before = m_pairs_left--;
    if (m_mode == num) {
        if (pairs_left_before == 1)
            erase_element(0);
    } else if (m_mode == titles) {
        // If the title is no longer shown, the pair is still counted but no element is erased.
        const std::int32_t index = shown_title_index_(obj_title_key(obj0));
        if (index >= 0)
            erase_element(static_cast<std::uint32_t>(index));
    }
}

} // namespace zorva::game::logic

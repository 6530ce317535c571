/*
 * Moves task elements through three stages: waiting for their conditions, available, and chosen.
 * The waiting and available lists are kept in pairs, under true for elements from the task list
 * and under false for members that a chosen group has brought in. Choosing an element records its
 * progress, which can satisfy the conditions of others, so each choice ends with an update that
 * refills the available lists. The finished selection is moved out at the end, when no group
 * member may still be waiting or available.
 */
#include "logic/marking/filling/TaskElementsChooser.h"

#include "logic/marking/filling/filling_helpers.h"
#include "logic/tasks/elements/TaskElementBase.h"
#include "logic/tasks/elements/TaskElementGroupElements.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>

namespace zorva::game::logic {

// A negative num counts as 0. Listed elements go into m_taken at once, so a group that has one of
// them as a member won't queue it again. The closing update makes elements without conditions
// available straight away.
TaskElementsChooser::TaskElementsChooser(const Elements& elements, std::int32_t num)
    : m_elements(elements), m_num(std::max(num, 0)) {
    m_elements_unused[true].reserve(elements.size());
    m_elements_avail[true].reserve(elements.size());
    for (const std::shared_ptr<TaskElementBase>& element : elements) {
        if (!element)
            continue; // group_elements reports it
        m_elements_unused[true].push_back(element);
        m_taken.insert(element.get());
    }
    // A task list never holds more than the elements listed; a huge num from a level file must
    // not size the flags.
    const std::size_t reserved = std::min(static_cast<std::size_t>(m_num), elements.size());
    m_selection.task_elements.reserve(reserved);
    m_selection.from_task_list.resize(reserved, false);
    update_();
}

// The share of members with a completed entry in the progress record: 2 of 4 gives 0.5.
float TaskElementsChooser::group_progress(const TaskElementBase& element) const {
    const TaskElementGroupElements* group =
        element_of_kind<TaskElementGroupElements>(element, k_group_elements);
    if (!group) {
        ZORVA_EXPECT_MSG(false, "element.type == task_element_group_elements");
        return 0.0f;
    }
    std::size_t done = 0;
    for (const std::shared_ptr<TaskElementBase>& member : group->elements) {
        for (const auto& [element_data, element_stats] : m_task_elements_progress) {
            if (!(element_data && element_stats)) {
                ZORVA_EXPECT_MSG(false, "element_data && element_stats");
                continue;
            }
            if (element_data == member && element_stats->completed()) {
                ++done;
                // Leaving at the first match counts a member once, however many entries it has.
                break;
            }
        }
    }
    // An empty group is complete, which also avoids dividing 0 by 0. Callers compare with 1.0f
    // exactly, so completion returns that literal.
    if (done == group->elements.size())
        return 1.0f;
    return static_cast<float>(done) / static_cast<float>(group->elements.size());
}

// All conditions must hold, and an element without conditions passes. A null condition is reported
// and doesn't block the element.
bool TaskElementsChooser::conditions_satisfied_(const TaskElementBase& element) const {
    for (const std::shared_ptr<ConditionByTaskElements>& condition :
         element.availability_conditions) {
        if (!condition) {
            ZORVA_EXPECT_MSG(false, "task_element.availability_conditions[i]");
            continue;
        }
        if (!condition->satisfied(*this))
            return false;
    }
    return true;
}

// Groups are brought up to date before conditions are tested, since conditions are given this
// chooser and can ask for progress. Both loops run backwards because erasing moves the last entry
// into the freed slot, and that entry has already been visited.
void TaskElementsChooser::update_() {
    for (std::size_t i = m_groups_in_progress.size(); i-- > 0;) {
        auto& [element, stats] = m_groups_in_progress[i];
        const float progress = group_progress(*element);
        if (progress != 1.0f) {
            stats->progress = progress;
            continue;
        }
        // The stats object is shared with m_task_elements_progress, so completing it here shows
        // there as well. The bindings refer into the vector and must not be used after the erase.
        stats->complete();
        erase_swap_last(m_groups_in_progress, i);
    }
    for (bool key : {false, true}) {
        Elements& unused = m_elements_unused[key];
        for (std::size_t i = unused.size(); i-- > 0;) {
            if (!conditions_satisfied_(*unused[i]))
                continue;
            m_elements_avail[key].push_back(unused[i]);
            erase_swap_last(unused, i);
        }
    }
}

// Records the element as chosen but leaves it in its available list; removing it and calling
// update_ are up to the caller.
void TaskElementsChooser::select_(const std::shared_ptr<TaskElementBase>& element,
                                  bool from_task_list) {
    const TaskElementGroupElements* group =
        element_of_kind<TaskElementGroupElements>(*element, k_group_elements);
    if (group) {
        for (const std::shared_ptr<TaskElementBase>& member : group->elements) {
            if (!member)
                continue;
            if (!m_taken.insert(member.get()).second) {
                ZORVA_EXPECT_MSG(false, "member already chosen or waiting: " + member->dump());
                continue;
            }
            m_elements_unused[false].push_back(member);
        }
    }
    m_selection.task_elements.push_back(element);
    // The flags may be longer than the chosen list, or shorter once group members join. With num 3
    // and many elements they start at 3, and the fourth choice grows them to 4.
    lib::IndexedFlags& flags = m_selection.from_task_list;
    if (flags.size() < m_selection.task_elements.size())
        flags.resize(m_selection.task_elements.size(), false);
    flags.set(m_selection.task_elements.size() - 1, from_task_list);
    auto stats = std::make_shared<TaskElementStatsBase>(*element);
    // A plain element completes as soon as it is chosen. A group waits for its members, unless it
    // is empty or they are all completed already.
    if (group && group_progress(*element) != 1.0f)
        m_groups_in_progress.emplace_back(element, stats);
    else
        stats->complete();
    m_task_elements_progress.emplace_back(element, std::move(stats));
}

// Group members come first and listed elements after them, an order choose() relies on. Listed
// elements are held back once num of them are chosen, so with num 0 they never appear. The
// returned list is rebuilt by the next call.
const TaskElementsChooser::Elements& TaskElementsChooser::available_elements() {
    m_available.clear();
    m_available.insert(m_available.end(), m_elements_avail[false].begin(),
                       m_elements_avail[false].end());
    if (m_selection.from_task_list.count(true) != static_cast<std::size_t>(m_num))
        m_available.insert(m_available.end(), m_elements_avail[true].begin(),
                           m_elements_avail[true].end());
    return m_available;
}

// The index is a position in the list from available_elements(). With two group members available,
// index 3 means position 1 among the listed elements. The lists are reordered by each choice, so
// an index must not be reused.
void TaskElementsChooser::choose(std::size_t index) {
    const bool key = index >= m_elements_avail[false].size();
    const std::size_t position = key ? index - m_elements_avail[false].size() : index;
    Elements& avail = m_elements_avail[key];
    if (position >= avail.size()) {
        ZORVA_EXPECT_MSG(false, "element_index < m_elements_avail[from_task_list].size()");
        return;
    }
    const std::shared_ptr<TaskElementBase> element = avail[position];
    select_(element, key);
    erase_swap_last(avail, position);
    update_();
}

// Takes what is available now, without regard to num. Members of the groups chosen here become
// available at the earliest in the closing update, so they need another call.
void TaskElementsChooser::select_all_available() {
    for (bool key : {false, true}) {
        // Selecting a group queues its members as unused, never as available: the list stays.
        for (const std::shared_ptr<TaskElementBase>& element : m_elements_avail[key])
            select_(element, key);
        m_elements_avail[key].clear();
    }
    update_();
}

TaskElementsChooser::Selection TaskElementsChooser::selection() {
    ZORVA_EXPECT_MSG(m_elements_avail[false].empty() && m_elements_unused[false].empty(),
                     "(const_cast<map<bool, Elements>&>(m_elements_avail))[false].empty() && "
                     "(const_cast<map<bool, Elements>&>(m_elements_unused))[false].empty()");
    // Trims the spare flags to one per chosen element: with num 5 and 3 chosen, 5 flags become 3.
    // The selection is then moved out, so this must be the last step and run once.
    m_selection.from_task_list.resize(m_selection.task_elements.size(), false);
    return std::move(m_selection);
}

std::vector<TaskElementProgress> TaskElementsChooser::task_elements_progress() const {
    return m_task_elements_progress;
}

// An element not yet chosen, or a null pointer, gives an empty pair. The pair is a copy, but its
// stats are still the shared ones.
TaskElementProgress TaskElementsChooser::element_progress(const TaskElementBase* element) const {
    ProfileScope scope("TaskElementsChooser::element_progress()");
    for (const TaskElementProgress& entry : m_task_elements_progress) {
        if (!(entry.first && entry.second)) {
            ZORVA_EXPECT_MSG(false, "element_data && element_stats");
            continue;
        }
        if (entry.first.get() == element)
            return entry;
    }
    return {};
}

// Searches all listed elements, chosen or not, from the back, so matches A, B, C come out as C, B,
// A.
TaskElementsChooser::Elements
TaskElementsChooser::group_elements(const BasicStrDup& group_id) const {
    ProfileScope scope("TaskElementsChooser::group_elements()");
    Elements members;
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it) {
        if (!*it) {
            ZORVA_EXPECT_MSG(false, "element_data_");
            continue;
        }
        if ((*it)->groups.count(group_id))
            members.push_back(*it);
    }
    return members;
}

} // namespace zorva::game::logic

// Draws the task elements of one play in an order a player could complete them: every element
// it selects counts as completed at once, a group element when all its members are selected,
// and an element is offered only when its availability conditions hold against that simulated
// progress. The by-title filling draws its task list with it and the availability check plays
// the whole list through it wave by wave; both keep it on the stack for one call.
#pragma once

#include "lib/containers/IndexedFlags.h"
#include "logic/tasks/conditions/ConditionByTaskElements.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

namespace zorva::game::logic {

struct TaskElementBase;

class TaskElementsChooser : public ConditionByTaskElements_CheckingData {
public:
    using Elements = std::vector<std::shared_ptr<TaskElementBase>>;

    // The selected elements in the order selected, and per element whether it came from the
    // task list (true) or as a member of a selected group (false).
    struct Selection {
        Elements task_elements;
        lib::IndexedFlags from_task_list;
    };

    // A negative num offers no task-list element.
    TaskElementsChooser(const Elements& elements, std::int32_t num);

    // The members of selected groups first, then the task-list elements while fewer than num of
    // them were selected. The chooser's own list: valid until the next call.
    const Elements& available_elements();
    // Selects the entry at the index of the list available_elements gave last.
    void choose(std::size_t index);
    // Selects every available element at once, members first.
    void select_all_available();
    // Finishes the drawing: one flag per selected element.
    Selection selection();

    std::vector<TaskElementProgress> task_elements_progress() const override;
    TaskElementProgress element_progress(const TaskElementBase* element) const override;
    Elements group_elements(const BasicStrDup& group_id) const override;

    // Exactly 1 when every member is selected, and for a group without members.
    float group_progress(const TaskElementBase& element) const;

private:
    void update_();
    bool conditions_satisfied_(const TaskElementBase& element) const;
    void select_(const std::shared_ptr<TaskElementBase>& element, bool from_task_list);

    Elements m_elements;                       // every element offered, in the order given
    std::int32_t m_num;                        // task-list elements that may be selected
    std::array<Elements, 2> m_elements_unused; // waiting for their conditions, by from_task_list
    std::array<Elements, 2> m_elements_avail;  // may be selected now, by from_task_list
    std::vector<TaskElementProgress> m_groups_in_progress;     // selected, members still open
    std::vector<TaskElementProgress> m_task_elements_progress; // every selected one, in order
    Selection m_selection;
    Elements m_available; // what available_elements answered last; one list per chooser
    // Every element waiting, available or selected: a damaged record may make a group its own
    // member, and each element object is taken once.
    std::unordered_set<const TaskElementBase*> m_taken;
};

// Draws a task list of n elements: rand() modulo the available count until nothing is
// available; a count other than n is reported and the drawing kept.
TaskElementsChooser::Selection choose_task_elements(const TaskElementsChooser::Elements& elements,
                                                    std::int32_t n);

} // namespace zorva::game::logic

// The game's side of its task list: taking a list into play and the progress of the task
// elements, finished and in play.
#include "logic/actions/action_kinds.h"
#include "logic/game/game/Game.h"

#include "logic/actions/GameAction.h"
#include "logic/game/game/GameImpl.h"
#include "logic/tasks/lists/TaskList.h"
#include "logic/tasks/lists/task_list_type.h"
#include "logic/tasks/managers/TaskElementManagerBase.h"
#include "platform/core/codepage.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

namespace zorva::game::logic {

namespace {} // namespace

// Meant for a game without a list: one already in place is reported, so a caller that replaces it
// resets m_task_list first, as create_level_objs does. A null list leaves the play mode unchanged,
// and the action is still sent.
void Game::set_task_list(const std::shared_ptr<TaskList>& task_list, bool check) {
    ZORVA_EXPECT_MSG(!m_task_list, win::utf8_to_cp1251("Не поддержана подмена task_list"));
    m_task_list = task_list;
    if (m_task_list) {
        m_task_list->start(*this, check);
        m_play_mode = task_list_type_to_mode(m_task_list->type());
    }
    do_action(std::make_shared<GameAction>(k_task_list_set));
}

const std::vector<Game::FinishedElement>& Game::finished_elements() const {
    return m->finished_elements;
}

// Starts from a copy of the finished elements and adds the pair of each manager in play, so the
// stored list does not grow. An expired manager or an incomplete pair is reported and left out.
std::vector<Game::FinishedElement> Game::task_elements_progress() const {
    ProfileScope scope("Game::task_elements_progress()");
    std::vector<FinishedElement> progress = m->finished_elements;
    for (const std::weak_ptr<TaskElementManagerBase>& weak : m->managers) {
        // Held as a shared pointer for the whole step, so the manager cannot go away while its
        // element and statistics are read.
        const std::shared_ptr<TaskElementManagerBase> manager = weak.lock();
        if (!manager) {
            ZORVA_EXPECT(manager);
            continue;
        }
        const std::shared_ptr<TaskElementBase>& element_data = manager->task_element_data_base();
        const std::shared_ptr<TaskElementStatsBase>& element_stats = manager->task_element_stats();
        if (element_data && element_stats)
            progress.emplace_back(element_data, element_stats);
        else
            ZORVA_EXPECT(element_data && element_stats);
    }
    return progress;
}

// Adds up what remains in the elements that are not expired. With 3 and 2 remaining and the second
// expired the result is 3; an empty list gives 0.
std::uint32_t task_list_items_left(const TaskList& task_list) {
    std::uint32_t left = 0;
    for (std::uint32_t i = 0; i < task_list.num_elements(); ++i)
        if (!task_list.is_expired(i))
            left += task_list.element_remaining(i);
    return left;
}

} // namespace zorva::game::logic

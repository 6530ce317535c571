/*
 * Lets availability conditions question the running game: progress comes from the game itself,
 * groups from its task list. It also holds the step that starts such an evaluation for an
 * element's statistics.
 */
#include "logic/tasks/conditions/ConditionsCheckingDataByGame.h"

#include "logic/game/game/Game.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"
#include "logic/tasks/lists/TaskList.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::logic {

std::vector<TaskElementProgress> ConditionsCheckingDataByGame::task_elements_progress() const {
    return m_game->task_elements_progress();
}

TaskElementProgress
ConditionsCheckingDataByGame::element_progress(const TaskElementBase* element) const {
    // Null is answered here with an empty pair, so the game is never asked about it.
    if (!element)
        return {};
    return m_game->task_element_progress(element);
}

std::vector<std::shared_ptr<TaskElementBase>>
ConditionsCheckingDataByGame::group_elements(const BasicStrDup& group_id) const {
    const TaskList* task_list = m_game->task_list().get();
    if (!task_list) {
        ZORVA_EXPECT(task_list);
        return {};
    }
    std::vector<std::shared_ptr<TaskElementBase>> elements;
    // The list names members by index; the result holds their shared pointers in the same order.
    for (std::uint32_t element_index : task_list->group_elements(group_id))
        elements.push_back(task_list->element_data(element_index));
    return elements;
}

// Beside the game's checking data, so that the statistics themselves need nothing of the game.
void TaskElementStatsBase::update_conditions(const TaskElementBase& element, const Game& game) {
    // The view is a temporary that dies with this statement, so the callee must not keep a
    // reference to it.
    update_conditions(element, ConditionsCheckingDataByGame(game), game.game_time());
}

} // namespace zorva::game::logic

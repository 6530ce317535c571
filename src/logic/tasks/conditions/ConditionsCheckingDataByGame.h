// The availability conditions' view of the running level: the progress the game reports for its
// finished elements and for the elements in play, and the groups of its task list. Made on the
// stack over the game for one evaluation.
#pragma once

#include "logic/tasks/conditions/ConditionByTaskElements.h"

namespace zorva::game::logic {

class Game;

class ConditionsCheckingDataByGame : public ConditionByTaskElements_CheckingData {
public:
    explicit ConditionsCheckingDataByGame(const Game& game) : m_game(&game) {}

    std::vector<TaskElementProgress> task_elements_progress() const override;
    TaskElementProgress element_progress(const TaskElementBase* element) const override;
    // Empty (reported) while the game has no task list.
    std::vector<std::shared_ptr<TaskElementBase>>
    group_elements(const BasicStrDup& group_id) const override;

private:
    const Game* m_game; // borrowed for the evaluation
};

} // namespace zorva::game::logic

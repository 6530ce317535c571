// The manager of a compound-complete element: it completes the element when a part set into a
// compound object (k_set_compound_part) leaves that object complete while it shows the element's
// presentation.
#pragma once

#include "logic/tasks/elements/TaskElementCompoundComplete.h"
#include "logic/tasks/managers/TaskElementManagerBase.h"

namespace zorva::game::logic {

class GameAction;

class TaskElementCompoundCompleteManager
    : public TaskElementManagerBaseDataT<TaskElementCompoundComplete> {
public:
    TaskElementCompoundCompleteManager() = default;
    TaskElementCompoundCompleteManager(const TaskElementCompoundCompleteManager& other) = default;
    TaskElementCompoundCompleteManager&
    operator=(const TaskElementCompoundCompleteManager&) = delete;

    // The base part, then a version byte 0.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    // k_set_compound_part.
    void on_compound_part_set(GameAction& action);

protected:
    void on_game_set() override;
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::TaskElementCompoundCompleteManager,
                  "class zorva::game::logic::TaskElementCompoundCompleteManager");
